/*
 * Tests the media proxy, from its single decisions up to whole transfers over real sockets. The
 * first tests call the routing, refusal, query and access functions directly. The fixture tests
 * start a fake NAS and the proxy on a loopback port, log in, and put the login's target into a
 * slot shared with the running proxy. They then compare what the player received with what the
 * fake NAS logged or generated. A fault added to the fake NAS stays until it is cleared, and the
 * slot may change between two requests, so the order of steps within a test matters.
 */
#include "connection/dsm/proxy_target.hpp"
#include "connection/http/http_client.hpp"
#include "connection/login/dsm_login.hpp"
#include "connection/store/store_commands.hpp"
#include "core/base/runtime.hpp"
#include "media/proxy/media_proxy.hpp"
#include "media/proxy/nas_refusal.hpp"
#include "media/proxy/proxy_access.hpp"
#include "media/proxy/proxy_routes.hpp"
#include "media/proxy/relay.hpp"
#include "media/proxy/tests/proxy_client.hpp"
#include "tests/fake_dsm/generated_file.hpp"
#include "tests/fake_dsm/scenario.hpp"
#include "tests/support/fake_nas.hpp"
#include "tests/support/temp_folder.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using fake_dsm::generated_bytes;
using proxy_testing::call_proxy;
using proxy_testing::ProxyCall;
using Clock = std::chrono::steady_clock;

// One row of the table: what is asked, by whom and with or without a NAS to ask, then the status
// and body that must come of it. Nothing is fetched for a row, so an ok with an empty body says
// just that the request is let through.
struct Decision {
    http::verb method;
    const char* target;
    Caller caller;
    TargetPresence presence;
    http::status status;
    const char* body;
};

// GoogleTest finds this overload by the argument's namespace and uses it to name the row in a
// failure; without it the struct would be printed as raw bytes.
void PrintTo(const Decision& value, std::ostream* out) {
    *out << http::to_string(value.method) << ' ' << value.target;
}

class ProxyDecision : public ::testing::TestWithParam<Decision> {};

TEST_P(ProxyDecision, AnswersByRouteMethodCallerAndTarget) {
    const auto& row = GetParam();
    // The route is taken from the whole address, query included, as it stands in the request line.
    auto answer = decide(row.method, route_of(row.target), row.caller, row.presence);
    EXPECT_EQ(answer.status, row.status) << row.target;
    EXPECT_EQ(answer.body, row.body) << row.target;
}

constexpr auto own = Caller::own_page;
constexpr auto foreign = Caller::foreign;
constexpr auto absent = TargetPresence::absent;
constexpr auto present = TargetPresence::present;

// The rows also settle which check wins: with no target a foreign caller gets 403 where the own
// page gets 503. Routes match whole and by case, so /streams and /Stream are both 404.
INSTANTIATE_TEST_SUITE_P(
    Table, ProxyDecision,
    ::testing::Values(
        Decision{http::verb::get, "/stream?path=%2Fv%2Fa.mkv", own, absent,
                 http::status::service_unavailable, "Not connected"},
        Decision{http::verb::get, "/thumb?path=%2Fa.jpg", own, absent,
                 http::status::service_unavailable, "Not connected"},
        Decision{http::verb::get, "/stream", foreign, absent, http::status::forbidden, "Forbidden"},
        Decision{http::verb::get, "/thumb", foreign, present, http::status::forbidden, "Forbidden"},
        Decision{http::verb::get, "/stream", own, present, http::status::ok, ""},
        Decision{http::verb::head, "/thumb?path=x", own, present, http::status::ok, ""},
        Decision{http::verb::post, "/stream?path=x", own, present, http::status::method_not_allowed,
                 ""},
        Decision{http::verb::get, "/streams", own, present, http::status::not_found, ""},
        Decision{http::verb::get, "/Stream", own, present, http::status::not_found, ""}));

struct RefusalCase {
    const char* content_type;
    const char* body;
    std::optional<http::status> status; // none: relayed unchanged
};

void PrintTo(const RefusalCase& value, std::ostream* out) {
    *out << value.content_type << ' ' << value.body;
}

class NasRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(NasRefusal, TellsTheEnvelopeFromContentAndNamesTheCause) {
    const auto& row = GetParam();
    auto answer = refusal_answer(row.content_type, row.body);
    // Fatal, because the lines below read the row's status, which is set exactly when an answer is
    // expected.
    ASSERT_EQ(answer.has_value(), row.status.has_value());
    if (answer) {
        EXPECT_EQ(answer->status, *row.status);
        // The code is read back from the row's own body, so each refusal must name its cause: the
        // answer to envelope_408 has to contain 408.
        auto code = nlohmann::json::parse(row.body)["error"]["code"].get<int>();
        EXPECT_NE(answer->body.find(std::to_string(code)), std::string::npos) << answer->body;
    }
}

// A refusal as the NAS words it. Rows repeat it under different labels, so that between them the
// content type alone decides.
constexpr const char* envelope_408 = R"({"success":false,"error":{"code":408}})";

// The label is compared without its parameters and in any case, yet whole, so application/jsonx is
// content. In the body success must be the boolean false; the text "false" does not count. Codes
// 105 and 407 give 403, codes 106, 107 and 119 give 401, 408 gives 404, and a code without a
// status of its own, such as 1055, gives 502.
INSTANTIATE_TEST_SUITE_P(
    Table, NasRefusal,
    ::testing::Values(
        RefusalCase{"application/json; charset=utf-8", envelope_408, http::status::not_found},
        RefusalCase{"text/plain; charset=\"UTF-8\"", envelope_408, http::status::not_found},
        RefusalCase{"Text/JSON", envelope_408, http::status::not_found},
        RefusalCase{"application/json", R"({"success":false,"error":{"code":105}})",
                    http::status::forbidden},
        RefusalCase{"application/json", R"({"success":false,"error":{"code":407}})",
                    http::status::forbidden},
        RefusalCase{"application/json", R"({"success":false,"error":{"code":106}})",
                    http::status::unauthorized},
        RefusalCase{"application/json", R"({"success":false,"error":{"code":107}})",
                    http::status::unauthorized},
        RefusalCase{"application/json", R"({"success":false,"error":{"code":119}})",
                    http::status::unauthorized},
        RefusalCase{"application/json", R"({"success":false,"error":{"code":1055}})",
                    http::status::bad_gateway},
        // Content, whatever it looks like
        RefusalCase{"video/mp4", envelope_408, std::nullopt},
        RefusalCase{"application/octet-stream", envelope_408, std::nullopt},
        RefusalCase{"application/jsonx", envelope_408, std::nullopt},
        RefusalCase{"application/json", R"({"success":true,"data":{}})", std::nullopt},
        RefusalCase{"application/json", R"({"success":"false","error":{"code":408}})",
                    std::nullopt},
        RefusalCase{"text/plain", "not json at all", std::nullopt},
        RefusalCase{"application/json", "[1,2,3]", std::nullopt}));

