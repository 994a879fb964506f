#pragma once

#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/http_exchange.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace orvane::fake_dsm {

// One DSM request on `cgi` ("entry.cgi"): the checks every API makes (api, cgi, version,
// session and SynoToken, administrator right), then the API's handler: an envelope, or the
// bytes of an API that answers files.
ApiAnswer dispatch_api(DsmState& state, const IncomingRequest& request, const std::string& cgi,
                       const ParamMap& params);

// One element of a compound request, in the session its envelope was checked for; an API that
// answers files is refused there.
nlohmann::json dispatch_in_session(DsmState& state, const IncomingRequest& request,
                                   const ParamMap& params, Session* session);

} // namespace orvane::fake_dsm
