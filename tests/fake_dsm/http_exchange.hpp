#pragma once

// One HTTP request as the fake's routing sees it, and the reply it decides on; no sockets.

#include "tests/fake_dsm/request_log.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane::fake_dsm {

using ParamMap = std::map<std::string, std::string>;

struct IncomingRequest {
    std::uint64_t connection_id = 0;
    Listener listener = Listener::http;
    std::string peer_address{};
    std::string method{};
    std::string path{};
    ParamMap query;
    ParamMap form; // only for application/x-www-form-urlencoded bodies
    std::map<std::string, std::string> headers{}; // names in lower case
    std::string body{};

    // The parameter from the query string, else from the form body; as sent.
    std::optional<std::string> param(const std::string& key) const;
    std::optional<std::string> header(const std::string& lower_case_name) const;
    std::optional<std::string> cookie(const std::string& name) const;
};

struct HttpReply {
    unsigned status = 200;
    std::string content_type = "application/json; charset=utf-8";
    std::string body{};
    std::vector<std::pair<std::string, std::string>> headers{};
    // Set in place of `body` for a generated file of that many bytes (generated_file.hpp),
    // which is sent piece by piece and answers byte ranges.
    std::optional<std::uint64_t> generated_size{};
    // A file's bytes in `body`, of which a "Range" request gets the part it asks for.
    bool byte_ranges = false;
};

HttpReply html_reply(unsigned status, std::string body);

} // namespace orvane::fake_dsm
