/*
 * Builds the parameters of the three install requests and reads the two replies that lead from one
 * to the next. The taskid taken from the first reply goes into each check, and the filename taken
 * from a check goes into the last request, so the data fixes their order. Nothing is sent or
 * remembered here. A reply of an unexpected shape gives an absent or default value.
 */
#include "packages/install_steps.hpp"

#include "packages/one_request.hpp"

namespace orvane {

DsmParams download_params(const InstallRequest& request) {
    DsmParams params{{"api", "SYNO.Core.Package.Installation"},
                     {"version", "1"},
                     {"method", "install"},
                     {"name", json_text(request.id)},
                     {"url", json_text(request.url)},
                     {"filesize", std::to_string(request.size)},
                     {"type", "0"},
                     {"blqinst", "false"},
                     {"operation", json_text("install")}};
    if (!request.checksum.empty())
        params.emplace("checksum", json_text(request.checksum));
    return params;
}

DsmParams download_check_params(const std::string& taskid) {
    return {{"api", "SYNO.Core.Package.Installation.Download"},
            {"version", "1"},
            {"method", "check"},
            {"taskid", json_text(taskid)}};
}

// Shares api and method with download_params: path and volume, in place of name and url, tell step
// 3 from step 1.
DsmParams install_file_params(const std::string& filename, const std::string& volume) {
    return {{"api", "SYNO.Core.Package.Installation"},
            {"version", "1"},
            {"method", "install"},
            {"path", json_text(filename)},
            {"volume", json_text(volume)}};
}

namespace {

// The pointer leads into reply, so it must not be used after reply is gone or changed.
const nlohmann::json* data_member(const DsmReply& reply, const char* key) {
    if (!reply.is_object())
        return nullptr;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_object())
        return nullptr;
    auto member = data->find(key);
    return member == data->end() ? nullptr : &*member;
}

std::optional<std::string> data_text(const DsmReply& reply, const char* key) {
    const auto* member = data_member(reply, key);
    if (!member || !member->is_string())
        return std::nullopt;
    return member->get<std::string>();
}

} // namespace

std::optional<std::string> taskid_of(const DsmReply& reply) {
    auto taskid = data_text(reply, "taskid");
    if (!taskid || taskid->empty())
        return std::nullopt;
    return taskid;
}

DownloadCheck read_download_check(const DsmReply& reply) {
    DownloadCheck check{data_text(reply, "status").value_or("unknown"),
                        data_text(reply, "filename").value_or(""), std::nullopt};
    if (const auto* progress = data_member(reply, "progress"); progress && progress->is_number()) {
        double value = progress->get<double>();
        // A value up to and including 1 counts as a fraction: 0.25 gives 25 and 1 gives 100, while
        // 45.5 stays as it is. Outside 0 to 100, percent stays empty.
        if (value >= 0 && value <= 100)
            check.percent = value <= 1 ? value * 100 : value;
    }
    return check;
}

} // namespace orvane
