// file_delete, file_copy_move and file_compress start a task on the NAS and answer its first
// reply (with the `taskid`) without waiting for the task; file_task_status and file_task_stop
// follow and end such a task, so the screen can show each one to its end and report how it
// failed.

#include "connection/dsm/path_array.hpp"
#include "files/file_request_frame.hpp"
#include "files/files_commands.hpp"

#include <array>
#include <string_view>

namespace orvane {

namespace {

struct TaskApi {
    std::string_view name;
    std::string_view version;
};

// The APIs that run file tasks, at the versions their tasks are started with.
constexpr std::array task_apis{TaskApi{"SYNO.FileStation.Delete", "2"},
                               TaskApi{"SYNO.FileStation.CopyMove", "3"},
                               TaskApi{"SYNO.FileStation.Compress", "3"}};

const char* flag(bool value) {
    return value ? "true" : "false";
}

// The parameters of a status or stop request; none for an API that runs no file task, so the
// page cannot send another API's method through these commands.
std::optional<DsmParams> task_params(const FileTaskRequest& request, const char* method) {
    for (const auto& api : task_apis)
        if (api.name == request.api)
            return DsmParams{{"api", std::string(api.name)},
                             {"version", std::string(api.version)},
                             {"method", method},
                             {"taskid", request.taskid}};
    return std::nullopt;
}

Error not_a_task_api(const std::string& api) {
    return Error{"Not an API of file tasks: " + api};
}

} // namespace

boost::asio::awaitable<CommandResult> file_delete(SessionSlot session, FileDeleteRequest request) {
    DsmParams params{{"api", "SYNO.FileStation.Delete"},
                     {"version", "2"},
                     {"method", "start"},
                     {"path", format_path_array(request.paths)}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

boost::asio::awaitable<CommandResult> file_copy_move(SessionSlot session,
                                                     FileCopyMoveRequest request) {
    DsmParams params{{"api", "SYNO.FileStation.CopyMove"},
                     {"version", "3"},
                     {"method", "start"},
                     {"path", format_path_array(request.paths)},
                     {"dest_folder_path", std::move(request.dest_folder)},
                     {"overwrite", flag(request.overwrite.value_or(false))},
                     {"remove_src", flag(request.remove_src)}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

boost::asio::awaitable<CommandResult> file_compress(SessionSlot session,
                                                    FileCompressRequest request) {
    DsmParams params{{"api", "SYNO.FileStation.Compress"},
                     {"version", "3"},
                     {"method", "start"},
                     {"path", format_path_array(request.paths)},
                     {"dest_file_path", std::move(request.dest_file_path)}};
    co_return co_await send_file_request(std::move(session), std::move(params));
}

boost::asio::awaitable<CommandResult> file_task_status(SessionSlot session,
                                                       FileTaskRequest request) {
    auto params = task_params(request, "status");
    if (!params)
        co_return not_a_task_api(request.api);
    co_return co_await send_file_request(std::move(session), std::move(*params));
}

boost::asio::awaitable<CommandResult> file_task_stop(SessionSlot session, FileTaskRequest request) {
    auto params = task_params(request, "stop");
    if (!params)
        co_return not_a_task_api(request.api);
    co_return co_await send_file_request(std::move(session), std::move(*params));
}

} // namespace orvane
