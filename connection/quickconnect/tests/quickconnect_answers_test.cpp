// The relay's request bodies, the reading of its answers, the candidate list and the identity
// check, as tables without a network.

#include "connection/quickconnect/quickconnect_answers.hpp"
#include "connection/quickconnect/quickconnect_candidates.hpp"
#include "connection/quickconnect/quickconnect_probe.hpp"

#include <gtest/gtest.h>
#include <variant>

namespace orvane {
namespace {

using nlohmann::json;
using Candidates = std::vector<QuickConnectCandidate>;

TEST(QuickConnectRequests, AreTheServiceObjectsInAscendingMemberOrder) {
    // The dumped text is compared rather than the JSON value, because two objects with their
    // members in another order would compare equal and the order would go untested.
    EXPECT_EQ(
        build_quickconnect_requests("MyNas").dump(),
        R"([{"command":"get_server_info","id":"mainapp_https","is_gofile":false,"path":"",)"
        R"("serverID":"MyNas","stop_when_error":false,"stop_when_success":false,"version":1},)"
        R"({"command":"get_server_info","id":"mainapp_http","is_gofile":false,"path":"",)"
        R"("serverID":"MyNas","stop_when_error":false,"stop_when_success":false,"version":1}])");
    // Unlike the information request, this one has a single element, for https only, and sets
    // stop_when_success.
    EXPECT_EQ(
        build_tunnel_request("MyNas").dump(),
        R"([{"command":"request_tunnel","id":"mainapp_https","is_gofile":false,"path":"",)"
        R"("serverID":"MyNas","stop_when_error":false,"stop_when_success":true,"version":1}])");
}

// The result is kept as JSON text and parsed in the test, so that a row can tell 0 from 0.0 and
// -0.
struct ErrnoCase {
    const char* result;
    bool succeeds;
};

// GoogleTest finds this overload by the argument's type and uses it to show the row in its
// messages instead of the struct's bytes.
void PrintTo(const ErrnoCase& value, std::ostream* out) {
    *out << "result " << value.result;
}

class RelayResultSuccess : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(RelayResultSuccess, OnlyAbsentNullOrIntegerZeroSucceeds) {
    EXPECT_EQ(relay_result_succeeds(json::parse(GetParam().result)), GetParam().succeeds)
        << GetParam().result;
}

// The type decides before the value does: 0.0 and 0e0 equal zero but parse as floating-point
// numbers, so they fail, while -0 is still an integer and succeeds. The bare 42 is no object, has
// no errno to read and so counts as a success.
INSTANTIATE_TEST_SUITE_P(
    Table, RelayResultSuccess,
    ::testing::Values(ErrnoCase{R"({})", true}, ErrnoCase{R"({"errno":null})", true},
                      ErrnoCase{R"({"errno":0})", true}, ErrnoCase{R"({"errno":-0})", true},
                      ErrnoCase{R"({"errno":4})", false}, ErrnoCase{R"({"errno":-1})", false},
                      ErrnoCase{R"({"errno":0.0})", false}, ErrnoCase{R"({"errno":0e0})", false},
                      ErrnoCase{R"({"errno":"0"})", false}, ErrnoCase{R"({"errno":false})", false},
                      ErrnoCase{R"({"errno":[]})", false}, ErrnoCase{R"({"errno":{}})", false},
                      ErrnoCase{R"(42)", true}));

// The pointer that is set selects the branch of the test. Rows are filled by position, so one that
// expects an error has to pass nullptr for both info and sites first.
struct GlobalCase {
    // Also becomes the end of the test's name, so it may hold only letters, digits and underscores
    // and must be unique within the table.
    const char* name;
    const char* answer;
    // Exactly one of these is set.
    const char* info = nullptr;
    const char* sites = nullptr;
    const char* error = nullptr;
};

void PrintTo(const GlobalCase& value, std::ostream* out) {
    *out << value.name;
}

class GlobalAnswerReading : public ::testing::TestWithParam<GlobalCase> {};

TEST_P(GlobalAnswerReading, GivesInformationSitesOrTheErrorText) {
    const auto& row = GetParam();
    auto outcome = read_global_answer(json::parse(row.answer));
    if (row.info) {
        // ASSERT rather than EXPECT, here and in the other branches: going on with the wrong
        // alternative would make std::get throw and hide the actual mismatch.
        ASSERT_TRUE(std::holds_alternative<json>(outcome));
        EXPECT_EQ(std::get<json>(outcome), json::parse(row.info));
    } else if (row.sites) {
        ASSERT_TRUE(std::holds_alternative<RegionalSites>(outcome));
        EXPECT_EQ(std::get<RegionalSites>(outcome).sites, json::parse(row.sites));
    } else {
        ASSERT_TRUE(std::holds_alternative<Error>(outcome));
        EXPECT_EQ(std::get<Error>(outcome).text, row.error);
    }
}

// A success anywhere in an array wins over earlier failures. Without one, the first list of sites
// that is not empty is taken whole: of [], ["a","b"] and ["c"] the result is ["a","b"], with
// nothing merged. Only then comes the error text, from the first element. The fallback wording
// differs by shape, "unknown error" for an array and "unknown" for an object, and the rows hold
// both exactly.
INSTANTIATE_TEST_SUITE_P(
    Table, GlobalAnswerReading,
    ::testing::Values(
        GlobalCase{"first_success", R"([{"errno":0,"a":1},{"errno":0,"a":2}])",
                   R"({"errno":0,"a":1})"},
        GlobalCase{"second_after_failure", R"([{"errno":4},{"errno":0,"a":2}])",
                   R"({"errno":0,"a":2})"},
        GlobalCase{"text_zero_fails", R"([{"errno":"0","errinfo":"text"}])", nullptr, nullptr,
                   "QuickConnect error: text"},
        GlobalCase{
            "sites_of_first_element_that_has_them",
            R"([{"errno":4,"sites":[]},{"errno":4,"sites":["a","b"]},{"errno":4,"sites":["c"]}])",
            nullptr, R"(["a","b"])"},
        GlobalCase{"array_error_from_first_element",
                   R"([{"errno":4,"errinfo":"first"},{"errno":4,"errinfo":"second"}])", nullptr,
                   nullptr, "QuickConnect error: first"},
        GlobalCase{"array_without_text_errinfo", R"([{"errno":4,"errinfo":7},{"errno":4}])",
                   nullptr, nullptr, "QuickConnect error: unknown error"},
        GlobalCase{"empty_array", R"([])", nullptr, nullptr, "QuickConnect error: unknown error"},
        GlobalCase{"object_success", R"({"service":{"port":5001}})",
                   R"({"service":{"port":5001}})"},
        GlobalCase{"object_sites", R"({"errno":4,"sites":[{"host":"r"}]})", nullptr,
                   R"([{"host":"r"}])"},
        GlobalCase{"object_error", R"({"errno":4,"errinfo":"not found"})", nullptr, nullptr,
                   "QuickConnect error: not found"},
        GlobalCase{"object_without_errinfo", R"({"errno":4})", nullptr, nullptr,
                   "QuickConnect error: unknown"},
        GlobalCase{"plain_number_succeeds", R"(5)", R"(5)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegionalAnswers, TakeTheFirstSuccessAndReadNoSites) {
    // The second element has no errno at all, which counts as success, so it is given although the
    // first one failed.
    EXPECT_EQ(read_regional_answer(json::parse(R"([{"errno":4},{"a":1}])")),
              json::parse(R"({"a":1})"));
    EXPECT_EQ(read_regional_answer(json::parse(R"({"a":1})")), json::parse(R"({"a":1})"));
    EXPECT_FALSE(read_regional_answer(json::parse(R"([])")));
    // The same shape from the global host would give sites; here it gives nothing, so one regional
    // host cannot send the resolver on to others.
    EXPECT_FALSE(read_regional_answer(json::parse(R"({"errno":4,"sites":["x"]})")));
}

TEST(RegionalAnswers, HostsAreTextsAndObjectHostsThatAreNotEmpty) {
    // Both forms of entry are mixed to show that order survives: "a" and "c" are texts, "b" comes
    // from an object, and the empty, numeric and null entries between them are skipped without
    // ending the list.
    auto sites = json::parse(R"(["a", "", {"host":"b"}, {"host":""}, {"host":3}, 7, null, "c"])");
    EXPECT_EQ(regional_hosts(sites), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TunnelControlHost, IsTheInformationsTextEvenWhenEmpty) {
    EXPECT_EQ(tunnel_control_host(json::parse(R"({"env":{"control_host":"ctl"}})"), "dflt"), "ctl");
    // An empty text is still a text and replaces the default; only a missing value or one of
    // another type, like the 5 below, falls back to it.
    EXPECT_EQ(tunnel_control_host(json::parse(R"({"env":{"control_host":""}})"), "dflt"), "");
    EXPECT_EQ(tunnel_control_host(json::parse(R"({"env":{"control_host":5}})"), "dflt"), "dflt");
    EXPECT_EQ(tunnel_control_host(json::parse(R"({})"), "dflt"), "dflt");
}

// Every candidate made here has its https flag set; a test that needs a plain http one has to add
// it itself, as the Dedup test does.
Candidates hosts_on(std::initializer_list<std::pair<const char*, std::uint16_t>> list) {
    Candidates candidates;
    for (auto [host, port] : list)
        candidates.push_back({host, port, true});
    return candidates;
}

struct CandidateCase {
    const char* name;
    const char* info;
    // Compared as a vector, so order counts as much as content. In the full row the order is
    // interfaces, the external address on ext_port and again on port, the smartdns names, ddns,
    // the relay address, relay_dn and last the https address.
    Candidates expected;
    // What a tunnel request gave, if one was made. It takes its place after relay_dn and before
    // the https address, as the row "tunnel_before_https_address" shows.
    std::optional<QuickConnectCandidate> tunnel = std::nullopt;
};

void PrintTo(const CandidateCase& value, std::ostream* out) {
    *out << value.name;
}

class CandidateCollection : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(CandidateCollection, FollowsTheFixedOrderAndTests) {
    const auto& row = GetParam();
    EXPECT_EQ(collect_candidates(json::parse(row.info), row.tunnel), row.expected);
}

// The port rows fix the conversion. 65537 keeps its low 16 bits and becomes 1; -1 and 44.5 count
// as absent, so relay_dn falls back to 5001 while https_ip, which needs its own port, gives no
// candidate. A paired port of 0 is skipped, yet 65536 passes that test and then wraps to 0, so the
// row expects {"b", 0}. Values of an unexpected type are passed over like missing ones.
INSTANTIATE_TEST_SUITE_P(
    Table, CandidateCollection,
    ::testing::Values(
        CandidateCase{"every_source_in_order",
                      R"({"server":{"interface":[{"ip":"10.0.0.2"},{"ip":""},{"ip":"10.0.0.3"}],
                                    "external":{"ip":"203.0.113.1"},"ddns":"nas.example"},
                          "smartdns":{"external":"ext.example","host":"host.example",
                                      "lan":["lan1.example", 4, "lan2.example"]},
                          "service":{"port":5000,"ext_port":15000,"relay_ip":"198.51.100.1",
                                     "relay_port":443,"relay_dn":"relay.example",
                                     "https_ip":"198.51.100.2","https_port":8443}})",
                      hosts_on({{"10.0.0.2", 5000},
                                {"10.0.0.3", 5000},
                                {"203.0.113.1", 15000},
                                {"203.0.113.1", 5000},
                                {"ext.example", 5000},
                                {"host.example", 5000},
                                {"lan1.example", 5000},
                                {"lan2.example", 5000},
                                {"nas.example", 5000},
                                {"198.51.100.1", 443},
                                {"relay.example", 5000},
                                {"198.51.100.2", 8443}})},
        CandidateCase{"tunnel_before_https_address",
                      R"({"service":{"relay_dn":"relay.example","https_ip":"h","https_port":1}})",
                      hosts_on({{"relay.example", 5001}, {"tunnel", 9}, {"h", 1}}),
                      QuickConnectCandidate{"tunnel", 9, true}},
        CandidateCase{"without_port_5001", R"({"server":{"ddns":"nas.example"}})",
                      hosts_on({{"nas.example", 5001}})},
        CandidateCase{"ddns_null_gives_nothing", R"({"server":{"ddns":"NULL"}})", {}},
        CandidateCase{"port_wraps_to_16_bits", R"({"service":{"port":65537,"relay_dn":"r"}})",
                      hosts_on({{"r", 1}})},
        CandidateCase{"negative_or_fractional_port_is_absent",
                      R"({"service":{"port":-1,"relay_dn":"r","https_ip":"h","https_port":44.5}})",
                      hosts_on({{"r", 5001}})},
        CandidateCase{"paired_port_zero_is_skipped_but_65536_wraps",
                      R"({"service":{"relay_ip":"a","relay_port":0,"https_ip":"b",
                                     "https_port":65536}})",
                      hosts_on({{"b", 0}})},
        CandidateCase{"other_types_count_as_absent",
                      R"({"server":{"interface":{"ip":"x"},"external":"y","ddns":5},
                          "smartdns":{"lan":"z"},"service":"w"})",
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tunnel, IsAskedOnlyWithoutARelayAddress) {
    EXPECT_TRUE(needs_tunnel(json::parse(R"({})")));
    // An empty relay_ip counts as no address, the same as a missing service object.
    EXPECT_TRUE(needs_tunnel(json::parse(R"({"service":{"relay_ip":""}})")));
    EXPECT_FALSE(needs_tunnel(json::parse(R"({"service":{"relay_ip":"r"}})")));
    // A relay address without a usable port gives neither a candidate nor a tunnel.
    auto unusable = json::parse(R"({"service":{"relay_ip":"r","relay_port":0}})");
    EXPECT_FALSE(needs_tunnel(unusable));
    EXPECT_TRUE(collect_candidates(unusable, std::nullopt).empty());
}

