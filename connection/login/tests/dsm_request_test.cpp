// The request layer against the fake NAS, over http and https.

#include "connection/dsm/dsm_request.hpp"
#include "connection/login/dsm_login.hpp"
#include "tests/support/fake_nas.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <gtest/gtest.h>
#include <set>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using testing::run_task;
using testing::Scheme;

class DsmRequests : public testing::FakeNasTest, public ::testing::TestWithParam<Scheme> {
  protected:
    void SetUp() override { start_fake(); }

    NasSession logged_in() {
        auto session = session_for(GetParam());
        auto login =
            run_task(io, login_core(session, LoginCredentials{"admin", "admin-pass", {}, {}}));
        EXPECT_TRUE(login.result && login.result->value("success", false));
        EXPECT_TRUE(session.sid && session.syno_token);
        dsm->clear_requests();
        return session;
    }

    DsmResult get(const NasSession& session, DsmParams params) {
        return run_task(io, dsm_get(session, "entry.cgi", std::move(params)));
    }

    fake_dsm::LoggedRequest only_request() {
        auto log = dsm->requests();
        EXPECT_EQ(log.size(), 1u);
        return log.empty() ? fake_dsm::LoggedRequest{} : log.front();
    }
};

DsmParams info_params() {
    return {{"api", "SYNO.DSM.Info"}, {"version", "2"}, {"method", "getinfo"}};
}

TEST_P(DsmRequests, ASessionWithoutSidSendsNeitherSidNorToken) {
    auto session = session_for(GetParam());
    auto reply = get(session, info_params());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_TRUE(reply->contains("success"));
    auto request = only_request();
    EXPECT_FALSE(request.has_param("_sid"));
    EXPECT_FALSE(request.header("x-syno-token"));
}

TEST_P(DsmRequests, TheSessionsSidReplacesOneFromTheCaller) {
    auto session = logged_in();
    auto params = info_params();
    params["_sid"] = "from-the-caller";
    auto reply = get(session, params);
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_EQ(reply->value("success", false), true);
    auto request = only_request();
    EXPECT_TRUE(request.secret_matches("_sid", *session.sid));
}

TEST_P(DsmRequests, GetPostAndCompoundCarryTheToken) {
    auto session = logged_in();
    auto by_get = get(session, info_params());
    auto by_post = run_task(io, dsm_post(session, "entry.cgi", info_params()));
    auto by_compound = run_task(
        io,
        dsm_compound(session, {{{"api", "SYNO.DSM.Info"}, {"version", 2}, {"method", "getinfo"}}}));
    for (const auto* reply : {&by_get, &by_post, &by_compound}) {
        ASSERT_TRUE(*reply) << reply->error();
        EXPECT_EQ((*reply)->value("success", false), true) << (*reply)->dump();
    }
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 3u);
    for (const auto& request : log) {
        EXPECT_TRUE(request.secret_matches("x-syno-token", *session.syno_token));
        EXPECT_TRUE(request.secret_matches("_sid", *session.sid));
    }
}

TEST_P(DsmRequests, PostSendsTheParametersAsAFormBody) {
    auto session = session_for(GetParam());
    auto params = info_params();
    params["name"] = "a b&c=d+e \xC3\xA9";
    auto reply = run_task(io, dsm_post(session, "entry.cgi", params));
    ASSERT_TRUE(reply) << reply.error();
    auto request = only_request();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.query.empty());
    EXPECT_EQ(request.form.at("name"), "a b&c=d+e \xC3\xA9");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
}

TEST_P(DsmRequests, QueryValuesArriveIntact) {
    auto session = session_for(GetParam());
    auto params = info_params();
    params["name"] = "a b&c=d+e \xC3\xA9";
    ASSERT_TRUE(get(session, params));
    auto request = only_request();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.query.at("name"), "a b&c=d+e \xC3\xA9");
    EXPECT_EQ(request.path, "/webapi/entry.cgi");
}

TEST_P(DsmRequests, ThePlaceholderTokenSendsNoHeader) {
    auto session = session_for(GetParam());
    session.syno_token = "--------";
    ASSERT_TRUE(get(session, info_params()));
    EXPECT_FALSE(only_request().header("x-syno-token"));
}

