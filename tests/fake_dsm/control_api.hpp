#pragma once

// The fake's own endpoints, under a path no DSM uses, so that a test that runs
// fake_dsm_server as a process can steer it like an in-process one. Never logged, never
// struck by faults. Bodies are JSON.
//
//   GET  /__fake/info                 {"ports": {...}, "fingerprint": "AB:..", "sessions": N}
//   GET  /__fake/log?since=N          {"requests": [entries with sequence > N]}
//   POST /__fake/log/clear
//   POST /__fake/secret_matches       {"sequence": N, "key": "passwd", "value": "..."}
//                                     -> {"matches": true}
//   GET  /__fake/faults               {"faults": [...]}
//   POST /__fake/faults               one fault object or a list of them (see fault.hpp)
//   POST /__fake/faults/clear
//   POST /__fake/scenario             a scenario document; replaces the scenario
//   POST /__fake/clock                {"advance_seconds": N}
//   GET  /__fake/otp?account=NAME     {"code": "123456"}

#include "tests/fake_dsm/http_exchange.hpp"

#include <optional>

namespace orvane::fake_dsm {

class FakeDsm;

inline constexpr std::string_view control_prefix = "/__fake/";

// None when the request is not for a control endpoint.
std::optional<HttpReply> handle_control(FakeDsm& dsm, const IncomingRequest& request);

} // namespace orvane::fake_dsm