TEST(Tunnel, AnswerGivesTheRelayAddressElseTheHttpsAddress) {
    // The errno of 4 is there on purpose: a tunnel answer is read for its addresses even when it
    // reports a failure. With both pairs complete, the relay pair wins.
    auto relay = R"([{"errno":4,"service":{"relay_ip":"r","relay_port":10,"https_ip":"h",
                                            "https_port":11}}])";
    EXPECT_EQ(tunnel_candidate(json::parse(relay)), (QuickConnectCandidate{"r", 10, true}));
    // The relay_ip lacks its relay_port, so that pair is unusable and the https pair is taken
    // instead.
    auto https = R"({"service":{"relay_ip":"r","https_ip":"h","https_port":11}})";
    EXPECT_EQ(tunnel_candidate(json::parse(https)), (QuickConnectCandidate{"h", 11, true}));
    EXPECT_FALSE(tunnel_candidate(json::parse("[]")));
    EXPECT_FALSE(tunnel_candidate(json::parse(R"({"service":{}})")));
}

TEST(Dedup, KeepsTheFirstOfEachHostPortAndScheme) {
    // Six entries go in and five come out: only the second {"a", 1} over https is a repeat. "A"
    // stays because hosts are compared with their letter case, and the http entry stays because
    // its scheme differs.
    Candidates candidates = hosts_on({{"a", 1}, {"b", 1}, {"a", 1}, {"A", 1}, {"a", 2}});
    candidates.push_back({"a", 1, false});
    Candidates expected = hosts_on({{"a", 1}, {"b", 1}, {"A", 1}, {"a", 2}});
    expected.push_back({"a", 1, false});
    EXPECT_EQ(dedup_candidates(candidates), expected);
}