TEST_P(DsmRequests, ATokenWithLineBreaksIsRefusedAndNothingIsSent) {
    auto session = session_for(GetParam());
    for (const std::string& token : {std::string("abc\r\nX-Injected: 1"),
                                     std::string("abc\0def", 7), std::string("abc\ndef")}) {
        session.syno_token = token;
        auto reply = get(session, info_params());
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error(), "Network error: builder error: invalid header value");
    }
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_P(DsmRequests, CompoundListsAreWrittenCompactWithSortedKeys) {
    auto session = session_for(GetParam());
    ASSERT_TRUE(run_task(io, dsm_compound(session, {})));
    nlohmann::json element{{"version", 1}, {"method", "list"}, {"api", "SYNO.Core.Share"}};
    ASSERT_TRUE(run_task(io, dsm_compound(session, {element})));
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].param("compound"), "[]");
    EXPECT_EQ(log[1].param("compound"),
              R"([{"api":"SYNO.Core.Share","method":"list","version":1}])");
    EXPECT_EQ(log[1].param("api"), "SYNO.Entry.Request");
    EXPECT_EQ(log[1].param("stop_when_error"), "false");
}

TEST_P(DsmRequests, ACompoundListThatIsNoJsonIsNotSent) {
    auto session = session_for(GetParam());
    auto reply = run_task(io, dsm_compound(session, {nlohmann::json("\xFF")}));
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with("JSON encode: ")) << reply.error();
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_P(DsmRequests, AJsonReplyIsAValueWhateverItsStatus) {
    auto session = session_for(GetParam());
    dsm->add_fault(Fault{.path = "/webapi/entry.cgi", .status = 500});
    auto reply = get(session, info_params());
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_TRUE(reply->is_object());
}

TEST_P(DsmRequests, RequestsOfOneSessionShareOneConnection) {
    auto session = session_for(GetParam());
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(get(session, info_params()));
    std::set<std::uint64_t> connections;
    for (const auto& request : dsm->requests())
        connections.insert(request.connection_id);
    EXPECT_EQ(connections.size(), 1u);
}

// Eight requests at once (the thumbnails of a screen), a lone one between the bursts: the
// connections of the first burst serve every later one.
TEST_P(DsmRequests, BurstsOfRequestsKeepTheirConnectionsForTheNextBurst) {
    auto session = session_for(GetParam());
    for (int count : {8, 1, 8, 1, 8}) {
        int answered = 0;
        for (int i = 0; i < count; ++i)
            boost::asio::co_spawn(
                io,
                [](const NasSession& s, int& done) -> boost::asio::awaitable<void> {
                    if (co_await dsm_get(s, "entry.cgi", info_params()))
                        ++done;
                }(session, answered),
                boost::asio::detached);
        io.restart();
        io.run();
        ASSERT_EQ(answered, count);
    }
    std::set<std::uint64_t> connections;
    for (const auto& request : dsm->requests())
        connections.insert(request.connection_id);
    EXPECT_EQ(dsm->requests().size(), 26u);
    EXPECT_LE(connections.size(), 8u);
}

