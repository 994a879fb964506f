/*
 * Fetches one page of a folder by filling in the list method's parameters and leaving encoding,
 * session id and sending to dsm_get.
 */
#include "connection/dsm/folder_listing.hpp"

#include <utility>

namespace orvane {

// An offset of 200 with a limit of 100 asks for the third page of a hundred. The texts are taken
// by value because the coroutine body starts only when awaited; the session is a reference and
// must live until then and through the request.
boost::asio::awaitable<DsmResult> list_folder(const NasSession& session, std::string folder_path,
                                              std::uint32_t offset, std::uint32_t limit,
                                              std::string sort_by, std::string sort_direction) {
    DsmParams params{{"api", "SYNO.FileStation.List"},
                     {"version", "2"},
                     {"method", "list"},
                     {"folder_path", std::move(folder_path)},
                     {"offset", std::to_string(offset)},
                     {"limit", std::to_string(limit)},
                     {"sort_by", std::move(sort_by)},
                     {"sort_direction", std::move(sort_direction)},
                     {"additional", std::string(folder_entry_details)}};
    co_return co_await dsm_get(session, "entry.cgi", std::move(params));
}

} // namespace orvane
