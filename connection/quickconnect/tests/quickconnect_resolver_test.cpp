// The resolver against fake relays and fake NAS devices on loopback, with short limits: which
// endpoint an ID gives, the relay's failures, the regional and tunnel hosts, and probes that
// fail, answer late or belong to another NAS.

#include "connection/quickconnect/quickconnect.hpp"
#include "connection/quickconnect/quickconnect_answers.hpp"
#include "tests/support/quickconnect_fakes.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace orvane {
namespace {

using namespace std::chrono_literals;
using fake_relay::RelayReply;
using fake_relay::RelayScenario;
using fake_relay::ReplyAction;
using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The fake NAS and the relay's information both use this value; a NAS started with another one
// cannot prove itself against that information.
constexpr const char* nas_server_id = "010203040";

struct Timed {
    Result<QuickConnectEndpoint> result;
    milliseconds took; // until the resolver answered, not until its probes ended
};

// Writes through a pointer because a detached coroutine has no caller to return to. The target
// must outlive the coroutine, which resolve() ensures by running the context to its end first.
boost::asio::awaitable<void> timed_resolve(std::string id, QuickConnectOptions options,
                                           std::optional<Timed>* out) {
    auto started = steady_clock::now();
    auto result = co_await resolve_quickconnect(std::move(id), std::move(options));
    out->emplace(Timed{std::move(result),
                       std::chrono::duration_cast<milliseconds>(steady_clock::now() - started)});
}

// Each test gets a fresh fake NAS and global relay, then describes through the relay's answer
// where the NAS can be found. The resolver runs on this fixture's own io_context, driven by the
// test's thread inside resolve().
class ResolverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        nas = testing::start_nas(nas_server_id);
        global = testing::start_relay();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_TRUE(nas && global);
    }

    QuickConnectOptions options() const {
        QuickConnectOptions options;
        options.global_host = global->host();
        // Nothing listens there, so a tunnel request fails unless the relay's information names
        // another control host. The loopback address also keeps a test from asking a real service.
        options.control_host = "127.0.0.1:" + std::to_string(testing::closed_port());
        options.relay_ca_bundle = testing::test_ca_bundle_file();
        options.limits = {2s, 2s, 1s, 1500ms};
        return options;
    }

    // Runs until the resolver and every probe it started have ended.
    Timed resolve(QuickConnectOptions limits_and_hosts, std::string id = "MyNas") {
        std::optional<Timed> out;
        boost::asio::co_spawn(io, timed_resolve(std::move(id), std::move(limits_and_hosts), &out),
                              boost::asio::detached);
        // A context that has run out of work stays stopped; without the restart, a second
        // resolve() in one test would return from run() at once.
        io.restart();
        // Returns only when no work is left, including the detached probes. That is why the time
        // is taken inside the coroutine, and why the fakes' request lists are complete once
        // resolve() has returned.
        io.run();
        EXPECT_TRUE(out);
        return std::move(*out);
    }
    Timed resolve() { return resolve(options()); }

    void answer_global(json info) {
        global->replace_scenario({RelayReply{testing::server_info_answer(std::move(info))}, {}});
    }

    // Server information naming the fake NAS: its serverID and a relay address so that no
    // tunnel is asked for.
    json nas_info(std::uint16_t port) const {
        // The braces around "ip" are deliberate: the inner pairs make an object and the outer one
        // makes interface an array holding it. With a pair fewer it would be a plain object, which
        // gives no candidates.
        return {{"server", {{"serverID", nas_server_id}, {"interface", {{{"ip", "127.0.0.1"}}}}}},
                {"service", {{"port", port}, {"relay_ip", "127.0.0.1"}, {"relay_port", port}}}};
    }

    boost::asio::io_context io;
    std::unique_ptr<fake_dsm::FakeDsm> nas;
    std::unique_ptr<fake_relay::FakeRelay> global;
};

TEST_F(ResolverTest, AnIdResolvesToTheNasThatProvesItsIdentity) {
    answer_global(nas_info(nas->ports().https));
    auto timed = resolve();
    ASSERT_TRUE(timed.result) << timed.result.error();
    EXPECT_EQ(*timed.result, (QuickConnectEndpoint{"127.0.0.1", nas->ports().https, true}));

    auto requests = global->requests();
    // One POST carries both get_server_info objects, so a successful lookup costs the global host
    // a single request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/Serv.php");
    EXPECT_EQ(requests[0].content_type, "application/json");
    EXPECT_EQ(requests[0].body, build_quickconnect_requests("MyNas").dump());
}

