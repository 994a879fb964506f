#pragma once

// Fault switches: how the fake misbehaves for the requests a switch matches.

#include "core/base/result.hpp"

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace orvane::fake_dsm {

enum class FaultAction {
    answer,         // the normal reply (after `delay`, with `status` when set)
    stall,          // read the request, then never answer (until the client gives up)
    close_mid_body, // send the head and half of the body, then close the connection
    non_json_body,  // status 200 with a body that is not JSON
    truncated_body, // a complete HTTP reply whose JSON body is cut in half
    html_502,       // a proxy's HTML "502 Bad Gateway" page
    close_at_once,  // close the connection without answering
    // `status` (307 when unset) with Location: `location` followed by the request's own path
    // and query, as a NAS that sends http to https does
    redirect,
    // HTTP 200 with a DSM error envelope of `code`, without asking the API: a NAS that refuses
    // for a while (1055 from a busy utilization reader, for one)
    dsm_error,
    // Replies past what a client should hold. `size` sets each one's measure (0: the default
    // named here).
    huge_body,       // Content-Length `size` (1 GiB) of a JSON text, sent while it is read
    endless_chunked, // a chunked JSON text that never ends
    trickle,         // the normal reply, one byte every `interval`
    deep_json,       // a successful envelope whose data nests `size` (100,000) arrays deep
    long_header,     // the normal reply with one header line of `size` (200,000) bytes
    many_headers,    // the normal reply with `size` (20,000) extra header lines
    // The normal reply with members of the wrong type, as `shape` says: "text_for_numbers"
    // (numbers and booleans under data become texts), "object_for_lists" (every list under data
    // becomes {}), "nulls" (every value and list item under data becomes null), "success_text"
    // ("success": "true"), "success_number" ("success": 1)
    wrong_types,
};

struct Fault {
    // Which requests: the path ("/webapi/entry.cgi"; empty: every path) and the DSM API
    // ("SYNO.Core.System.Utilization"; empty: every API, also requests without one).
    std::string path{};
    std::string api{};
    FaultAction action = FaultAction::answer;
    std::chrono::milliseconds delay{0};       // waited before the action
    unsigned status = 0;                      // answer: the HTTP status instead of 200 (body kept)
    int times = -1;                           // how many requests it strikes; -1 until cleared
    std::string location{};                   // redirect: scheme, host and port ("https://h:5001")
    int code = 100;                           // dsm_error: the DSM error code
    std::size_t size = 0;                     // the measure of huge_body ... many_headers
    std::chrono::milliseconds interval{1000}; // trickle: between two bytes
    std::string shape{};                      // wrong_types: which types go wrong
};

// JSON form, used by POST /__fake/faults and scenario files:
// {"path": "/webapi/entry.cgi", "api": "SYNO.DSM.Info", "action": "stall", "delay_ms": 0,
//  "status": 0, "times": -1, "location": "", "code": 100, "size": 0, "interval_ms": 1000,
//  "shape": ""}; every member optional.
Result<Fault> parse_fault(const nlohmann::json& value);
nlohmann::json to_json(const Fault& fault);

} // namespace orvane::fake_dsm
