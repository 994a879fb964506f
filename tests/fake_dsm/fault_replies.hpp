#pragma once

// The replies of the fault switches that replace or bend a whole reply (see fault.hpp); the
// ones that are streamed are sent by the server itself.

#include "tests/fake_dsm/fault.hpp"
#include "tests/fake_dsm/http_exchange.hpp"

namespace orvane::fake_dsm {

HttpReply deep_json_reply(std::size_t depth);
HttpReply with_many_headers(HttpReply reply, std::size_t count);
// The reply with the types of its members changed as `shape` says; a body that is no JSON
// object is kept.
HttpReply with_wrong_types(HttpReply reply, const std::string& shape);

inline constexpr std::size_t default_huge_body = std::size_t{1} << 30;
inline constexpr std::size_t default_depth = 100'000;
inline constexpr std::size_t default_header_length = 200'000;
inline constexpr std::size_t default_header_count = 20'000;

} // namespace orvane::fake_dsm
