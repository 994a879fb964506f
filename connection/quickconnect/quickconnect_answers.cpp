/*
 * Builds the JSON bodies sent to the relay and turns its answers into server information, regional
 * sites or an error. An answer may be an array of results or a single one, and both shapes go
 * through the same test of `errno`. The small lookup helpers return a null pointer for anything
 * missing or of the wrong shape, so the readers can chain them without throwing on unexpected
 * JSON. Nothing here keeps state or does I/O.
 */
#include "connection/quickconnect/quickconnect_answers.hpp"

#include "core/base/hex.hpp"

#include <array>
#include <openssl/evp.h>

namespace orvane {

namespace {

using nlohmann::json;

// `id` names the service, such as "mainapp_https", while the QuickConnect ID the user typed goes
// into `server_id`; both are texts, so swapped arguments would still compile.
json request_object(std::string_view command, std::string_view id, const std::string& server_id,
                    bool stop_when_success) {
    // Default JSON objects keep their keys ascending, which is the order the service expects.
    return json{{"command", command},
                {"id", id},
                {"is_gofile", false},
                {"path", ""},
                {"serverID", server_id},
                {"stop_when_error", false},
                {"stop_when_success", stop_when_success},
                {"version", 1}};
}

// The pointer leads into `value` and is good only as long as that lives. A key holding JSON null
// gives a pointer to that null, not a null pointer, so callers still check the type.
const json* member(const json& value, std::string_view key) {
    if (!value.is_object())
        return nullptr;
    auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

const json* first_succeeding(const json& array) {
    for (const auto& element : array) {
        if (relay_result_succeeds(element))
            return &element;
    }
    return nullptr;
}

bool has_sites(const json& result) {
    const json* sites = member(result, "sites");
    return sites != nullptr && sites->is_array() && !sites->empty();
}

// Success beats sites, and sites beat errors, wherever they stand in the array. For
// [{"errno":4,"sites":["a"]},{"errno":0}] the second element is returned and the sites are
// ignored. When neither is found, the error text comes from the first element alone.
GlobalAnswer read_array_answer(const json& answer) {
    if (const json* info = first_succeeding(answer))
        return *info;
    // has_sites has to pass before the lookup by key: on a const object, operator[] with a missing
    // key is undefined behaviour.
    for (const auto& element : answer) {
        if (has_sites(element))
            return RegionalSites{element["sites"]};
    }
    auto info = answer.empty() ? std::nullopt : relay_error_info(&answer.front());
    return Error{"QuickConnect error: " + info.value_or("unknown error")};
}

GlobalAnswer read_single_answer(const json& answer) {
    if (relay_result_succeeds(answer))
        return answer;
    if (has_sites(answer))
        return RegionalSites{answer["sites"]};
    return Error{"QuickConnect error: " + relay_error_info(&answer).value_or("unknown")};
}

// The type is tested before get_ref, which throws when the value is not a string.
std::optional<std::string> non_empty_text(const json* value) {
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return value->get<std::string>();
}

} // namespace

json build_quickconnect_requests(const std::string& id) {
    return json::array({request_object("get_server_info", "mainapp_https", id, false),
                        request_object("get_server_info", "mainapp_http", id, false)});
}

json build_tunnel_request(const std::string& id) {
    return json::array({request_object("request_tunnel", "mainapp_https", id, true)});
}

bool relay_result_succeeds(const json& result) {
    const json* error_number = member(result, "errno");
    if (error_number == nullptr || error_number->is_null())
        return true;
    // 0.0, "0" and false all look like zero and are still failures.
    if (error_number->is_number_unsigned())
        return error_number->get<std::uint64_t>() == 0;
    // Unsigned values are also integers to is_number_integer, so they had to be handled first. The
    // parser stores plain non-negative numbers as unsigned, which leaves negative error numbers
    // such as -1 to this branch.
    if (error_number->is_number_integer())
        return error_number->get<std::int64_t>() == 0;
    return false;
}

std::optional<std::string> relay_error_info(const json* result) {
    if (result == nullptr)
        return std::nullopt;
    const json* info = member(*result, "errinfo");
    if (info == nullptr || !info->is_string())
        return std::nullopt;
    return info->get<std::string>();
}

GlobalAnswer read_global_answer(const json& answer) {
    return answer.is_array() ? read_array_answer(answer) : read_single_answer(answer);
}

// None makes the resolver try the next regional host; an empty array ends that way too.
std::optional<json> read_regional_answer(const json& answer) {
    if (answer.is_array()) {
        if (const json* info = first_succeeding(answer))
            return *info;
        return std::nullopt;
    }
    if (relay_result_succeeds(answer))
        return answer;
    return std::nullopt;
}

// Entries that name no host are skipped: ["a", {"host":"b"}, "", 5] gives "a" and "b".
std::vector<std::string> regional_hosts(const json& sites) {
    std::vector<std::string> hosts;
    for (const auto& entry : sites) {
        const json* host = entry.is_object() ? member(entry, "host") : &entry;
        if (auto text = non_empty_text(host))
            hosts.push_back(std::move(*text));
    }
    return hosts;
}

// An `env` that is missing or no object leads to the default just as a missing `control_host`
// does.
std::string tunnel_control_host(const json& info, std::string_view default_host) {
    const json* env = member(info, "env");
    const json* host = env == nullptr ? nullptr : member(*env, "control_host");
    if (host != nullptr && host->is_string())
        return host->get<std::string>();
    return std::string(default_host);
}

std::optional<std::string> relay_server_id(const json& info) {
    const json* server = member(info, "server");
    return non_empty_text(server == nullptr ? nullptr : member(*server, "serverID"));
}

std::string md5_hex(std::string_view text) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // The buffer fits the largest digest, so only the first `length` bytes count: 16 for MD5,
    // giving 32 hex characters. A failed digest returns an empty text, which the resolver then
    // holds just as if no serverID had been given.
    if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        return {};
    return hex_text(std::span(digest.data(), length));
}

} // namespace orvane
