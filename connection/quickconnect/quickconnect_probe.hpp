#pragma once

// Probing the relay's candidate endpoints for the NAS that the ID names.

#include "connection/quickconnect/quickconnect.hpp"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The API list of a DSM names its login API.
bool answers_like_dsm(std::string_view body);

// The NAS's pingpong page carries the MD5 of its serverID as `ezid`; an address that the relay
// gave may belong to another NAS on the user's current network, which must not get the
// password.
bool proves_identity(std::string_view pingpong_body, std::string_view expected_ezid);

// Whether `endpoint` answers as a DSM and proves to be the NAS with `expected_ezid`, within
// `timeout` for both requests together. The NAS's certificate is accepted unverified, as for
// every NAS request; the identity check is what ties the endpoint to the ID.
boost::asio::awaitable<bool> probe_endpoint(QuickConnectEndpoint endpoint,
                                            std::string expected_ezid,
                                            std::chrono::milliseconds timeout);

// Probes every candidate at once, over https and, where the port is not 5001, over http too,
// and gives the first endpoint that proved itself within `limits.probe_wait`; none when every
// probe failed (then without waiting out the time) or none proved itself in time. The probes
// own their state and may go on after this returns; what they find then is dropped.
boost::asio::awaitable<std::optional<QuickConnectEndpoint>>
probe_candidates(std::vector<QuickConnectEndpoint> candidates, std::string expected_ezid,
                 QuickConnectLimits limits);

} // namespace orvane