TEST(UnprobedChoice, PrefersTheFirstNameToAddresses) {
    // The two addresses are passed over although they come first, and of the two names the earlier
    // one is taken together with its own port.
    EXPECT_EQ(unprobed_choice(hosts_on(
                  {{"10.0.0.2", 1}, {"192.0.2.1", 2}, {"nas.example", 3}, {"other.example", 4}})),
              (QuickConnectCandidate{"nas.example", 3, true}));
    // "1host" is not chosen either, although it is no IP address, so a name that begins with a
    // digit gets no unprobed connection.
    EXPECT_FALSE(unprobed_choice(hosts_on({{"10.0.0.2", 1}, {"1host", 2}})));
}

TEST(Identity, IsTheMd5OfTheServerId) {
    // The digest is written in lower-case hexadecimal and covers just the ten characters of the
    // text.
    EXPECT_EQ(md5_hex("1234567890"), "e807f1fcf82d132f9bb018ca6738a19f");
    EXPECT_EQ(relay_server_id(json::parse(R"({"server":{"serverID":"1234567890"}})")),
              "1234567890");
    // A numeric serverID is not turned into text, and an empty one counts as missing; either way
    // there is no identity to hash.
    EXPECT_FALSE(relay_server_id(json::parse(R"({"server":{"serverID":12}})")));
    EXPECT_FALSE(relay_server_id(json::parse(R"({"server":{"serverID":""}})")));
}