TEST_F(ResolverTest, AnEndpointThatAnswersOnlyOverHttpComesBackAsHttp) {
    // The port speaks plain http, so the https probe of the same address fails and the http one
    // wins. Candidates read from the relay's information are marked https, so the false below
    // comes from the winning probe.
    answer_global(nas_info(nas->ports().http));
    auto timed = resolve();
    ASSERT_TRUE(timed.result) << timed.result.error();
    EXPECT_EQ(*timed.result, (QuickConnectEndpoint{"127.0.0.1", nas->ports().http, false}));
}

TEST_F(ResolverTest, AnotherNasOnACandidateAddressIsPassedOver) {
    auto imposter = testing::start_nas("999999999");
    ASSERT_TRUE(imposter);
    // The imposter is first in the list and answers as a DSM; only its ezid gives it away.
    json info = {{"server",
                  {{"serverID", nas_server_id},
                   {"interface", {{{"ip", "127.0.0.1"}}}},
                   {"external", {{"ip", "127.0.0.1"}}}}},
                 {"service",
                  {{"port", imposter->ports().https},
                   {"ext_port", nas->ports().https},
                   {"relay_ip", "127.0.0.1"},
                   {"relay_port", imposter->ports().https}}}};
    answer_global(info);
    auto timed = resolve();
    ASSERT_TRUE(timed.result) << timed.result.error();
    EXPECT_EQ(*timed.result, (QuickConnectEndpoint{"127.0.0.1", nas->ports().https, true}));
}

TEST_F(ResolverTest, OnlyAnotherNasAnsweringIsNoEndpoint) {
    auto imposter = testing::start_nas("999999999");
    ASSERT_TRUE(imposter);
    answer_global(nas_info(imposter->ports().https));
    auto timed = resolve();
    ASSERT_FALSE(timed.result);
    EXPECT_EQ(timed.result.error(), "QuickConnect: none of the resolved endpoints are reachable");
    // Shows that the imposter got past the API list check and was turned down on its ezid, not
    // merely out of reach.
    bool asked_identity = false;
    for (const auto& request : imposter->requests())
        asked_identity = asked_identity || request.path == "/webman/pingpong.cgi";
    EXPECT_TRUE(asked_identity);
    // The last probe to give up reports "no winner", which ends the wait early. The candidates are
    // all IP addresses, so there is no name to take unprobed either.
    EXPECT_LT(timed.took, options().limits.probe_wait) << "every probe failed: no waiting";
}

TEST_F(ResolverTest, WithoutAServerIdNoEndpointCanProveItself) {
    json info = nas_info(nas->ports().https);
    // The NAS is running and its address is right; only the value to compare its ezid with is
    // gone, so reachability alone must not be enough.
    info["server"].erase("serverID");
    answer_global(info);
    auto timed = resolve();
    ASSERT_FALSE(timed.result);
    EXPECT_EQ(timed.result.error(), "QuickConnect: none of the resolved endpoints are reachable");
}

struct RelayFailureCase {
    const char* name;
    RelayReply reply;
    const char* error; // the whole text, or its start when `prefix_only`
    // For the failure whose text goes on after the prefix with a cause that the test leaves open.
    bool prefix_only = false;
};

