/*
 * Asks the NAS to describe itself through one parameterised GET, whose result goes to the caller
 * unread.
 */
#include "connection/dsm/dsm_info.hpp"

namespace orvane {

boost::asio::awaitable<DsmResult> get_dsm_info(const NasSession& session) {
    DsmParams params{{"api", "SYNO.DSM.Info"}, {"version", "2"}, {"method", "getinfo"}};
    co_return co_await dsm_get(session, "entry.cgi", std::move(params));
}

} // namespace orvane