// The address is split into pairs before it is decoded, so %26 and %23 end up inside the value as
// & and # and do not cut it. A bare plus becomes a space while %2B becomes a plus: d+e%2B reads "d
// e+".
TEST(ProxyQuery, DecodesEscapesAndPlusAndKeepsTheFirstValue) {
    auto query = query_of("/stream?path=%2Fa%20b%26c%23d+e%2B%C3%A9&x&path=second&token=");
    EXPECT_EQ(query["path"], "/a b&c#d e+\xC3\xA9");
    // A key without an equals sign is still a key.
    EXPECT_EQ(query.count("x"), 1u);
    EXPECT_EQ(query["token"], "");
}

TEST(ProxyAccess, TheTokenIsLongRandomAndComparedWhole) {
    const auto& token = proxy_access_token();
    EXPECT_GE(token.size(), 32u); // at least 128 bits in hexadecimal
    EXPECT_TRUE(is_proxy_access_token(token));
    // A cut token, a lengthened one and an empty one are tried apart from a changed one: a
    // comparison that stopped at the end of the shorter text would accept them.
    EXPECT_FALSE(is_proxy_access_token(token.substr(0, token.size() - 1)));
    EXPECT_FALSE(is_proxy_access_token(token + "0"));
    EXPECT_FALSE(is_proxy_access_token(""));
    // The token is random, so the replacement depends on its last digit: 0 turns into 1 and
    // everything else into 0, which makes the copy differ on each run.
    auto changed = token;
    changed.back() = changed.back() == '0' ? '1' : '0';
    EXPECT_FALSE(is_proxy_access_token(changed));
}

TEST(ProxyAccess, OnlyItsOwnHostAndThePagesOriginPass) {
    EXPECT_TRUE(is_own_host("127.0.0.1:4000", 4000));
    EXPECT_TRUE(is_own_host("LocalHost:4000", 4000));
    EXPECT_FALSE(is_own_host("localhost", 4000));
    EXPECT_FALSE(is_own_host("localhost:4001", 4000));
    EXPECT_FALSE(is_own_host("evil.example:4000", 4000));
    EXPECT_FALSE(is_own_host("127.0.0.1.evil.example:4000", 4000));
    EXPECT_TRUE(is_allowed_origin("", false));
    EXPECT_TRUE(is_allowed_origin("orvane://app", true));
    // Browsers send the word null as the Origin of an opaque page; it is refused like any foreign
    // origin.
    EXPECT_FALSE(is_allowed_origin("null", true));
    EXPECT_FALSE(is_allowed_origin("http://evil.example", true));
}

// Reads the process's resident memory from the kernel's status text, which counts in kB. "VmRSS:
// 2048 kB" gives 2048 * 1024 = 2097152: the six characters of the label are cut off, and stoull
// skips the blanks and stops at the unit. Without such a line the result is 0.
std::size_t resident_bytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Counts the entries of /proc/self/fd, one for each descriptor this process has open. The
// descriptor the listing itself uses is among them, so the count is slightly high.
std::size_t open_descriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Joins with ? when the address has no query yet and with & otherwise. The token goes last, and
// foreign_calls relies on that when it cuts one character off the end to spoil it.
std::string with_token(std::string target) {
    return target + (target.find('?') == std::string::npos ? "?" : "&") +
           "token=" + proxy_access_token();
}

// Runs a fake NAS and a proxy for one test. After SetUp the target slot is empty, as it is before
// a login; a test that wants files calls target_the_nas first.
class RelayingProxy : public ::testing::Test, protected testing::FakeNasTest {
  protected:
    void SetUp() override { start(); }

    // Kept apart from SetUp so that a derived fixture can start with a scenario of its own.
    void start(fake_dsm::StartOptions options = {}) {
        start_fake(std::move(options));
        // Waiting on the future lets the proxy's start finish before the port is read, and an
        // exception thrown in it surfaces here.
        asio::co_spawn(pool, start_media_proxy(target, port), asio::use_future).get();
        // The slot can be read only under its lock, and taking the lock is a coroutine, so even
        // this single read is spawned on the pool and waited for.
        proxy =
            asio::co_spawn(
                pool,
                [this]() -> asio::awaitable<std::uint16_t> { co_return *co_await port->lock(); },
                asio::use_future)
                .get();
        // Zero is the slot's first value, so it means that no port was ever stored. The failure is
        // fatal: GoogleTest then leaves out the test body.
        ASSERT_NE(proxy, 0);
    }

    // Logs in over HTTPS and returns the session id, or an empty string when the session has none.
    // The token and the client of that session are kept in the fixture, since the target is built
    // from them afterwards. A refused login is reported but does not stop the caller.
    std::string log_in(const std::string& account = "admin",
                       const std::string& password = "admin-pass") {
        auto session = session_for(testing::Scheme::https);
        LoginCredentials credentials{account, password, std::nullopt, std::nullopt};
        auto exchange = testing::run_task(io, login_core(session, credentials));
        EXPECT_TRUE(exchange.result) << exchange.result.error();
        syno_token = session.syno_token;
        session_client = session.client;
        return session.sid.value_or("");
    }

    // Swaps the slot's content under its lock, which is held to the end of the assignment, and
    // waits for that. A request sent after the return therefore meets the new target. An empty
    // value plays the part of a logout.
    void set_target(std::optional<ProxyTarget> value) {
        asio::co_spawn(
            pool, [this, value]() -> asio::awaitable<void> { *co_await target->lock() = value; },
            asio::use_future)
            .get();
    }

