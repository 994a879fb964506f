#pragma once

#include "tests/fake_dsm/http_exchange.hpp"
#include "tests/fake_dsm/request_log.hpp"

#include <cstdint>

namespace orvane::fake_dsm {

// The log's record of a request, with every secret replaced by "<secret>" and kept as a digest.
LoggedRequest to_log_entry(const IncomingRequest& request, std::uint64_t sequence);

} // namespace orvane::fake_dsm
