/*
 * Makes the fake misbehave on purpose and checks what a client sees. The parameterized suite takes
 * a normal answer, adds one fault and compares the second answer with the expected libcurl code,
 * status and body. The other tests check which requests a fault strikes, how often it does so, and
 * what a port that does not speak HTTP sends back.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

Params api_info() {
    return {{"api", "SYNO.API.Info"}, {"version", "1"}, {"method", "query"}, {"query", "all"}};
}

// One fault and what libcurl should report for it. A status of 0 means the status is not checked,
// and json_body counts only when code is CURLE_OK.
struct FaultCase {
    const char* name;
    Fault fault;
    CURLcode code;
    long status;
    bool json_body;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo(const FaultCase& value, std::ostream* out) {
    *out << value.name;
}

class FaultSwitch : public FakeDsmTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultSwitch, DoesWhatItSays) {
    start();
    // Taken before the fault is added, as the reference for the truncated body below.
    auto normal = client.get(dsm->http_url() + "/webapi/query.cgi?" + form(api_info()));
    dsm->add_fault(GetParam().fault);
    // Long enough for the 300 ms delay case to be answered, short enough for the stall case to end
    // in a time-out after 1.5 s.
    client.set_timeout(milliseconds(1500));
    auto began = std::chrono::steady_clock::now();
    auto result = client.get(dsm->http_url() + "/webapi/query.cgi?" + form(api_info()));
    auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(result.code, GetParam().code) << curl_easy_strerror(result.code);
    if (GetParam().status) {
        EXPECT_EQ(result.status, GetParam().status);
    }
    if (GetParam().code == CURLE_OK) {
        EXPECT_EQ(!result.json().is_discarded(), GetParam().json_body) << result.body;
    }
    // Means something only for the delay case; the others have a delay of 0, which any duration
    // meets.
    EXPECT_GE(took, GetParam().fault.delay);
    // The transfer itself ends without an error here, so the cut shows only in the text: a
    // non-empty start of the normal body that no longer parses.
    if (GetParam().fault.action == FaultAction::truncated_body) {
        EXPECT_FALSE(result.body.empty());
        EXPECT_TRUE(normal.body.starts_with(result.body));
    }
    if (GetParam().fault.action == FaultAction::html_502) {
        EXPECT_NE(result.body.find("502 Bad Gateway"), std::string::npos);
    }
}

// A status of 0 leaves the usual one in place: the delay case passes 0 and expects 200, the status
// case passes 500 and expects 500.
Fault make(FaultAction action, unsigned status = 0, milliseconds delay = milliseconds(0)) {
    return Fault{.path = "/webapi/query.cgi", .action = action, .delay = delay, .status = status};
}

// The redirect row expects the 307 itself because the client does not turn on following redirects.
// The names also become the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, FaultSwitch,
    ::testing::Values(
        FaultCase{"delay", make(FaultAction::answer, 0, milliseconds(300)), CURLE_OK, 200, true},
        FaultCase{"status", make(FaultAction::answer, 500), CURLE_OK, 500, true},
        FaultCase{"stall", make(FaultAction::stall), CURLE_OPERATION_TIMEDOUT, 0, false},
        FaultCase{"close_mid_body", make(FaultAction::close_mid_body), CURLE_PARTIAL_FILE, 0,
                  false},
        FaultCase{"close_at_once", make(FaultAction::close_at_once), CURLE_GOT_NOTHING, 0, false},
        FaultCase{"non_json_body", make(FaultAction::non_json_body), CURLE_OK, 200, false},
        FaultCase{"truncated_body", make(FaultAction::truncated_body), CURLE_OK, 200, false},
        FaultCase{"html_502", make(FaultAction::html_502), CURLE_OK, 502, false},
        FaultCase{"redirect", make(FaultAction::redirect), CURLE_OK, 307, false}),
    [](const auto& info) { return std::string(info.param.name); });

class FaultScope : public FakeDsmTest {};

TEST_F(FaultScope, StrikesOnlyItsApiAndOnlyAsOftenAsAsked) {
    start();
    auto admin = login("admin", "admin-pass");
    // Both APIs below are reached through the same path, so the api field is what keeps this fault
    // away from the first request.
    dsm->add_fault({.path = "/webapi/entry.cgi",
                    .api = "SYNO.Core.System.Utilization",
                    .action = FaultAction::html_502,
                    .times = 1});
    // This request must neither be struck nor use up the single strike. The next one gets the HTML
    // page, which does not parse, and the one after is normal again.
    EXPECT_EQ(entry(admin, dsm_info())["success"], true);
    EXPECT_TRUE(entry(admin, utilization()).is_discarded());
    EXPECT_EQ(entry(admin, utilization())["success"], true);
    EXPECT_TRUE(dsm->faults().empty());
}

TEST_F(FaultScope, DsmErrorAnswersItsCodeInTheEnvelopeInsteadOfTheApi) {
    auto scenario = default_scenario();
    // The user load is 7, multiplied by 1 for the first answer and by 2 for the second. Had the
    // refused request used up a step, the first real answer would be 14.
    scenario.document["utilization_swing"] = {1, 2};
    start(scenario);
    auto admin = login("admin", "admin-pass");
    dsm->add_fault(*parse_fault({{"api", "SYNO.Core.System.Utilization"},
                                 {"action", "dsm_error"},
                                 {"code", 1055},
                                 {"times", 1}}));
    auto refused = entry(admin, utilization());
    EXPECT_EQ(refused, json::parse(R"({"success":false,"error":{"code":1055}})"));
    // The API was not asked: the next answer is still the swing's first.
    EXPECT_EQ(entry(admin, utilization())["data"]["cpu"]["user_load"], 7);
    EXPECT_EQ(entry(admin, utilization())["data"]["cpu"]["user_load"], 14);
}

TEST_F(FaultScope, PortWithoutHttpSendsGarbage) {
    start();
    auto result = client.get("http://127.0.0.1:" + std::to_string(dsm->ports().no_http) +
                             "/webapi/query.cgi");
    EXPECT_NE(result.code, CURLE_OK);
    // Together with the check above, this means the connection was made but what came back was not
    // a usable HTTP answer.
    EXPECT_NE(result.code, CURLE_COULDNT_CONNECT);
}

} // namespace
} // namespace orvane::fake_dsm::testing