void PrintTo(const RelayFailureCase& value, std::ostream* out) {
    *out << value.name;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from ResolverTest.
class RelayFailures : public ResolverTest,
                      public ::testing::WithParamInterface<RelayFailureCase> {};

TEST_P(RelayFailures, GiveTheirErrorTexts) {
    global->replace_scenario({GetParam().reply, {}});
    auto timed = resolve();
    ASSERT_FALSE(timed.result);
    if (GetParam().prefix_only)
        EXPECT_TRUE(timed.result.error().starts_with(GetParam().error)) << timed.result.error();
    else
        EXPECT_EQ(timed.result.error(), GetParam().error);
    // The extra 500 ms allows for a slow machine. The bound matters most for the "too_slow" row,
    // whose reply is held back for 3 s, longer than each of the limits in options().
    EXPECT_LT(timed.took, options().limits.server_info_timeout + 500ms);
}

// The rows go from answers that are read but report a failure to replies that cannot be read at
// all. In "no_endpoints" the lookup succeeds, yet nothing usable is left: a ddns of "NULL" gives
// no candidate, and a relay_ip without a port gives none while still ruling out a tunnel.
// "object_without_errinfo" comes with status 500 and its body is read all the same.
INSTANTIATE_TEST_SUITE_P(
    Table, RelayFailures,
    ::testing::Values(
        RelayFailureCase{
            "unknown_id",
            {json::parse(R"([{"errno":4,"errinfo":"get_server_info.go:69[Alias not found]"},
                                           {"errno":4,"errinfo":"second"}])")},
            "QuickConnect error: get_server_info.go:69[Alias not found]"},
        RelayFailureCase{"empty_array", {json::array()}, "QuickConnect error: unknown error"},
        RelayFailureCase{"object_without_errinfo",
                         {json::parse(R"({"errno":9})"), ReplyAction::json, 500},
                         "QuickConnect error: unknown"},
        RelayFailureCase{"no_endpoints",
                         {json::parse(R"([{"errno":0,"server":{"ddns":"NULL"},
                                                            "service":{"relay_ip":"x"}}])")},
                         "QuickConnect: no endpoints found"},
        RelayFailureCase{"not_json",
                         {json(), ReplyAction::not_json},
                         "QuickConnect parse error: the reply is not JSON"},
        RelayFailureCase{
            "closed", {json(), ReplyAction::close_at_once}, "QuickConnect request failed: ", true},
        RelayFailureCase{"too_slow",
                         {json::array(), ReplyAction::json, 200, 3s},
                         "QuickConnect request failed: timed out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResolverTest, TheStatusOfAnAnswerIsNotExamined) {
    // The body is one that resolves, so a resolver that gave up on the 503 would fail here.
    global->replace_scenario({RelayReply{testing::server_info_answer(nas_info(nas->ports().https)),
                                         ReplyAction::json, 503},
                              {}});
    EXPECT_TRUE(resolve().result);
}

TEST_F(ResolverTest, ARelayWhoseCertificateIsNotTrustedIsNotAsked) {
    answer_global(nas_info(nas->ports().https));
    // A second authority, which is not the one in the bundle that options() names, so the relay
    // signed by it has to be refused.
    auto other = fake_relay::make_test_authority();
    ASSERT_TRUE(other);
    // Serves the same information that resolves from the trusted relay, so the certificate is the
    // only thing that can make this fail.
    auto untrusted = fake_relay::FakeRelay::start(
        *other, {RelayReply{testing::server_info_answer(nas_info(nas->ports().https))}, {}});
    ASSERT_TRUE(untrusted);
    auto with_untrusted = options();
    with_untrusted.global_host = (*untrusted)->host();
    auto timed = resolve(with_untrusted);
    ASSERT_FALSE(timed.result);
    EXPECT_EQ(timed.result.error(), "QuickConnect request failed: certificate not accepted");
}

TEST_F(ResolverTest, RegionalHostsAreAskedInTurnPastOnesThatFail) {
    auto unreachable = "127.0.0.1:" + std::to_string(testing::closed_port());
    auto refusing = testing::start_relay({RelayReply{json::parse(R"([{"errno":4}])")}, {}});
    auto regional = testing::start_relay(
        {RelayReply{testing::server_info_answer(nas_info(nas->ports().https))}, {}});
    ASSERT_TRUE(refusing && regional);
    // Each entry before the last fails in its own way: a closed port, a host in object form that
    // answers errno 4, and a number that is no host. Only the fourth leads to the NAS.
    json sites = json::array({unreachable, json{{"host", refusing->host()}}, 17, regional->host()});
    global->replace_scenario({RelayReply{json::array({{{"errno", 4}, {"sites", sites}}})}, {}});

    auto timed = resolve();
    ASSERT_TRUE(timed.result) << timed.result.error();
    EXPECT_EQ(timed.result->port, nas->ports().https);
    // One request to each shows that the refusing host was really asked before the resolver moved
    // on, and that no host was asked twice.
    ASSERT_EQ(refusing->requests().size(), 1u);
    ASSERT_EQ(regional->requests().size(), 1u);
    EXPECT_EQ(regional->requests()[0].body, build_quickconnect_requests("MyNas").dump());
}

TEST_F(ResolverTest, WhenEveryRegionalHostFailsTheResolutionEnds) {
    auto not_json = testing::start_relay({RelayReply{json(), ReplyAction::not_json}, {}});
    ASSERT_TRUE(not_json);
    // One host cannot be reached and the other answers with something that is not JSON. The
    // expected text is the summary for all of them, not the cause of the last failure.
    json sites =
        json::array({"127.0.0.1:" + std::to_string(testing::closed_port()), not_json->host()});
    global->replace_scenario({RelayReply{json{{"errno", 4}, {"sites", sites}}}, {}});
    auto timed = resolve();
    ASSERT_FALSE(timed.result);
    EXPECT_EQ(timed.result.error(), "QuickConnect: all regional servers failed");
}

TEST_F(ResolverTest, WithoutARelayAddressTheControlHostGivesATunnel) {
    // Only the tunnel reply is set, since this relay plays the control host and should never be
    // asked for server information.
    RelayScenario tunnel;
    tunnel.tunnel.body = json::array(
        {{{"service", {{"relay_ip", "127.0.0.1"}, {"relay_port", nas->ports().https}}}}});
    auto control = testing::start_relay(std::move(tunnel));
    ASSERT_TRUE(control);
    // Names no address of the NAS at all, so the endpoint can only come from the tunnel. The env
    // entry has to replace the control host from options(), which is a closed port.
    json info = {{"server", {{"serverID", nas_server_id}}},
                 {"env", {{"control_host", control->host()}}}};
    answer_global(info);
    auto timed = resolve();
    ASSERT_TRUE(timed.result) << timed.result.error();
    EXPECT_EQ(*timed.result, (QuickConnectEndpoint{"127.0.0.1", nas->ports().https, true}));
    ASSERT_EQ(control->requests().size(), 1u);
    EXPECT_EQ(control->requests()[0].body, build_tunnel_request("MyNas").dump());
}

TEST_F(ResolverTest, AnUnreachableControlHostAddsNoCandidateAndNoError) {
    // The default control host is a closed port; the https address is still tried.
    json info = {{"server", {{"serverID", nas_server_id}}},
                 {"service", {{"https_ip", "127.0.0.1"}, {"https_port", nas->ports().https}}}};
    answer_global(info);
    auto timed = resolve();
    ASSERT_TRUE(timed.result) << timed.result.error();
    EXPECT_EQ(*timed.result, (QuickConnectEndpoint{"127.0.0.1", nas->ports().https, true}));
}

TEST_F(ResolverTest, WhenEveryProbeFailsANameIsTakenAtOnceWithoutAProbe) {
    // All the candidates share this port, so each probe is refused quickly, whichever host it
    // tries.
    auto nothing = testing::closed_port();
    json info = {
        {"server",
         {{"serverID", nas_server_id},
          {"interface", {{{"ip", "127.0.0.1"}}, {{"ip", "127.0.0.2"}}}},
          {"ddns", "localhost"}}},
        {"service", {{"port", nothing}, {"relay_ip", "127.0.0.1"}, {"relay_port", nothing}}}};
    answer_global(info);
    auto timed = resolve();
    ASSERT_TRUE(timed.result) << timed.result.error();
    // The two interface addresses come first, but "localhost" is the first name, so it is given
    // with https although no probe reached it.
    EXPECT_EQ(*timed.result, (QuickConnectEndpoint{"localhost", nothing, true}));
    EXPECT_LT(timed.took, options().limits.probe_wait);
}

TEST_F(ResolverTest, AProbeAnsweringAfterTheWaitIsDropped) {
    auto limits = options();
    // The three times have to stay in this order: the wait of 300 ms ends before the NAS sends its
    // pingpong page at 900 ms, and the probe timeout of 3 s lets the probes live on to receive it.
    limits.limits.probe_wait = 300ms;
    limits.limits.probe_timeout = 3s;
    nas->add_fault({.path = "/webman/pingpong.cgi", .delay = 900ms});
    json info = nas_info(nas->ports().https);
    // Gives the resolver a name to fall back on, so a dropped find shows as "localhost" where a
    // find in time could have given 127.0.0.1.
    info["server"]["ddns"] = "localhost";
    answer_global(info);

    auto timed = resolve(limits);
    ASSERT_TRUE(timed.result) << timed.result.error();
    EXPECT_EQ(*timed.result, (QuickConnectEndpoint{"localhost", nas->ports().https, true}));
    EXPECT_GE(timed.took, limits.limits.probe_wait);
    // Answering before the 900 ms delay is over proves that the resolver did not wait for the
    // page.
    EXPECT_LT(timed.took, 900ms);
    // The probes went on after the answer and reached the NAS; what they found was dropped.
    std::size_t identity_requests = 0;
    for (const auto& request : nas->requests())
        identity_requests += request.path == "/webman/pingpong.cgi";
    EXPECT_GE(identity_requests, 1u);
}

} // namespace
} // namespace orvane
