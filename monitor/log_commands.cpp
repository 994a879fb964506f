// nas_get_logs, nas_get_log_status, nas_get_latest_logs and nas_get_connections: the NAS's
// system log, its counters and who is connected now, each one request whose reply is handed
// on unchanged (a refusal by the NAS included; the screen words it).

#include "connection/dsm/dsm_request.hpp"
#include "monitor/monitor_commands.hpp"

#include <utility>

namespace orvane {

namespace {

// These two stand in only for an absent limit; a limit of 0 from the caller is sent as 0.
constexpr std::uint32_t default_log_limit = 100;
constexpr std::uint32_t default_connection_limit = 50;
constexpr const char* default_log_type = "general";

// The three parameters that every request here starts from; the commands add their own to the map
// before it is sent.
DsmParams request_of(const char* api, const char* method) {
    return {{"api", api}, {"version", "1"}, {"method", method}};
}

// Both values are always sent. With neither given, the log request carries offset=0 and limit=100,
// the connection request offset=0 and limit=50.
void add_page(DsmParams& params, std::optional<std::uint32_t> offset,
              std::optional<std::uint32_t> limit, std::uint32_t default_limit) {
    params["offset"] = std::to_string(offset.value_or(0));
    params["limit"] = std::to_string(limit.value_or(default_limit));
}

// The common end of all four commands. The slot keeps the session locked until the reply is in, so
// another command that needs the session waits for this one. Without a session nothing is sent; a
// failed request ends with its own error, and any other reply becomes the answer as it is.
boost::asio::awaitable<CommandResult> pass_through(SessionSlot session, DsmParams params) {
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    auto reply = co_await dsm_get(**slot, "entry.cgi", std::move(params));
    if (!reply)
        co_return std::move(reply).take_error();
    co_return answer(std::move(reply).value());
}

} // namespace

boost::asio::awaitable<CommandResult> nas_get_logs(SessionSlot session,
                                                   std::optional<std::uint32_t> offset,
                                                   std::optional<std::uint32_t> limit,
                                                   std::optional<std::string> logtype) {
    auto params = request_of("SYNO.Core.SyslogClient.Log", "list");
    add_page(params, offset, limit, default_log_limit);
    // Absent means the general log; the empty text sends none, so the NAS picks its own.
    auto type = logtype.value_or(default_log_type);
    // For example, no logtype sends logtype=general, "system" is sent as given, and "" leaves the
    // parameter out.
    if (!type.empty())
        params["logtype"] = std::move(type);
    co_return co_await pass_through(std::move(session), std::move(params));
}

// Takes no page, as the reply is a set of counters and not a list.
boost::asio::awaitable<CommandResult> nas_get_log_status(SessionSlot session) {
    co_return co_await pass_through(std::move(session),
                                    request_of("SYNO.Core.SyslogClient.Status", "cnt_get"));
}

// Asks the same API as the counters and differs only in the method; it sends no limit, so the NAS
// decides how many entries come back.
boost::asio::awaitable<CommandResult> nas_get_latest_logs(SessionSlot session) {
    co_return co_await pass_through(std::move(session),
                                    request_of("SYNO.Core.SyslogClient.Status", "latestlog_get"));
}

boost::asio::awaitable<CommandResult> nas_get_connections(SessionSlot session,
                                                          std::optional<std::uint32_t> offset,
                                                          std::optional<std::uint32_t> limit) {
    auto params = request_of("SYNO.Core.CurrentConnection", "list");
    // Paged like the log, but with the smaller default of 50.
    add_page(params, offset, limit, default_connection_limit);
    co_return co_await pass_through(std::move(session), std::move(params));
}

} // namespace orvane