    // The NAS over HTTPS, with the session of a fresh login and the certificate trusted then.
    void target_the_nas(const std::string& account = "admin",
                        const std::string& password = "admin-pass", std::uint64_t login = 1) {
        // Comes first because the login also fills syno_token and session_client, both of which go
        // into the target on the next line.
        sid = log_in(account, password);
        set_target(ProxyTarget{"127.0.0.1", dsm->ports().https, true, sid,
                               dsm->certificate_fingerprint(), syno_token, login, session_client});
    }

    // Sends a request as the own page would, with the access token added here; calls meant to be
    // refused go through call_proxy directly.
    http::response<http::string_body>
    get(std::string target_path, std::vector<std::pair<std::string, std::string>> headers = {},
        http::verb method = http::verb::get) {
        return call_proxy(proxy, ProxyCall{method, with_token(std::move(target_path)), std::nullopt,
                                           std::move(headers)});
    }

    // The program's own pool, which outlives every transfer as it does in the program: a pool of
    // the test's own, destroyed while the network thread still ends a transfer called off with
    // it, would hand that transfer a dead executor.
    asio::any_io_executor pool = worker_executor();
    // Shared with the running proxy, so a test can log in, change login or log out without
    // restarting it.
    ProxyTargetSlot target = make_slot<std::optional<ProxyTarget>>();
    Slot<std::uint16_t> port = make_slot<std::uint16_t>(0);
    std::uint16_t proxy = 0;
    std::string sid;
    std::optional<std::string> syno_token;
    // The HTTP client of the last login, handed on inside the target.
    std::shared_ptr<HttpClient> session_client;
};

// The requests carry the right token, so they pass the check of the caller and get 503 for the
// empty slot rather than 403.
TEST_F(RelayingProxy, AnswersNotConnectedBeforeALogin) {
    for (auto route : {"/stream?path=%2Fgenerated%2F10%2Fa.mp4", "/thumb?path=%2Fa.jpg"}) {
        auto response = get(route);
        EXPECT_EQ(response.result(), http::status::service_unavailable) << route;
        EXPECT_EQ(response.body(), "Not connected") << route;
    }
}

struct RefusedCall {
    const char* what;
    ProxyCall call;
};

// Calls of `path` that are not the page's own: each is answered 403.
std::vector<RefusedCall> foreign_calls(const std::string& path, std::uint16_t proxy) {
    const std::string own_host = "localhost:" + std::to_string(proxy);
    // The path must already have a query, since the wrong token is joined with &. The first three
    // rows spoil the token; the others carry the right one, so their refusal has to come from the
    // Host or the Origin alone.
    return {
        {"no token", {http::verb::get, path}},
        {"a wrong token", {http::verb::get, path + "&token=" + std::string(64, 'a')}},
        {"a cut token", {http::verb::get, with_token(path).substr(0, with_token(path).size() - 1)}},
        {"a foreign host",
         {http::verb::get, with_token(path), "evil.example:" + std::to_string(proxy)}},
        {"a host without the port", {http::verb::get, with_token(path), "localhost"}},
        {"a foreign origin",
         {http::verb::get, with_token(path), own_host, {{"Origin", "http://evil.example"}}}},
        {"an opaque origin", {http::verb::get, with_token(path), own_host, {{"Origin", "null"}}}},
    };
}

// The login is done first so that the two good calls at the end are really served. They differ
// from the refused ones just in token, Host or Origin, which shows that those are what the 403
// hangs on.
TEST_F(RelayingProxy, RefusesCallersOtherThanTheOwnPage) {
    target_the_nas();
    const std::string path = "/stream?path=%2Fgenerated%2F10%2Fa.mp4";
    const std::string own_host = "localhost:" + std::to_string(proxy);
    for (const auto& row : foreign_calls(path, proxy)) {
        auto response = call_proxy(proxy, row.call);
        EXPECT_EQ(response.result(), http::status::forbidden) << row.what;
    }
    auto page = call_proxy(proxy, ProxyCall{http::verb::get,
                                            with_token(path),
                                            own_host,
                                            {{"Origin", std::string(app_page_origin)}}});
    EXPECT_EQ(page.result(), http::status::ok);
    // Sent without an Origin and by address instead of name: both spellings of the own host are
    // served.
    auto by_address = call_proxy(
        proxy, ProxyCall{http::verb::get, with_token(path), "127.0.0.1:" + std::to_string(proxy)});
    EXPECT_EQ(by_address.result(), http::status::ok);
}

TEST_F(RelayingProxy, RelaysAWholeFileByteForByte) {
    target_the_nas();
    // An odd number, so no buffer of an even size divides it and an uneven last piece has to come
    // through as well.
    constexpr std::size_t size = 3'000'017;
    auto response = get("/stream?path=%2Fgenerated%2F" + std::to_string(size) + "%2Fa%20film.mp4");
    ASSERT_EQ(response.result(), http::status::ok);
    EXPECT_EQ(response[http::field::content_type], "video/mp4");
    EXPECT_EQ(response[http::field::content_length], std::to_string(size));
    EXPECT_EQ(response[http::field::access_control_allow_origin], app_page_origin);
    EXPECT_EQ(response[http::field::accept_ranges], "bytes");
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both bodies, some three megabytes
    // each, on a mismatch.
    EXPECT_TRUE(response.body() == generated_bytes(0, size)) << "the bytes differ";
    auto log = dsm->requests();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().param("api"), "SYNO.FileStation.Download");
    // The player wrote the blank as %20. The NAS must see a plain blank again, which shows that
    // the name was neither left escaped nor escaped twice.
    EXPECT_EQ(log.back().param("path"), "/generated/" + std::to_string(size) + "/a film.mp4");
}

TEST_F(RelayingProxy, PassesARangeOnAndRelaysThePartialAnswer) {
    target_the_nas();
    auto response =
        get("/stream?path=%2Fgenerated%2F1000000%2Fa.mkv", {{"Range", "bytes=65000-199999"}});
    ASSERT_EQ(response.result(), http::status::partial_content);
    EXPECT_EQ(response[http::field::content_range], "bytes 65000-199999/1000000");
    EXPECT_EQ(response[http::field::accept_ranges], "bytes");
    // Both ends of a Range are included: 199999 - 65000 + 1 = 135000 bytes.
    EXPECT_TRUE(response.body() == generated_bytes(65000, 135000)) << "the bytes differ";
    // A Range without a start counts from the end: the last 10 of 1000000 bytes begin at 999990.
    auto tail = get("/stream?path=%2Fgenerated%2F1000000%2Fa.mkv", {{"Range", "bytes=-10"}});
    EXPECT_EQ(tail.result(), http::status::partial_content);
    EXPECT_TRUE(tail.body() == generated_bytes(999990, 10));
    // The start lies past the end of the file. The NAS's 416 reaches the player unchanged, because
    // relayed_status keeps statuses from 400 to 599.
    auto beyond = get("/stream?path=%2Fgenerated%2F1000000%2Fa.mkv", {{"Range", "bytes=2000000-"}});
    EXPECT_EQ(beyond.result(), http::status::range_not_satisfiable);
}

