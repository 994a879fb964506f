// The package and container commands against the fake NAS: what each sends, replies and
// refusals handed on, and the restart's stop-then-start rule.

#include "packages/container_control.hpp"
#include "packages/packages_commands.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using nlohmann::json;
using Params = std::map<std::string, std::string>;

// One row of the table below. The label is also the ending of the test's name, so it must be
// unique in the table and hold only letters, digits and underscores, which is what GoogleTest
// accepts there.
struct Sent {
    const char* label;
    // Takes nothing but the session, so that commands with different arguments fit one type; each
    // row's lambda fixes its own arguments.
    std::function<boost::asio::awaitable<CommandResult>(SessionSlot)> command;
    const char* method; // GET: the parameters in the query, POST: in the form body
    Params params;      // without _sid
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Sent.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Sent& sent, std::ostream* out) {
    *out << sent.label;
}

// Joins the logged-in fake NAS with the table row; the row is read through GetParam.
class CommandSends : public testing::LoggedInNas, public ::testing::WithParamInterface<Sent> {};

TEST_P(CommandSends, ExactlyItsParameters) {
    start_fake();
    log_in("admin", "admin-pass");
    auto result = run(GetParam().command(session));
    ASSERT_TRUE(result) << result.error();
    // The log must hold exactly one entry although log_in ran before, so it shows the command's
    // own traffic and an additional request by the command would fail here.
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, GetParam().method);
    EXPECT_EQ(log[0].path, "/webapi/entry.cgi");
    // The label GET is wrapped in a std::string because comparing two char pointers would compare
    // addresses, not text.
    auto params = std::string(GetParam().method) == "GET" ? log[0].query : log[0].form;
    // Does two jobs: the count of 1 proves that the session id was sent, and its removal leaves a
    // map that can be compared whole. A missing, extra or misplaced parameter then fails the next
    // check.
    EXPECT_EQ(params.erase("_sid"), 1u);
    EXPECT_EQ(params, GetParam().params);
}

// The rows pin two ways of writing a name. Package ids travel as given, so "My Package&x=1" must
// arrive as one value and not spill into a parameter x. Container names travel as JSON strings:
// web arrives with quotes around it, and inner quotes and backslashes each gain a backslash.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandSends,
    ::testing::Values(
        Sent{"list_server",
             [](SessionSlot s) { return package_list_server(s); },
             "GET",
             {{"api", "SYNO.Core.Package.Server"},
              {"version", "2"},
              {"method", "list"},
              {"blforcereload", "false"}}},
        Sent{"start",
             [](SessionSlot s) { return package_start(s, "HyperBackup"); },
             "POST",
             {{"api", "SYNO.Core.Package.Control"},
              {"version", "1"},
              {"method", "start"},
              {"id", "HyperBackup"}}},
        Sent{"stop_id_as_given",
             [](SessionSlot s) { return package_stop(s, "My Package&x=1"); },
             "POST",
             {{"api", "SYNO.Core.Package.Control"},
              {"version", "1"},
              {"method", "stop"},
              {"id", "My Package&x=1"}}},
        Sent{"uninstall",
             [](SessionSlot s) { return package_uninstall(s, "FileStation"); },
             "POST",
             {{"api", "SYNO.Core.Package.Uninstallation"},
              {"version", "1"},
              {"method", "uninstall"},
              {"id", "FileStation"}}},
        Sent{"docker_list",
             [](SessionSlot s) { return docker_list(s); },
             "GET",
             {{"api", "SYNO.Docker.Container"},
              {"version", "1"},
              {"method", "list"},
              {"limit", "-1"},
              {"offset", "0"},
              {"type", "all"}}},
        Sent{"docker_get_quoted",
             [](SessionSlot s) { return docker_get_container(s, "web"); },
             "GET",
             {{"api", "SYNO.Docker.Container"},
              {"version", "1"},
              {"method", "get"},
              {"name", R"("web")"}}},
        Sent{"docker_start_escaped",
             [](SessionSlot s) { return docker_start(s, R"(/my "odd" \ name)"); },
             "GET",
             {{"api", "SYNO.Docker.Container"},
              {"version", "1"},
              {"method", "start"},
              {"name", R"("/my \"odd\" \\ name")"}}},
        Sent{"docker_stop",
             [](SessionSlot s) { return docker_stop(s, "a1b2c3d4e5f6_cache"); },
             "GET",
             {{"api", "SYNO.Docker.Container"},
              {"version", "1"},
              {"method", "stop"},
              {"name", R"("a1b2c3d4e5f6_cache")"}}},
        Sent{"docker_resource",
             [](SessionSlot s) { return docker_get_resource(s); },
             "GET",
             {{"api", "SYNO.Docker.Container.Resource"}, {"version", "1"}, {"method", "get"}}}),
    [](const auto& info) { return std::string(info.param.label); });

class PackageCommands : public testing::LoggedInNas {};

TEST_F(PackageCommands, ARefusalIsAnAnswerNotAnError) {
    start_fake();
    log_in("admin", "admin-pass");
    auto started = run(package_start(session, "NoSuchPackage"));
    ASSERT_TRUE(started) << started.error();
    // Both sides are parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(json(*started), json::parse(R"({"error":{"code":120},"success":false})"));
    auto listed = run(docker_get_container(session, "nope"));
    ASSERT_TRUE(listed) << listed.error();
    EXPECT_EQ(json(*listed)["success"], false);
}

TEST_F(PackageCommands, ARequestThatCannotBeReadAnswersTheRequestLayersText) {
    start_fake();
    log_in("admin", "admin-pass");
    // Set after the login and tied to one API, so that only the uninstall meets the unreadable
    // body.
    dsm->add_fault(
        Fault{.api = "SYNO.Core.Package.Uninstallation", .action = FaultAction::non_json_body});
    auto result = run(package_uninstall(session, "FileStation"));
    ASSERT_FALSE(result);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the parser's own wording after it is left open.
    EXPECT_EQ(result.error().rfind("JSON parse error: ", 0), 0u) << result.error();
}

TEST_F(PackageCommands, StopStartAndUninstallChangeWhatTheNasLists) {
    start_fake();
    log_in("admin", "admin-pass");
    // This proves only that a reply came, since a refusal is a value too. Whether the stop took
    // effect is read from the list that follows.
    ASSERT_TRUE(run(package_stop(session, "HyperBackup")));
    auto list = json(*run(package_list_installed(session)))["data"]["packages"];
    EXPECT_EQ(list[1]["additional"]["status"], "stop");
    ASSERT_TRUE(run(package_start(session, "HyperBackup")));
    ASSERT_TRUE(run(package_uninstall(session, "FileStation")));
    // FileStation stood at index 0, so its removal moves HyperBackup from index 1 to 0, where the
    // checks below look for it.
    list = json(*run(package_list_installed(session)))["data"]["packages"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], "HyperBackup");
    EXPECT_EQ(list[0]["additional"]["status"], "running");
}

