#pragma once

// One page of a NAS folder through FileStation's list method, shared by the file manager and
// the media scans. The caller holds the session lock until the reply is in.

#include "connection/dsm/dsm_request.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane {

// What each listed entry carries under `additional`.
inline constexpr std::string_view folder_entry_details = R"(["size","time","type","perm","owner"])";

// SYNO.FileStation.List list of `folder_path` from `offset`, at most `limit` entries, sorted by
// `sort_by` ("name") in `sort_direction` ("asc"). Answers the NAS's reply as it came, a
// refusal (`success` false) included, or the request layer's error text.
boost::asio::awaitable<DsmResult> list_folder(const NasSession& session, std::string folder_path,
                                              std::uint32_t offset, std::uint32_t limit,
                                              std::string sort_by, std::string sort_direction);

} // namespace orvane