// The code 408 in the text is DSM's own error number from the envelope; the status beside it is
// 404.
TEST_F(RelayingProxy, RelaysANasRefusalAsAnError) {
    target_the_nas();
    auto response = get("/stream?path=%2Fgenerated%2Fnone%2Fmissing.mp4");
    EXPECT_EQ(response.result(), http::status::not_found);
    EXPECT_NE(response.body().find("408"), std::string::npos) << response.body();
}

// The NAS refuses a download with 200 and its envelope; the player gets a status saying why.
TEST_F(RelayingProxy, AnswersTheNasRefusalOfA200WithAnErrorStatus) {
    struct Row {
        const char* what;
        std::optional<int> fault_code; // none: the NAS's own answer for a missing path
        http::status status;
    };
    const Row rows[] = {
        {"a missing file", std::nullopt, http::status::not_found},
        {"no permission", 105, http::status::forbidden},
        {"an operation not permitted", 407, http::status::forbidden},
        {"a session that timed out", 106, http::status::unauthorized},
        {"an unknown session", 119, http::status::unauthorized},
        {"another refusal", 1055, http::status::bad_gateway},
    };
    target_the_nas();
    for (const auto& row : rows) {
        // Clears the fault of the row before, which would otherwise still be in force for this
        // one.
        dsm->clear_faults();
        if (row.fault_code)
            dsm->add_fault(fake_dsm::Fault{.path = "/webapi/entry.cgi",
                                           .api = "SYNO.FileStation.Download",
                                           .action = fake_dsm::FaultAction::dsm_error,
                                           .code = *row.fault_code});
        // A row with a fault asks for a file that exists, so the fault alone causes the refusal.
        // The row without one asks for a missing file and lets the NAS refuse by itself, with 408.
        auto path = row.fault_code ? "/stream?path=%2Fgenerated%2F10%2Fa.mp4"
                                   : "/stream?path=%2Fvideo%2Fmissing.mp4";
        auto code = std::to_string(row.fault_code.value_or(408));
        auto response = get(path);
        EXPECT_EQ(response.result(), row.status) << row.what;
        EXPECT_NE(response.body().find(code), std::string::npos)
            << row.what << ": " << response.body();
        // The envelope must not be passed on: the word success stands in it but not in the text
        // made from it.
        EXPECT_EQ(response.body().find("success"), std::string::npos) << row.what;
        // relay_stream looks for a refusal before it looks at the method, so a HEAD gets the same
        // error status as a GET. Its body is dropped by send_whole_answer.
        auto head = get(path, {}, http::verb::head);
        EXPECT_EQ(head.result(), row.status) << row.what << " (HEAD)";
        EXPECT_TRUE(head.body().empty()) << row.what << " (HEAD)";
    }
    dsm->clear_faults();
    // The connection carries on: the refusal's answer was whole.
    EXPECT_EQ(get("/stream?path=%2Fgenerated%2F10%2Fa.mp4").body(), generated_bytes(0, 10));
    // Refused thumbnails are no thumbnails either.
    dsm->add_fault(fake_dsm::Fault{.path = "/webapi/entry.cgi",
                                   .api = "SYNO.FileStation.Thumb",
                                   .action = fake_dsm::FaultAction::dsm_error,
                                   .code = 119});
    // Code 119 would give 401 on the stream route. A thumbnail has one answer for refusals, 404,
    // whatever the code.
    auto thumb = get("/thumb?path=%2Fgenerated%2F10%2Fa.mp4");
    EXPECT_EQ(thumb.result(), http::status::not_found);
    EXPECT_EQ(thumb.body(), "No thumbnail");
}

TEST_F(RelayingProxy, TellsARefusalSentAsPlainTextToo) {
    auto scenario = fake_dsm::default_scenario();
    // With this label the envelope looks like an ordinary text file, so the relay has to read it
    // to tell the two apart.
    scenario.json_content_type = fake_dsm::JsonContentType::text_plain;
    dsm->replace_scenario(scenario);
    target_the_nas();
    auto response = get("/stream?path=%2Fvideo%2Fmissing.mp4");
    EXPECT_EQ(response.result(), http::status::not_found) << response.body();
}