// The apis and methods the fake received, in order.
std::vector<std::string> calls(const fake_dsm::FakeDsm& dsm) {
    // Each entry is the method, a space and the name as it was sent, JSON quotes included: stop
    // for web gives stop "web". An absent parameter counts as empty text, so the space is there in
    // any case.
    std::vector<std::string> seen;
    for (const auto& request : dsm.requests())
        seen.push_back(request.param("method").value_or("") + " " +
                       request.param("name").value_or(""));
    return seen;
}

TEST_F(PackageCommands, ARestartStopsThenStartsAtOnce) {
    start_fake();
    log_in("admin", "admin-pass");
    auto result = run(docker_restart(session, "web"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(json(*result), json::parse(R"({"data":{"name":"web"},"success":true})"));
    // The whole list is compared, so a status query between the two calls, or a repeated stop,
    // would fail.
    EXPECT_EQ(calls(*dsm), (std::vector<std::string>{R"(stop "web")", R"(start "web")"}));
}

// A lone stop hands a refusal on as a reply, but within a restart the same refusal becomes an
// error, because the start must not follow.
TEST_F(PackageCommands, ARestartWhoseStopIsRefusedSendsNoStart) {
    start_fake();
    log_in("admin", "admin-pass");
    auto result = run(docker_restart(session, "ghost"));
    ASSERT_FALSE(result);
    // Compared as text, so here the order of the keys counts: error comes before success.
    EXPECT_EQ(result.error(),
              R"(Failed to stop container: {"error":{"code":120},"success":false})");
    EXPECT_EQ(calls(*dsm), (std::vector<std::string>{R"(stop "ghost")"}));
}

TEST_F(PackageCommands, ARestartWhoseStopCannotBeSentAnswersThatText) {
    start_fake();
    log_in("admin", "admin-pass", std::chrono::milliseconds(500));
    dsm->add_fault(Fault{.api = "SYNO.Docker.Container", .action = FaultAction::close_at_once});
    auto result = run(docker_restart(session, "web"));
    ASSERT_FALSE(result);
    // The text begins with the network error itself, without "Failed to stop container", so a stop
    // that got no answer can be told from one that was refused.
    EXPECT_EQ(result.error().rfind("Network error: ", 0), 0u) << result.error();
}

TEST(StopConfirmed, OnlyTheBooleanTrueConfirmsAStop) {
    EXPECT_TRUE(stop_confirmed(json::parse(R"({"success":true})")));
    // Near misses: true as a string, no success field, the number 1, false, and two replies that
    // are not objects. The last two must give false too, not throw on the field lookup.
    for (const char* reply : {R"({"success":"true"})", R"({"data":{}})", R"({"success":1})",
                              R"({"success":false})", "[true]", "null"})
        EXPECT_FALSE(stop_confirmed(json::parse(reply))) << reply;
}

TEST_F(PackageCommands, ContainersAnswerUnavailableWhileTheirPackageIsStopped) {
    start_fake();
    log_in("admin", "admin-pass");
    // The container calls depend on this package in the fake, so stopping it sets the scene; the
    // list then answers with a reply carrying code 102, not with a failed result.
    ASSERT_TRUE(run(package_stop(session, "ContainerManager")));
    auto listed = run(docker_list(session));
    ASSERT_TRUE(listed);
    EXPECT_EQ(json(*listed)["error"]["code"], 102);
}

} // namespace
} // namespace orvane
