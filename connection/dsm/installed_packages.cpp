/*
 * Sends the package-list request to entry.cgi through dsm_get. The session is held by reference
 * across the await, so the caller must keep it alive until the reply.
 */
#include "connection/dsm/installed_packages.hpp"

namespace orvane {

boost::asio::awaitable<DsmResult> list_installed_packages(const NasSession& session,
                                                          std::string additional) {
    DsmParams params{{"api", "SYNO.Core.Package"}, {"version", "2"}, {"method", "list"}};
    // An empty list is left out of the request altogether, not sent as a parameter without a
    // value.
    if (!additional.empty())
        params.emplace("additional", std::move(additional));
    co_return co_await dsm_get(session, "entry.cgi", std::move(params));
}

} // namespace orvane