// Files labelled JSON or text are content unless they are the envelope, and pass byte for byte,
// short or long, with or without a declared length.
TEST_F(RelayingProxy, RelaysContentThatLooksLikeARefusalUnchanged) {
    target_the_nas();
    // The sizes lie around the limit of what is held back. A file of exactly refusal_peek_bytes is
    // still held and read to its end before it is let go; one byte more and its declared length
    // sends it straight through. The empty file is held too and is whole at the first, empty
    // piece.
    for (std::size_t size : {std::size_t{0}, std::size_t{300}, refusal_peek_bytes,
                             refusal_peek_bytes + 1, std::size_t{200'000}}) {
        for (auto name : {"a.json", "b.txt"}) {
            auto response =
                get("/stream?path=%2Fgenerated%2F" + std::to_string(size) + "%2F" + name);
            ASSERT_EQ(response.result(), http::status::ok) << name << ' ' << size;
            EXPECT_EQ(response[http::field::content_length], std::to_string(size));
            EXPECT_TRUE(response.body() == generated_bytes(0, size)) << name << ' ' << size;
        }
    }
    EXPECT_EQ(get("/stream?path=%2Fgenerated%2F300%2Fa.json")[http::field::content_type],
              "application/json");

    // A JSON text that never ends, without a declared length: relayed as it comes, never held.
    dsm->add_fault(fake_dsm::Fault{.path = "/webapi/entry.cgi",
                                   .api = "SYNO.FileStation.Download",
                                   .action = fake_dsm::FaultAction::endless_chunked});
    // Read through a plain socket, because a client that waits for the complete answer would not
    // return from an endless one.
    asio::io_context context;
    asio::ip::tcp::socket player(context);
    player.connect({asio::ip::make_address_v4("127.0.0.1"), proxy});
    auto request = "GET " + with_token("/stream?path=%2Fgenerated%2F10%2Fa.mp4") +
                   " HTTP/1.1\r\nHost: localhost:" + std::to_string(proxy) + "\r\n\r\n";
    asio::write(player, asio::buffer(request));
    std::string received;
    std::vector<char> piece(16 * 1024);
    // Far more than the few kilobytes the relay may hold back, so getting this much shows that it
    // let go and went on relaying. read_some throws when the connection ends, so a broken answer
    // fails the test and does not loop.
    while (received.size() < 256 * 1024)
        received.append(piece.data(), player.read_some(asio::buffer(piece)));
    EXPECT_TRUE(received.starts_with("HTTP/1.1 200")) << received.substr(0, 200);
    // The opening of the JSON text is the part that was held back; finding it shows that it was
    // written out before the pieces that followed.
    EXPECT_NE(received.find("{\"success\":true,\"data\":\"xxxx"), std::string::npos);
}

TEST_F(RelayingProxy, AnswersAHeadWithTheHeadOnly) {
    target_the_nas();
    auto response = get("/stream?path=%2Fgenerated%2F5000000%2Fa.mp4", {}, http::verb::head);
    EXPECT_EQ(response.result(), http::status::ok);
    // The length is copied from the NAS's head, so a player learns the size of the file although
    // no byte of it follows.
    EXPECT_EQ(response[http::field::content_length], "5000000");
    EXPECT_TRUE(response.body().empty());
    // The connection carries on with the next request: no stray body came after the head.
    EXPECT_EQ(get("/stream?path=%2Fgenerated%2F10%2Fa.mp4").body(), generated_bytes(0, 10));
}

TEST_F(RelayingProxy, ReportsAnUnreachableNasWithoutTheSessionId) {
    target_the_nas();
    std::uint16_t closed_port = 0;
    {
        // Binding to port 0 lets the system pick a free port. The acceptor is gone at the end of
        // this block, so nothing listens there when the proxy connects.
        asio::io_context context;
        asio::ip::tcp::acceptor unused(context, {asio::ip::make_address_v4("127.0.0.1"), 0});
        closed_port = unused.local_endpoint().port();
    }
    // The real session id stays in the target, so that the last check has something to look for.
    set_target(ProxyTarget{"127.0.0.1", closed_port, true, sid, dsm->certificate_fingerprint(),
                           syno_token});
    auto response = get("/stream?path=%2Fgenerated%2F10%2Fa.mp4");
    EXPECT_EQ(response.result(), http::status::bad_gateway);
    EXPECT_TRUE(response.body().starts_with("Proxy error: ")) << response.body();
    // The id is part of what the proxy sends upstream, and a failure text that quoted the address
    // would show it to the page. An empty sid would be found at position 0, so this also fails if
    // the login gave none.
    EXPECT_EQ(response.body().find(sid), std::string::npos);
}

TEST_F(RelayingProxy, RefusesANasWhoseCertificateChanged) {
    // Logs in without setting the target, which gets a different fingerprint below.
    sid = log_in();
    auto other = fake_dsm::generate_self_signed_certificate("127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(other);
    auto other_pin = fake_dsm::certificate_sha256_fingerprint(other->certificate_pem);
    ASSERT_TRUE(other_pin);
    // Trusted at login was another certificate than the one the NAS shows now.
    set_target(ProxyTarget{"127.0.0.1", dsm->ports().https, true, sid, *other_pin, syno_token});
    for (auto route :
         {"/stream?path=%2Fgenerated%2F10%2Fa.mp4", "/thumb?path=%2Fgenerated%2F10%2Fa.mp4"}) {
        auto response = get(route);
        // Either status will do in the loop: a stream reports a failed connection as 502, a
        // thumbnail as 404. The exact text is checked for the stream afterwards.
        EXPECT_TRUE(response.result() == http::status::bad_gateway ||
                    response.result() == http::status::not_found)
            << route;
    }
    auto stream = get("/stream?path=%2Fgenerated%2F10%2Fa.mp4");
    EXPECT_EQ(stream.body(), "Proxy error: certificate not accepted");
    // The one request allowed for is the login's own, made before the fingerprint was swapped.
    EXPECT_TRUE(dsm->requests().size() <= 1u) << "no request passed the handshake";
}

TEST_F(RelayingProxy, RelaysThumbnailsAndDoesNotKeepFailures) {
    target_the_nas();
    // %26 stands for an & inside the file name. Unless it is escaped again on the way to the NAS,
    // the path would end at "a" and the rest would become another parameter.
    auto thumb = get("/thumb?path=%2Fgenerated%2F10%2Fa%26b.mp4");
    ASSERT_EQ(thumb.result(), http::status::ok);
    // No size was asked for, so the answer also shows that medium is the default.
    EXPECT_EQ(thumb.body(), "thumbnail of /generated/10/a&b.mp4 at medium");
    EXPECT_EQ(thumb[http::field::content_type], "image/png");
    EXPECT_EQ(thumb[http::field::cache_control], "max-age=3600");
    EXPECT_EQ(get("/thumb?path=%2Fgenerated%2F10%2Fa.mp4&size=small").body(),
              "thumbnail of /generated/10/a.mp4 at small");

    auto missing = get("/thumb?path=%2Fvideo%2Fmissing.mp4");
    EXPECT_EQ(missing.result(), http::status::not_found);
    EXPECT_EQ(missing.body(), "No thumbnail");
    // A failure kept by the web view would go on hiding a thumbnail that has since become
    // available.
    EXPECT_EQ(missing[http::field::cache_control], "no-store");

    // No api is named, so the fault holds for each request to this path.
    dsm->add_fault(
        fake_dsm::Fault{.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::stall});
    auto started = Clock::now();
    auto late = get("/thumb?path=%2Fgenerated%2F10%2Fa.mp4");
    EXPECT_EQ(late.result(), http::status::not_found);
    EXPECT_EQ(late[http::field::cache_control], "no-store");
    // The thumbnail's limit is 5 seconds; the other 3 are slack for a slow machine.
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(8));
}

// A library of alice's: a picture, one whose thumbnails are padded past the cap, one whose
// large size is not made yet; and a picture of the shared space.
constexpr const char* photo_library = R"({
  "accounts": [{"name": "alice", "password": "alice-pass"}],
  "photos": {
    "personal": {"alice": {"items": [
      {"id": 7, "time": 1700000000},
      {"id": 8, "time": 1690000000, "thumbnail_bytes": 33554433},
      {"id": 9, "time": 1680000000, "thumbnail": {"xl": "broken"}}
    ]}},
    "shared": {"items": [{"id": 56, "time": 1650000000}]}
  }
})";

