// file_list_shares, file_list and file_get_info: SYNO.FileStation.List's three reads.

#include "connection/dsm/folder_listing.hpp"
#include "connection/dsm/path_array.hpp"
#include "files/file_request_frame.hpp"
#include "files/files_commands.hpp"

namespace orvane {

namespace {

// Shared folders have no type of their own to ask for.
constexpr const char* share_details = R"(["size","time","perm","owner"])";

} // namespace

// There are no arguments to carry, so the parameters are fixed text; send_file_request does the
// session check and turns the reply into the answer.
boost::asio::awaitable<CommandResult> file_list_shares(SessionSlot session) {
    DsmParams params{{"api", "SYNO.FileStation.List"},
                     {"version", "2"},
                     {"method", "list_share"},
                     {"additional", share_details}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

// Asks through list_folder instead of send_file_request, so the lock, the session check and the
// error path are repeated here.
boost::asio::awaitable<CommandResult> file_list(SessionSlot session, FileListRequest request) {
    // Held to the end of the coroutine, so the session passed on as `**slot` stays in place while
    // the listing is awaited.
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    // Each absent option falls back by itself: with only a limit of 500, the offset is 0 and the
    // order is by name, ascending.
    auto reply = co_await list_folder(
        **slot, std::move(request.folder_path), request.offset.value_or(default_file_offset),
        request.limit.value_or(default_file_limit),
        std::move(request.sort_by).value_or(default_file_sort_by),
        std::move(request.sort_direction).value_or(default_file_sort_direction));
    // A refusal by the NAS does not end here: it is a reply and goes on to answer().
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(std::move(reply).value());
}

boost::asio::awaitable<CommandResult> file_get_info(SessionSlot session,
                                                    std::vector<std::string> paths) {
    DsmParams params{{"api", "SYNO.FileStation.List"},
                     {"version", "2"},
                     {"method", "getinfo"},
                     {"path", format_path_array(paths)},
                     {"additional", std::string(folder_entry_details)}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

} // namespace orvane
