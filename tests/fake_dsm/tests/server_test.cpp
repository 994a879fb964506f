/*
 * Drives the fake NAS server from outside over HTTP and HTTPS and compares what clients receive
 * with what the server object reports about itself. The fixture tests prepare a scenario and start
 * options where they need them, call start(), and then send requests; log entries are read
 * afterwards by position, so the order of the requests matters. Faults, accounts and other
 * settings come in through the scenario or, while the server runs, through the control endpoints
 * under /__fake/. The last test does without the fixture: it runs the server executable as a child
 * process and learns its ports through a pipe.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

#include <array>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

class ServerTest : public FakeDsmTest {};

TEST_F(ServerTest, LogTellsConnectionsApartAndKeepsSecretsOut) {
    start();
    auto reply = login("admin", "admin-pass");
    entry(reply, dsm_info());
    // A second client opens a connection of its own, which is what makes the third connection_id
    // differ; the fixture's client would reuse its open one.
    CurlClient other;
    other.get(dsm->http_url() + "/webman/info.cgi");
    auto log = dsm->requests();
    // Fatal, because the indexes below rely on exactly login, entry call and info.cgi, in that
    // order.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].connection_id, log[1].connection_id); // one client: connection reused
    EXPECT_NE(log[1].connection_id, log[2].connection_id);
    EXPECT_EQ(log[0].param("account"), "admin");
    EXPECT_TRUE(log[0].secret_matches("passwd", "admin-pass"));
    // One character short of the password, so a comparison that accepted a prefix would fail here.
    EXPECT_FALSE(log[0].secret_matches("passwd", "admin-pas"));
    auto sid = reply["data"]["sid"].get<std::string>();
    auto token = reply["data"]["synotoken"].get<std::string>();
    EXPECT_TRUE(log[1].secret_matches("_sid", sid));
    // secret_matches finds a secret sent as a header just as it finds one sent as a parameter,
    // although header() gives back a placeholder.
    EXPECT_TRUE(log[1].secret_matches("x-syno-token", token));
    EXPECT_EQ(log[1].header("x-syno-token"), "<secret>");
    // Searching the serialised entries catches a secret that leaks through any field of the JSON,
    // not just through the ones checked above.
    std::string printed;
    for (const auto& entry : log)
        printed += to_json(entry).dump();
    for (const auto& secret : {std::string("admin-pass"), sid, token})
        EXPECT_EQ(printed.find(secret), std::string::npos);
}

TEST_F(ServerTest, FormBodyIsLoggedWithoutItsSecrets) {
    start();
    client.post_form(dsm->http_url() + "/webapi/entry.cgi", form({{"api", "SYNO.API.Auth"},
                                                                  {"version", "7"},
                                                                  {"method", "login"},
                                                                  {"account", "admin"},
                                                                  {"passwd", "admin-pass"}}));
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_TRUE(log[0].query.empty());
    EXPECT_EQ(log[0].form.at("method"), "login");
    // The raw body is logged beside the parsed fields, so the password has to be withheld there
    // too, while secret_matches can still confirm it.
    EXPECT_EQ(log[0].body.find("admin-pass"), std::string::npos);
    EXPECT_TRUE(log[0].secret_matches("passwd", "admin-pass"));
}

TEST_F(ServerTest, LargeBodyAfterExpectContinue) {
    start();
    // Bounds the wait, so a server that stalls on the upload fails the test instead of hanging it.
    client.set_timeout(std::chrono::seconds(5));
    // The padding takes the body past 200,000 bytes, so the server has to cope with a request that
    // is unlikely to arrive in one read.
    auto body = form({{"api", "SYNO.API.Info"},
                      {"version", "1"},
                      {"method", "query"},
                      {"padding", std::string(200'000, 'x')}});
    auto reply =
        client.post_form(dsm->http_url() + "/webapi/entry.cgi", body, {"Expect: 100-continue"});
    EXPECT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
    EXPECT_EQ(reply.json()["success"], true);
}

TEST_F(ServerTest, ScenarioFaultsAreSwitchedOn) {
    auto scenario = parse_scenario(json::parse(
        R"({"faults": [{"path": "/webman/info.cgi", "action": "html_502", "times": 1}]})"));
    ASSERT_TRUE(scenario.ok()) << scenario.error();
    start(*scenario);
    // The fault has "times": 1, so the first request uses it up and the second gets the normal
    // page.
    EXPECT_EQ(client.get(dsm->http_url() + "/webman/info.cgi").status, 502);
    EXPECT_EQ(client.get(dsm->http_url() + "/webman/info.cgi").status, 200);
    // An unknown action is turned down while parsing, before a server is involved.
    EXPECT_FALSE(parse_scenario(json::parse(R"({"faults": [{"action": "explode"}]})")).ok());
}

TEST_F(ServerTest, HttpsCertificateVerifiesAgainstItsOwnPemAndCanBeSupplied) {
    auto supplied = generate_self_signed_certificate("fake-nas", "127.0.0.1");
    ASSERT_TRUE(supplied.ok()) << supplied.error();
    StartOptions options;
    options.certificate = *supplied;
    start(default_scenario(), options);
    EXPECT_EQ(dsm->certificate().certificate_pem, supplied->certificate_pem);
    auto fingerprint = certificate_sha256_fingerprint(supplied->certificate_pem);
    ASSERT_TRUE(fingerprint.ok());
    EXPECT_EQ(dsm->certificate_fingerprint(), *fingerprint);
    // A SHA-256 digest has 32 bytes, each written as two hex digits, with a separator between
    // neighbours: 32 * 3 - 1 = 95 characters.
    EXPECT_EQ(fingerprint->size(), 32u * 3 - 1);
    // The certificate is self-signed, so the handshake verifies because the client is handed this
    // very PEM to trust.
    client.trust_certificate(supplied->certificate_pem);
    auto reply = client.get(dsm->https_url() + "/webman/info.cgi");
    EXPECT_EQ(reply.code, CURLE_OK) << curl_easy_strerror(reply.code);
    EXPECT_EQ(dsm->requests().at(0).listener, Listener::https);
}

TEST_F(ServerTest, ProtocolSwitchesAndPlainWebPersonality) {
    StartOptions options;
    options.protocols = Protocols::http_only;
    options.personality = Personality::plain_web;
    start(default_scenario(), options);
    // Port 0 marks a listener that this choice of protocols leaves out.
    EXPECT_EQ(dsm->ports().https, 0);
    EXPECT_NE(dsm->ports().http, 0);
    // With the plain web personality the API path does not exist, while the root still serves an
    // ordinary HTML page.
    auto api = client.get(dsm->http_url() + "/webapi/query.cgi?api=SYNO.API.Info");
    EXPECT_EQ(api.status, 404);
    auto page = client.get(dsm->http_url() + "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
}

TEST_F(ServerTest, ControlEndpointsSteerTheServer) {
    start();
    auto base = dsm->http_url() + "/__fake/";
    auto added =
        client.post_json(base + "faults", {{"path", "/webman/info.cgi"}, {"action", "html_502"}});
    EXPECT_EQ(added.status, 200) << added.body;
    EXPECT_EQ(client.get(dsm->http_url() + "/webman/info.cgi").status, 502);
    EXPECT_EQ(client.post_json(base + "faults/clear", json::object()).status, 200);
    EXPECT_EQ(client.get(dsm->http_url() + "/webman/info.cgi").status, 200);

    auto log = client.get(base + "log").json();
    ASSERT_EQ(log["requests"].size(), 2u) << log.dump(); // control requests are not logged
    EXPECT_EQ(log["requests"][0]["path"], "/webman/info.cgi");
    // Neither of the two logged requests carried a passwd, so the answer is a plain false rather
    // than an error.
    auto check = client.post_json(base + "secret_matches",
                                  {{"sequence", 1}, {"key", "passwd"}, {"value", "x"}});
    EXPECT_EQ(check.json()["matches"], false);

    // The posted scenario takes the place of the running one: eve's fixed code can be read, and
    // admin is no longer known.
    auto scenario = client.post_json(
        base + "scenario",
        {{"accounts", {{{"name", "eve"}, {"password", "p"}, {"fixed_otp_code", "424242"}}}}});
    EXPECT_EQ(scenario.status, 200) << scenario.body;
    EXPECT_EQ(client.get(base + "otp?account=eve").json()["code"], "424242");
    // This 400 is the API's error code inside the JSON reply, whereas the 400 after it is an HTTP
    // status, given because a scenario must not be an array.
    EXPECT_EQ(error_code(login("admin", "admin-pass")), 400);
    EXPECT_EQ(client.post_json(base + "scenario", json::array()).status, 400);
    auto info = client.get(base + "info").json();
    EXPECT_EQ(info["ports"]["http"], dsm->ports().http);
    EXPECT_EQ(info["fingerprint"], dsm->certificate_fingerprint());
}

// A scenario file may put a real file of this machine into the tree (the players' tests need
// media a decoder accepts); its download answers byte ranges as a player asks for them.
TEST_F(ServerTest, LocalFileInTheTreeIsDownloadedWholeOrByRange) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder_template[] = "/tmp/fake-dsm-local-XXXXXX";
    ASSERT_NE(mkdtemp(folder_template), nullptr);
    std::string local = std::string(folder_template) + "/clip.mp4";
    // The zero byte needs an explicit count, since a plain literal would end there. 10 digits, the
    // zero and "end" make 14 bytes, the total in the Content-Range values below.
    const std::string bytes = std::string("0123456789", 10) + std::string(1, '\0') + "end";
    {
        std::FILE* file = std::fopen(local.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    auto scenario = default_scenario();
    scenario.document = {{"files",
                          {{"shares",
                            {{{"name", "video"},
                              {"children",
                               {{{"name", "clip.mp4"}, {"local_file", local}},
                                {{"name", "gone.mp4"}, {"local_file", local + ".none"}}}}}}}}}};
    start(std::move(scenario));
    auto session = login("admin", "admin-pass");
    // Sends the session id in the query and the token as a header; extra headers such as Range go
    // along with them.
    auto download = [&](const std::string& path, std::vector<std::string> headers = {}) {
        const auto& data = session.at("data");
        headers.push_back("X-SYNO-TOKEN: " + data.at("synotoken").get<std::string>());
        return client.get(dsm->http_url() + "/webapi/entry.cgi?" +
                              form({{"api", "SYNO.FileStation.Download"},
                                    {"version", "2"},
                                    {"method", "download"},
                                    {"mode", "download"},
                                    {"path", path},
                                    {"_sid", data.at("sid").get<std::string>()}}),
                          headers);
    };

    auto whole = download("/video/clip.mp4");
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, bytes);
    EXPECT_EQ(whole.headers["accept-ranges"], "bytes");

    struct Case {
        std::string range;
        long status;
        std::string body;
        std::string content_range;
    };
    // The 14 bytes have offsets 0 to 13 and both ends of a range are included. So 2-5 is four
    // bytes, 10- runs to 13, -3 starts at 14 - 3 = 11, and a start of 14 lies just past the end
    // and gets 416.
    for (const auto& [range, status, body, content_range] : {
             Case{"bytes=2-5", 206, "2345", "bytes 2-5/14"},
             Case{"bytes=10-", 206, std::string(1, '\0') + "end", "bytes 10-13/14"},
             Case{"bytes=-3", 206, "end", "bytes 11-13/14"},
             Case{"bytes=14-", 416, "", "bytes */14"},
         }) {
        auto part = download("/video/clip.mp4", {"Range: " + range});
        EXPECT_EQ(part.status, status) << range;
        EXPECT_EQ(part.body, body) << range;
        EXPECT_EQ(part.headers["content-range"], content_range) << range;
    }

    // A file that could not be read is not in the tree, so the NAS says so in its envelope.
    EXPECT_EQ(error_code(download("/video/gone.mp4").json()), 408);
    // rmdir removes only an empty directory, so the file has to go first.
    std::remove(local.c_str());
    rmdir(folder_template);
}