// Runs the proxy with the photo library above, logged in as login number 41. Photo addresses carry
// that number as gen, so an address with another one belongs to another login.
class PhotoThumbProxy : public RelayingProxy {
  protected:
    // Does not call the base SetUp, which would start the NAS with the default scenario; the
    // library has to be there from the start.
    void SetUp() override {
        auto scenario = fake_dsm::parse_scenario(nlohmann::json::parse(photo_library));
        ASSERT_TRUE(scenario) << scenario.error();
        start({.scenario = *scenario});
        target_the_nas("alice", "alice-pass", 41);
    }

    // The same thumbnail asked of the NAS directly, with the session's id.
    std::string straight_from_the_nas(const std::string& api, int id, const std::string& cache_key,
                                      const std::string& size) {
        HttpRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(dsm->ports().https) +
                      "/webapi/entry.cgi?api=" + api +
                      "&version=2&method=get&id=" + std::to_string(id) + "&cache_key=" + cache_key +
                      "&size=" + size + "&type=unit&_sid=" + sid;
        if (syno_token)
            request.headers.push_back({"X-SYNO-TOKEN", *syno_token});
        // The fake NAS signs its own certificate, so this direct client has to be given the
        // fingerprint, just as the proxy gets it through the target.
        HttpClientOptions options;
        options.certificates = CertificateCheck::verify_or_pinned;
        options.pinned_certificate = dsm->certificate_fingerprint();
        auto outcome =
            testing::run_task(io, [options, request]() mutable -> asio::awaitable<HttpOutcome> {
                HttpClient nas(options);
                co_return co_await nas.send(std::move(request));
            }());
        // Without a reply the test is marked as failed and an empty string goes back, so the
        // caller's comparison can still run.
        auto* reply = std::get_if<HttpReply>(&outcome);
        EXPECT_NE(reply, nullptr);
        return reply ? reply->body : "";
    }
};

TEST_F(PhotoThumbProxy, RelaysBothSpacesByteForByteWithoutTheSessionInTheAddress) {
    struct Row {
        std::string space, api;
        int id;
        std::string cache_key, size;
    };
    // The cache key joins an item's id and time as the library gives them: id 7 and time
    // 1700000000 make 7_1700000000. The space picks the API, SYNO.Foto for the personal one and
    // SYNO.FotoTeam for the shared one.
    std::vector<Row> rows{
        {"personal", "SYNO.Foto.Thumbnail", 7, "7_1700000000", "m"},
        {"personal", "SYNO.Foto.Thumbnail", 7, "7_1700000000", "sm"},
        {"shared", "SYNO.FotoTeam.Thumbnail", 56, "56_1650000000", "xl"},
    };
    for (const auto& row : rows) {
        // Emptied for each row, so that the count of one below speaks of this fetch alone.
        dsm->clear_requests();
        auto response =
            get("/photo-thumb?gen=41&space=" + row.space + "&id=" + std::to_string(row.id) +
                "&cache_key=" + row.cache_key + "&size=" + row.size);
        ASSERT_EQ(response.result(), http::status::ok) << row.api << " " << response.body();
        EXPECT_EQ(response[http::field::content_type], "image/jpeg");
        EXPECT_EQ(response[http::field::cache_control], "private, max-age=86400");
        auto log = dsm->requests();
        ASSERT_EQ(log.size(), 1u) << row.api;
        EXPECT_EQ(log[0].param("api"), row.api);
        EXPECT_EQ(log[0].param("id"), std::to_string(row.id));
        EXPECT_EQ(log[0].param("cache_key"), row.cache_key);
        EXPECT_EQ(log[0].param("size"), row.size);
        EXPECT_EQ(log[0].param("type"), "unit");
        // The page's address held no session id; the proxy took it from the target and added it to
        // the upstream request.
        EXPECT_TRUE(log[0].secret_matches("_sid", sid));
        // Fetched after the log was read, because this direct request is logged by the NAS too.
        EXPECT_TRUE(response.body() ==
                    straight_from_the_nas(row.api, row.id, row.cache_key, row.size))
            << row.api << ": the bytes differ";
    }
}

TEST_F(PhotoThumbProxy, RefusesOtherCallersAndAnswersNotConnectedAfterALogout) {
    const std::string path = "/photo-thumb?gen=41&space=personal&id=7&cache_key=7_1700000000";
    const std::string own_host = "127.0.0.1:" + std::to_string(proxy);
    for (const auto& row : foreign_calls(path, proxy))
        EXPECT_EQ(call_proxy(proxy, row.call).result(), http::status::forbidden) << row.what;
    // The good call comes before the logout and shows that the address itself works, so the 503
    // afterwards can only stem from the emptied slot.
    EXPECT_EQ(call_proxy(proxy, {http::verb::get, with_token(path), own_host}).result(),
              http::status::ok);

    set_target(std::nullopt);
    auto after = get(path);
    EXPECT_EQ(after.result(), http::status::service_unavailable);
    EXPECT_EQ(after.body(), "Not connected");
}

