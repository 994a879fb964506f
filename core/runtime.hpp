#pragma once

#include <boost/asio/any_io_executor.hpp>

namespace orvane {

// The executor of the worker pool on which every asynchronous command and the media proxy run.
// The pool comes into being at the first call (hardware_concurrency threads, at least two) and
// lives until the process ends; nothing waits for its tasks at exit.
boost::asio::any_io_executor worker_executor();

} // namespace orvane
