#pragma once

#include <boost/asio/any_io_executor.hpp>

namespace orvane {

// The executor of the worker pool on which every asynchronous command and the media proxy run.
// The pool comes into being at the first call (hardware_concurrency threads, at least two) and
// lives until the process ends; nothing waits for its tasks at exit.
boost::asio::any_io_executor worker_executor();

// The executor of the one thread that carries every HTTP transfer (made at first use, never
// destroyed). Code that sends several requests in a row runs there: its requests then cost no
// hand-off between threads.
boost::asio::any_io_executor network_executor();

} // namespace orvane