TEST_F(PhotoThumbProxy, FailuresAreErrorsNeverKeptAndAnEarlierLoginsAddressFetchesNothing) {
    struct Row {
        const char* what;
        std::string path;
        http::status status;
        std::string body;
    };
    // Item 8 has a thumbnail of 33554433 bytes, one more than 32 * 1024 * 1024 = 33554432, and so
    // just passes the cap. Key 7_1 names an existing item with the wrong time. In the last row %26
    // decodes to &, so the id reads "7&x=1"; that is no number and gets 400.
    std::vector<Row> rows{
        {"a size not made",
         "/photo-thumb?gen=41&space=personal&id=9&cache_key=9_1680000000&size=xl",
         http::status::not_found, "No thumbnail"},
        {"a stale cache key", "/photo-thumb?gen=41&space=personal&id=7&cache_key=7_1&size=m",
         http::status::not_found, "No thumbnail"},
        {"past 32 MB", "/photo-thumb?gen=41&space=personal&id=8&cache_key=8_1690000000&size=m",
         http::status::bad_gateway, "Thumbnail too large: the reply is larger than 32 MB"},
        {"an earlier login", "/photo-thumb?gen=40&space=personal&id=7&cache_key=7_1700000000",
         http::status::not_found, "Not of the current login"},
        {"no login number", "/photo-thumb?space=personal&id=7&cache_key=7_1700000000",
         http::status::not_found, "Not of the current login"},
        {"no space", "/photo-thumb?gen=41&id=7&cache_key=7_1700000000", http::status::bad_request,
         "Not a thumbnail address"},
        {"an id not a number", "/photo-thumb?gen=41&space=personal&id=7%26x=1&cache_key=k",
         http::status::bad_request, "Not a thumbnail address"},
    };
    for (const auto& row : rows) {
        dsm->clear_requests();
        auto response = get(row.path);
        EXPECT_EQ(response.result(), row.status) << row.what;
        EXPECT_EQ(response.body(), row.body) << row.what;
        EXPECT_EQ(response[http::field::cache_control], "no-store") << row.what;
        EXPECT_EQ(response.body().find(sid), std::string::npos) << row.what;
        // Lets through just the two rows answered "Not of the current login". Those have to be
        // settled from the address alone, without a request to the NAS.
        if (row.status != http::status::not_found || row.body == "No thumbnail")
            continue;
        EXPECT_TRUE(dsm->requests().empty()) << row.what << " reached the NAS";
    }
}

TEST_F(PhotoThumbProxy, FollowsNoRedirectAndTriesAFailedFetchThreeTimes) {
    dsm->clear_requests();
    // The redirect leads back to the same NAS, so following it would show up as a second request
    // in its log.
    dsm->add_fault({.path = "/webapi/entry.cgi",
                    .action = fake_dsm::FaultAction::redirect,
                    .location = "https://127.0.0.1:" + std::to_string(dsm->ports().https)});
    auto redirected = get("/photo-thumb?gen=41&space=personal&id=7&cache_key=7_1700000000");
    EXPECT_EQ(redirected.result(), http::status::not_found);
    // One request also means that there was no second try: a redirect is an answer, while a
    // connection closed without one, as below, is tried again.
    EXPECT_EQ(dsm->requests().size(), 1u) << "the redirect was not followed";

    // The redirect has to go before the next fault is added, and the log is emptied so that the
    // tries can be counted from zero.
    dsm->clear_faults();
    dsm->clear_requests();
    dsm->add_fault({.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::close_at_once});
    auto broken = get("/photo-thumb?gen=41&space=personal&id=7&cache_key=7_1700000000");
    EXPECT_EQ(broken.result(), http::status::bad_gateway);
    EXPECT_EQ(broken[http::field::cache_control], "no-store");
    // Three tries; the client sends a try again once when the kept connection it chose turns
    // out closed, which the NAS sees as another request.
    EXPECT_GE(dsm->requests().size(), 3u);
    // The upper bound is three tries, each sent at most twice: 3 * 2 = 6.
    EXPECT_LE(dsm->requests().size(), 6u);

    dsm->clear_faults();
    EXPECT_EQ(get("/photo-thumb?gen=41&space=personal&id=7&cache_key=7_1700000000").result(),
              http::status::ok)
        << "the failure was not kept";
}

TEST_F(PhotoThumbProxy, FetchesEightAtOnceAtMostWithoutHoldingAWorker) {
    // Each fetch is answered properly but 300 ms late, which keeps the places taken long enough to
    // be counted. Twenty fetches through eight places need three rounds, 8 + 8 + 4, so about 900
    // ms.
    dsm->add_fault({.path = "/webapi/entry.cgi",
                    .action = fake_dsm::FaultAction::answer,
                    .delay = std::chrono::milliseconds(300)});
    // get blocks until its answer is there, so twenty requests at once need twenty threads. The
    // count they share is atomic for that reason.
    std::vector<std::thread> callers;
    std::atomic<int> shown{0};
    for (int i = 0; i < 20; ++i)
        callers.emplace_back([&] {
            if (get("/photo-thumb?gen=41&space=personal&id=7&cache_key=7_1700000000").result() ==
                http::status::ok)
                ++shown;
        });
    std::size_t most = 0;
    // Gives the callers time to fill the places, while the first fetches, at 300 ms, are still
    // under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The waiting fetches hold no thread: the proxy answers another request at once.
    auto started = Clock::now();
    // Login 40 is not the current one, so this is answered without a fetch and needs none of the
    // eight places.
    EXPECT_EQ(get("/photo-thumb?gen=40&space=personal&id=7&cache_key=k").result(),
              http::status::not_found);
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(250));
    auto until = Clock::now() + std::chrono::seconds(5);
    // Samples the number of places taken every 5 ms until all callers are served. The deadline
    // ends the sampling if some of them fail and the count stays below twenty.
    while (shown < 20 && Clock::now() < until) {
        most = std::max(most, photo_thumb_fetches_under_way());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The threads use this function's variables by reference, so they must end before it does, and
    // the count is final only after that.
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ(shown, 20);
    // Exactly eight, not merely eight at most: a lower peak would mean that the places are not all
    // used.
    EXPECT_EQ(most, 8u);
}