// The executable prints its ports as one JSON line and serves until it is killed.
TEST(FakeDsmServer, PrintsItsPortsAndAnswersControlRequests) {
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(pipe(pipe_ends.data()), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Makes the pipe the child's standard output; the descriptor survives execl, so what the
        // executable prints reaches the parent.
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        execl(FAKE_DSM_SERVER, FAKE_DSM_SERVER, "--scenario", FAKE_DSM_DEMO_SCENARIO,
              static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit ends the copied test process without running its
        // exit handlers or flushing its inherited buffers.
        _exit(127);
    }
    // While the parent held this end open, fgets would never see end of file if the child died
    // without printing.
    close(pipe_ends[1]);
    FILE* out = fdopen(pipe_ends[0], "r");
    char line[1024] = {};
    bool got = std::fgets(line, sizeof line, out) != nullptr;
    // With exceptions switched off, bad text gives a discarded value. A throw here would skip the
    // kill and waitpid below and leave the child running.
    auto ports = json::parse(line, nullptr, false);
    if (got && !ports.is_discarded()) {
        CurlClient client;
        auto base = "http://127.0.0.1:" + std::to_string(ports["http"].get<int>());
        auto info = client.get(base + "/__fake/info").json();
        EXPECT_EQ(info["ports"]["https"], ports["https"]);
        auto query = client.get(base + "/webapi/query.cgi?api=SYNO.API.Info&version=1&method=query"
                                       "&query=SYNO.API.Auth");
        EXPECT_NE(query.body.find("\"success\""), std::string::npos);
    }
    // The child is stopped and reaped before the fatal assertions, which would otherwise return
    // early and leave it behind.
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(out);
    ASSERT_TRUE(got);
    ASSERT_FALSE(ports.is_discarded()) << line;
    // A process killed by the signal itself would not count as exited, so the server has to handle
    // SIGTERM and return 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
} // namespace orvane::fake_dsm::testing
