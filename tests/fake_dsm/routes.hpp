#pragma once

// What the fake answers to a request that no fault switch and no control endpoint took.

#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/http_exchange.hpp"

namespace orvane::fake_dsm {

// /webapi/*.cgi, /webman/info.cgi and the login page of a NAS.
HttpReply route_nas(DsmState& state, const IncomingRequest& request);
// An ordinary web server that is no NAS: every page HTML, /webapi/ and /webman/ absent.
HttpReply route_plain_web(const IncomingRequest& request);

// A DSM error envelope of `code`, typed as the scenario's NAS types its JSON.
HttpReply dsm_error_reply(const Scenario& scenario, int code);
HttpReply bad_gateway_page();
HttpReply non_json_reply();
// The same reply with its body cut in half, so that it no longer parses.
HttpReply truncated(HttpReply reply);

} // namespace orvane::fake_dsm
