// nas_get_system_info: who the NAS is, how busy it is, its storage and its packages.

#include "connection/dsm/dsm_info.hpp"
#include "connection/dsm/installed_packages.hpp"
#include "connection/dsm/network_thread.hpp"
#include "monitor/monitor_commands.hpp"
#include "monitor/system_info.hpp"

#include <utility>

namespace orvane {

namespace {

// A reply that could not be had reads as null: the screens show what the others gave.
nlohmann::json kept(DsmResult result) {
    if (!result)
        return nullptr;
    return std::move(result).value();
}

nlohmann::json data_of(nlohmann::json reply) {
    if (!reply.is_object())
        return nullptr;
    auto it = reply.find("data");
    return it == reply.end() ? nlohmann::json(nullptr) : std::move(*it);
}

DsmParams utilization_params() {
    return {{"api", "SYNO.Core.System.Utilization"}, {"version", "1"}, {"method", "get"}};
}

DsmParams storage_params() {
    return {{"api", "SYNO.Storage.CGI.Storage"}, {"version", "1"}, {"method", "load_info"}};
}

} // namespace

boost::asio::awaitable<SystemReplies> read_system_replies(const NasSession& session) {
    SystemReplies replies;
    replies.dsm = kept(co_await get_dsm_info(session));
    replies.utilization = kept(co_await dsm_get(session, "entry.cgi", utilization_params()));
    replies.storage = kept(co_await dsm_get(session, "entry.cgi", storage_params()));
    replies.packages = kept(co_await list_installed_packages(session));
    co_return replies;
}

nlohmann::json system_info_answer(SystemReplies replies) {
    nlohmann::json info = nlohmann::json::object();
    info["dsm"] = data_of(std::move(replies.dsm));
    info["utilization"] = data_of(std::move(replies.utilization));
    info["storage"] = data_of(std::move(replies.storage));
    info["packages"] = data_of(std::move(replies.packages));
    return info;
}

boost::asio::awaitable<CommandResult> nas_get_system_info(SessionSlot session) {
    SystemReplies replies;
    {
        auto slot = co_await session->lock();
        if (!slot->has_value())
            co_return not_connected();
        // The four reads go one after another; on the network thread none waits for a thread
        // hand-off.
        auto reads = read_system_replies(**slot);
        replies = co_await on_network_thread(std::move(reads));
    }
    co_return answer(system_info_answer(std::move(replies)));
}

} // namespace orvane