TEST_P(DsmRequests, AnUnusableHostIsABuilderErrorAndNothingIsSent) {
    for (std::string host : {"", "bad host", "nas/evil", "user@evil", "nas?x", "nas#x"}) {
        auto session = new_session(host, port_for(GetParam()), GetParam() == Scheme::https);
        auto reply = get(session, info_params());
        ASSERT_FALSE(reply);
        EXPECT_EQ(reply.error(), "Network error: builder error: invalid address") << host;
    }
    EXPECT_TRUE(dsm->requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Schemes, DsmRequests, ::testing::Values(Scheme::http, Scheme::https),
                         testing::scheme_name);

struct FaultCase {
    std::string name;
    FaultAction action;
    std::string error_prefix;
};

void PrintTo(const FaultCase& value, std::ostream* out) {
    *out << value.name;
}

class DsmFailures : public testing::FakeNasTest,
                    public ::testing::TestWithParam<std::tuple<Scheme, FaultCase>> {};

TEST_P(DsmFailures, GiveTheirTextWithoutTheQuery) {
    start_fake();
    auto [scheme, fault] = GetParam();
    dsm->add_fault(Fault{.path = "/webapi/entry.cgi", .action = fault.action});
    // Only the NAS that never answers waits for the time-out; the others get time enough for
    // their handshake on a busy machine.
    auto timeout = fault.action == FaultAction::stall ? std::chrono::milliseconds(500)
                                                      : std::chrono::milliseconds(10'000);
    auto session = session_for(scheme, timeout);
    session.sid = "SID-MARKER-6c1e";
    auto reply = run_task(io, dsm_get(session, "entry.cgi", info_params()));
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(fault.error_prefix)) << reply.error();
    EXPECT_EQ(reply.error().find("SID-MARKER"), std::string::npos);
    EXPECT_EQ(reply.error().find("getinfo"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DsmFailures,
    ::testing::Combine(
        ::testing::Values(Scheme::http, Scheme::https),
        ::testing::Values(FaultCase{"html", FaultAction::html_502,
                                    "JSON parse error: error decoding response body"},
                          FaultCase{"not_json", FaultAction::non_json_body,
                                    "JSON parse error: error decoding response body"},
                          FaultCase{"truncated_json", FaultAction::truncated_body,
                                    "JSON parse error: error decoding response body"},
                          FaultCase{"cut_mid_body", FaultAction::close_mid_body,
                                    "JSON parse error: error decoding response body: "},
                          FaultCase{"closed", FaultAction::close_at_once,
                                    "Network error: error sending request: "},
                          FaultCase{"never_answers", FaultAction::stall,
                                    "Network error: error sending request: timed out"})),
    [](const auto& info) {
        return testing::scheme_name({std::get<0>(info.param), info.index}) + "_" +
               std::get<1>(info.param).name;
    });

// A NAS may send http to https; only such a hop on the same host is taken, and the session id
// and token never leave for another host.
class DsmRedirects : public testing::FakeNasTest, public ::testing::TestWithParam<unsigned> {
  protected:
    void SetUp() override { start_fake(); }

    void redirect_next_request_to(std::string location, int times = 1) {
        dsm->add_fault(Fault{.path = "/webapi/entry.cgi",
                             .action = FaultAction::redirect,
                             .status = GetParam(),
                             .times = times,
                             .location = std::move(location)});
    }
};

TEST_P(DsmRedirects, OnTheSameHostAreFollowedWithTheSameMethodAndBody) {
    auto session = session_for(Scheme::http);
    redirect_next_request_to("https://127.0.0.1:" + std::to_string(dsm->ports().https));
    auto params = info_params();
    params["name"] = "a b";
    auto reply = run_task(io, dsm_post(session, "entry.cgi", params));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_TRUE(reply->contains("success")) << reply->dump();
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].listener, fake_dsm::Listener::https);
    EXPECT_EQ(log[1].method, "POST");
    EXPECT_EQ(log[1].form, log[0].form);
    EXPECT_EQ(log[1].form.at("name"), "a b");
}

TEST_P(DsmRedirects, ToAnotherHostAreNotFollowed) {
    auto session = session_for(Scheme::http);
    session.sid = "SID-MARKER-9a4f";
    // Another name for the same loopback address: followed, the request would arrive again.
    redirect_next_request_to("http://localhost:" + std::to_string(dsm->ports().http));
    auto reply = run_task(io, dsm_get(session, "entry.cgi", info_params()));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "JSON parse error: error decoding response body");
    EXPECT_EQ(dsm->requests().size(), 1u);
}

TEST_P(DsmRedirects, ALoopEndsAfterAFewHops) {
    auto session = session_for(Scheme::http);
    redirect_next_request_to("http://127.0.0.1:" + std::to_string(dsm->ports().http), -1);
    auto reply = run_task(io, dsm_get(session, "entry.cgi", info_params()));
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "JSON parse error: error decoding response body");
    EXPECT_EQ(dsm->requests().size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, DsmRedirects, ::testing::Values(301u, 302u, 303u, 307u, 308u));

} // namespace
} // namespace orvane