struct PingpongCase {
    // The page as received, not necessarily JSON; the last row of the table is a bare word.
    const char* body;
    const char* expected;
    bool proves;
};

void PrintTo(const PingpongCase& value, std::ostream* out) {
    *out << value.body;
}

class PingpongIdentity : public ::testing::TestWithParam<PingpongCase> {};

TEST_P(PingpongIdentity, AcceptsOnlyTheExpectedEzid) {
    EXPECT_EQ(proves_identity(GetParam().body, GetParam().expected), GetParam().proves)
        << GetParam().body;
}

// The values are shorter than a real digest because only equality matters here, not length or
// form. Letter case is ignored, so E807F1FC matches e807f1fc. The row with two empty texts must
// fail although they are equal, since an empty expectation proves nothing. The last row holds the
// right characters outside any JSON object and is refused too.
INSTANTIATE_TEST_SUITE_P(Table, PingpongIdentity,
                         ::testing::Values(PingpongCase{R"({"ezid":"e807f1fc","success":true})",
                                                        "e807f1fc", true},
                                           PingpongCase{R"({"ezid":"E807F1FC"})", "e807f1fc", true},
                                           PingpongCase{R"({"ezid":"0000"})", "e807f1fc", false},
                                           PingpongCase{R"({"ezid":""})", "", false},
                                           PingpongCase{R"({"success":true})", "e807f1fc", false},
                                           PingpongCase{R"({"ezid":5})", "e807f1fc", false},
                                           PingpongCase{R"(e807f1fc)", "e807f1fc", false}));

TEST(ApiList, NeedsTheQuotedSuccessAndTheLoginApi) {
    EXPECT_TRUE(answers_like_dsm(R"({"data":{"SYNO.API.Auth":{}},"success":true})"));
    EXPECT_FALSE(answers_like_dsm(R"({"data":{},"success":true})"));
    // Both words occur, but success lacks its quotation marks, as it would in ordinary prose on
    // some other server's page.
    EXPECT_FALSE(answers_like_dsm("success SYNO.API.Auth"));
}

} // namespace
} // namespace orvane