// A player that reads slowly holds the NAS back: the proxy keeps only a small buffer, and the
// NAS sends little more than the player has taken.
TEST_F(RelayingProxy, AGreatFileReadSlowlyKeepsMemoryAndTheNasInStep) {
    target_the_nas();
    // 4 << 30 is 4294967296, one more than 32 bits can hold, so the length has to be carried in a
    // wider type all the way.
    constexpr std::uint64_t four_gigabytes = 4ull << 30;
    // A plain socket lets the test set the pace at which the answer is read.
    asio::io_context context;
    asio::ip::tcp::socket player(context);
    player.connect({asio::ip::make_address_v4("127.0.0.1"), proxy});
    auto request =
        "GET " +
        with_token("/stream?path=%2Fgenerated%2F" + std::to_string(four_gigabytes) + "%2Fbig.mkv") +
        " HTTP/1.1\r\nHost: localhost:" + std::to_string(proxy) + "\r\n\r\n";
    asio::write(player, asio::buffer(request));

    // Measured before the first read, so the growth below is what this transfer adds.
    auto resident_before = resident_bytes();
    std::size_t peak = resident_before;
    std::string head_and_body;
    std::vector<char> piece(16 * 1024);
    std::uint64_t taken = 0;
    auto until = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < until) {
        auto n = player.read_some(asio::buffer(piece));
        taken += n;
        // Keeps just the beginning of the answer, enough for the checks of the head; storing it
        // all would spoil the memory measurement.
        if (head_and_body.size() < 4096)
            head_and_body.append(piece.data(), std::min<std::size_t>(n, 4096));
        // At most 16 KiB are taken every 2 ms, so no more than about 1500 reads or 24 MB in the
        // three seconds, a sliver of the 4 GiB.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        peak = std::max(peak, resident_bytes());
    }
    ASSERT_TRUE(head_and_body.starts_with("HTTP/1.1 200")) << head_and_body.substr(0, 200);
    EXPECT_NE(head_and_body.find("Content-Length: " + std::to_string(four_gigabytes)),
              std::string::npos);
    // The difference between sent and taken is what lies between the NAS and the player, in socket
    // buffers and in the relay's one piece. The test allows 32 MiB for it.
    auto sent = dsm->generated_bytes_sent();
    // More than 1 MiB must have arrived, or a transfer that stalled at once would pass the two
    // limits below.
    EXPECT_GT(taken, 1u << 20);
    // What the sockets on the way buffer, and not the file.
    EXPECT_LT(sent, taken + (32u << 20)) << "sent " << sent << ", taken " << taken;
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed pieces resident in its quarantine; there only the NAS's bytes
    // in flight tell.
    EXPECT_LT(peak - resident_before, std::size_t{32} << 20);
#endif
    // The transfer is still open at the NAS: it was slowed down, not given up and started again.
    EXPECT_EQ(dsm->generated_sends_open(), 1u);

    // With the player gone the relay's next write fails, relay_stream returns, and the NAS client
    // it owns goes with it, which ends the transfer at the NAS.
    player.close();
    auto closed = Clock::now();
    // Waits up to 3 seconds although the limit is 1, so a late end is told apart from one that
    // does not come: the first check passes and the second fails.
    while (dsm->generated_sends_open() != 0 && Clock::now() - closed < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dsm->generated_sends_open(), 0u);
    EXPECT_LT(Clock::now() - closed, std::chrono::seconds(1));
}

// A flood of connections that send nothing: the proxy holds a bounded number of them, so the
// process keeps descriptors for the NAS session and the store.
TEST_F(RelayingProxy, AFloodOfIdleConnectionsLeavesLoginAndStoreWorking) {
    // Kept unchanged so that the old limit can be put back at the end.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit narrowed = limit;
    // Lowers just the soft limit, to 1024 or to the hard limit if that is smaller. The hard one
    // stays, so the process may raise the soft limit again without privileges.
    narrowed.rlim_cur = std::min<rlim_t>(1024, limit.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &narrowed), 0);

    // Two pipes for two signals: through ready the child says that its connections stand, and the
    // parent's closing of release tells it to end.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const std::uint16_t proxy_port = proxy;
    // The flood comes from a process of its own, so its 1100 sockets count against that process's
    // limit and not against the 1024 of this one.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the parent's other threads may hold any lock.
        ::close(release[1]); // so that the parent's close is seen as the end
        ::close(ready[0]);
        // The child inherits the narrowed limit, which 1100 sockets would overrun, so it raises
        // its own. If that is refused, fewer connections are made and the child reports n.
        rlimit wide{4096, std::max<rlim_t>(4096, limit.rlim_max)};
        setrlimit(RLIMIT_NOFILE, &wide);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(proxy_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int made = 0;
        // The sockets are left open on purpose and send nothing; they last until the child exits.
        // connect returns once the kernel has made the connection, whether or not the proxy has
        // accepted it yet.
        for (int i = 0; i < 1100; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            if (fd >= 0 &&
                ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
                ++made;
        }
        // Reports y when all 1100 connections were made. The read after it then blocks until the
        // parent closes its end, which keeps the flood standing meanwhile.
        char byte = made == 1100 ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        // _exit skips the exit handlers and destructors, which belong to the parent's copy of the
        // program.
        _exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char byte = 0;
    // If the child dies early this read returns 0 and does not hang, because the parent has closed
    // its own copy of the writing end.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the flooding process ended early";
    EXPECT_EQ(byte, 'y');
    // Gives the proxy time to accept as many of the waiting connections as it is willing to hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Half of the 1024 allowed. With 1100 connections made, a proxy that kept them all would be
    // far above it.
    EXPECT_LT(open_descriptors(), 512u);
    testing::TempFolder data;
    // Points the store at a temporary folder before the first save, so the data of whoever runs
    // the test is left alone.
    setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // A fresh login needs new sockets, so it would fail if the flood had used up the descriptors.
    // The save and load after it check the same for files.
    EXPECT_FALSE(log_in().empty());
    EXPECT_TRUE(secure_save("uid-1", "servers", "[1,2,3]"));
    auto loaded = secure_load("uid-1", "servers");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(nlohmann::json(*loaded), "[1,2,3]");

    ::close(release[1]);
    int status = 0;
    // Once the child has ended its sockets are closed, so waiting here makes sure that the flood
    // is over before the proxy is asked again.
    waitpid(child, &status, 0);
    ::close(ready[0]);
    // Put back for the tests that run later in the same process.
    setrlimit(RLIMIT_NOFILE, &limit);

    // Once the flood is gone the proxy serves again.
    target_the_nas();
    // The time limit matters as much as the status: the places held by the flood have to come free
    // promptly, not after a long idle timeout.
    auto after = Clock::now();
    auto response = get("/stream?path=%2Fgenerated%2F10%2Fa.mp4");
    EXPECT_EQ(response.result(), http::status::ok);
    EXPECT_LT(Clock::now() - after, std::chrono::seconds(5));
}

} // namespace
} // namespace orvane
