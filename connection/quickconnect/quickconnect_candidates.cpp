/*
 * Turns the relay's server information into an ordered list of endpoints to try. Lookups walk the
 * JSON by path and give nothing for missing or mistyped values, so incomplete information yields a
 * shorter list rather than an error. A host is taken either with a port of its own or with the
 * common service port. Order carries meaning throughout: removing duplicates keeps the earliest
 * entry, and the choice made without a probe takes the earliest host name.
 */
#include "connection/quickconnect/quickconnect_candidates.hpp"

#include <initializer_list>
#include <set>
#include <string_view>

namespace orvane {

namespace {

using nlohmann::json;

constexpr std::uint16_t default_port = 5001;

// Stops at the first step that is no object or lacks the key. The result points into `value`, so
// it must not outlive it, and it may point at a JSON null, which host_at and integer_at turn down
// by type.
const json* find_path(const json& value, std::initializer_list<std::string_view> keys) {
    const json* current = &value;
    for (auto key : keys) {
        if (!current->is_object())
            return nullptr;
        auto found = current->find(key);
        if (found == current->end())
            return nullptr;
        current = &*found;
    }
    return current;
}

// Refusing empty texts here is what lets unprobed_choice read a candidate's first character
// without a check.
std::optional<std::string> host_at(const json* value) {
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().empty())
        return std::nullopt;
    return value->get<std::string>();
}

// A JSON integer of 0 or more; negative and fractional numbers count as absent.
std::optional<std::uint64_t> integer_at(const json* value) {
    if (value == nullptr || !value->is_number_integer())
        return std::nullopt;
    if (value->is_number_unsigned())
        return value->get<std::uint64_t>();
    // Unsigned values have returned above, so this one fits a signed 64-bit integer and the cast
    // below cannot change it once negatives are gone.
    auto number = value->get<std::int64_t>();
    if (number < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(number);
}

// Keeps the low 16 bits: 70000 becomes 70000 - 65536 = 4464.
std::uint16_t narrowed(std::uint64_t port) {
    return static_cast<std::uint16_t>(port & 0xffffu);
}

// A paired port must be given and not 0 before it is narrowed, so 65536 passes as port 0.
std::optional<QuickConnectCandidate> paired(const json* host, const json* port) {
    auto name = host_at(host);
    auto number = integer_at(port);
    if (!name || !number || *number == 0)
        return std::nullopt;
    return QuickConnectCandidate{std::move(*name), narrowed(*number), true};
}

// Collects candidates in call order and silently drops absent ones, so collect_candidates can name
// its sources without testing each.
class CandidateList {
  public:
    explicit CandidateList(std::uint16_t port) : m_port(port) {}

    void add_with_port(const json* host) {
        if (auto name = host_at(host))
            m_candidates.push_back({std::move(*name), m_port, true});
    }

    void add(std::optional<QuickConnectCandidate> candidate) {
        if (candidate)
            m_candidates.push_back(std::move(*candidate));
    }

    std::vector<QuickConnectCandidate> take() { return std::move(m_candidates); }

  private:
    // The service port, given to hosts that come without a port of their own.
    std::uint16_t m_port;
    std::vector<QuickConnectCandidate> m_candidates;
};

// A missing or non-array value counts as an empty list.
template <class Each> void for_each_element(const json* array, Each each) {
    if (array == nullptr || !array->is_array())
        return;
    for (const auto& element : *array)
        each(element);
}

} // namespace

// An absent, negative, fractional or textual port gives 5001, but a given 0 is kept as 0.
std::uint16_t quickconnect_service_port(const json& info) {
    auto port = integer_at(find_path(info, {"service", "port"}));
    return port ? narrowed(*port) : default_port;
}

bool needs_tunnel(const json& info) {
    // An empty or non-text `relay_ip` counts as missing. The relay port is not looked at, so an
    // address without a usable port still prevents a tunnel request.
    return !host_at(find_path(info, {"service", "relay_ip"}));
}

// Reads the first element of an array and ignores the rest, without looking at `errno`. A relay
// address with port 0 fails as a pair, and the https pair is tried next.
std::optional<QuickConnectCandidate> tunnel_candidate(const json& answer) {
    const json* result = &answer;
    if (answer.is_array()) {
        if (answer.empty())
            return std::nullopt;
        result = &answer.front();
    }
    if (auto relay = paired(find_path(*result, {"service", "relay_ip"}),
                            find_path(*result, {"service", "relay_port"})))
        return relay;
    return paired(find_path(*result, {"service", "https_ip"}),
                  find_path(*result, {"service", "https_port"}));
}

// The order of the calls is the order of preference, so moving one can change which endpoint is
// picked.
std::vector<QuickConnectCandidate>
collect_candidates(const json& info, const std::optional<QuickConnectCandidate>& tunnel) {
    CandidateList list(quickconnect_service_port(info));
    for_each_element(find_path(info, {"server", "interface"}),
                     [&](const json& element) { list.add_with_port(find_path(element, {"ip"})); });
    const json* external_ip = find_path(info, {"server", "external", "ip"});
    // The external address goes in twice, first with its own port and then with the service port.
    // When both ports are 5001 the entries are equal and dedup_candidates drops the second.
    list.add(paired(external_ip, find_path(info, {"service", "ext_port"})));
    list.add_with_port(external_ip);
    list.add_with_port(find_path(info, {"smartdns", "external"}));
    list.add_with_port(find_path(info, {"smartdns", "host"}));
    for_each_element(find_path(info, {"smartdns", "lan"}),
                     [&](const json& element) { list.add_with_port(&element); });
    // The service writes "NULL" when the NAS has no DDNS name.
    const json* ddns = find_path(info, {"server", "ddns"});
    if (!(ddns != nullptr && ddns->is_string() && *ddns == "NULL"))
        list.add_with_port(ddns);
    list.add(paired(find_path(info, {"service", "relay_ip"}),
                    find_path(info, {"service", "relay_port"})));
    list.add_with_port(find_path(info, {"service", "relay_dn"}));
    list.add(tunnel);
    list.add(paired(find_path(info, {"service", "https_ip"}),
                    find_path(info, {"service", "https_port"})));
    return list.take();
}

// The key is a separate text, built before the candidate is moved out. Host names are compared as
// written, so "NAS" and "nas" both stay.
std::vector<QuickConnectCandidate> dedup_candidates(std::vector<QuickConnectCandidate> candidates) {
    std::set<std::string> seen;
    std::vector<QuickConnectCandidate> kept;
    for (auto& candidate : candidates) {
        auto key = candidate.host + ":" + std::to_string(candidate.port) + ":" +
                   (candidate.use_https ? "true" : "false");
        if (seen.insert(std::move(key)).second)
            kept.push_back(std::move(candidate));
    }
    return kept;
}

std::optional<QuickConnectCandidate>
unprobed_choice(const std::vector<QuickConnectCandidate>& candidates) {
    for (const auto& candidate : candidates) {
        // front() needs a non-empty host, which holds for candidates built in this file.
        char first = candidate.host.front();
        if (first < '0' || first > '9')
            return QuickConnectCandidate{candidate.host, candidate.port, true};
    }
    return std::nullopt;
}

} // namespace orvane
