// The containers of the fake NAS: listed while the container package runs, inspected, started
// and stopped by a JSON-quoted name, with resource figures that move with the clock.

#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

// The shared start of every container request. Parameters in extra go after the three fixed ones,
// so a test can leave out the name or pass it in a form that named would not produce.
Params docker(const char* method, Params extra = {}) {
    Params params{{"api", "SYNO.Docker.Container"}, {"version", "1"}, {"method", method}};
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

Params list() {
    return docker("list", {{"limit", "-1"}, {"offset", "0"}, {"type", "all"}});
}

Params resources() {
    return {{"api", "SYNO.Docker.Container.Resource"}, {"version", "1"}, {"method", "get"}};
}

// Dumping the name as JSON adds the quotes and escapes the API expects: web is sent as "web" with
// its quotation marks.
Params named(const char* method, const std::string& name) {
    return docker(method, {{"name", json(name).dump()}});
}

// Starts a fake with the default scenario for each test and logs in as the administrator, whose
// session the helpers use.
class DockerApiTest : public FakeDsmTest {
  protected:
    void SetUp() override {
        start();
        admin = login("admin", "admin-pass");
    }

    // Fetches a new list on each call, so the result shows the state after the latest action. An
    // entry matches by "name": "web" or by "Names": ["/web"], because the list mixes both
    // spellings.
    json container(const std::string& name) {
        auto reply = entry(admin, list());
        for (const auto& listed : reply["data"]["containers"])
            if (listed.value("name", "") == name ||
                (listed.contains("Names") && listed["Names"][0] == "/" + name))
                return listed;
        // Becomes a JSON null, which tests can check with is_null.
        return nullptr;
    }

    // Looks a container up in a fresh resource reply. A container without figures, such as a
    // stopped one, comes back as a JSON null.
    json resource(const std::string& name) {
        auto reply = entry(admin, resources());
        for (const auto& listed : reply["data"]["resources"])
            if (listed["name"] == name)
                return listed;
        return nullptr;
    }

    // The whole login reply, not just the sid: entry takes both the sid and the token from it.
    json admin;
};

TEST_F(DockerApiTest, ListsContainersInBothSpellings) {
    auto reply = entry(admin, list());
    ASSERT_EQ(reply["success"], true) << reply;
    const auto& containers = reply["data"]["containers"];
    EXPECT_EQ(containers.size(), 4u);
    EXPECT_EQ(containers[0]["name"], "web");
    EXPECT_EQ(containers[0]["status"], "running");
    // This entry uses the other spelling: a "Names" array with a leading slash, and "State" in
    // place of "status".
    EXPECT_EQ(containers[1]["Names"], json::parse(R"(["/db"])"));
    EXPECT_EQ(containers[1]["State"], "running");
    EXPECT_EQ(containers[2]["name"], "a1b2c3d4e5f6_cache");
    for (const auto& entry : containers)
        for (const auto& [key, value] : entry.items())
            EXPECT_FALSE(key.starts_with('_')) << key;
}

TEST_F(DockerApiTest, UptimeAndResourcesMoveWithTheClock) {
    // Both figures are read before the clock moves. The uptime must then grow by exactly the 7
    // seconds, while the processor figure only has to differ.
    auto before = container("web")["up_time"].get<std::int64_t>();
    auto cpu_before = resource("web")["cpu"].get<double>();
    dsm->advance_clock(std::chrono::seconds(7));
    EXPECT_EQ(container("web")["up_time"].get<std::int64_t>(), before + 7);
    auto after = resource("web");
    EXPECT_NE(after["cpu"].get<double>(), cpu_before);
    EXPECT_GT(after["memory"].get<std::int64_t>(), 20'000'000);
    EXPECT_TRUE(resource("backup-runner").is_null()) << "stopped containers use nothing";
}

// The steps build on one another: web is stopped, then started again, and each change is read back
// through the list and the resources. The db container shows that a stop also reaches the entries
// with the "State" spelling.
TEST_F(DockerApiTest, StopStartAndRestartByQuotedName) {
    EXPECT_EQ(entry(admin, named("stop", "web"))["success"], true);
    EXPECT_EQ(container("web")["status"], "exited");
    EXPECT_EQ(container("web")["up_time"], 0);
    EXPECT_TRUE(resource("web").is_null());
    EXPECT_EQ(entry(admin, named("start", "web"))["success"], true);
    EXPECT_EQ(container("web")["status"], "running");
    // Still 0 right after the start: the uptime counts from the new start and does not resume the
    // old figure.
    EXPECT_EQ(container("web")["up_time"], 0);
    EXPECT_EQ(entry(admin, named("stop", "db"))["success"], true);
    EXPECT_EQ(container("db")["State"], "exited");
    EXPECT_EQ(entry(admin, named("restart", "a1b2c3d4e5f6_cache"))["success"], true);
    EXPECT_EQ(container("a1b2c3d4e5f6_cache")["status"], "running");
}

TEST_F(DockerApiTest, DetailsOfOneContainer) {
    auto reply = entry(admin, named("get", "web"));
    ASSERT_EQ(reply["success"], true) << reply;
    const auto& details = reply["data"]["details"];
    // The details give the name with a slash although the request had none; a request for "/web"
    // is refused, as the test of bad names shows.
    EXPECT_EQ(details["Name"], "/web");
    EXPECT_EQ(details["Config"]["Image"], "nginx:1.25-alpine");
    EXPECT_EQ(details["State"]["Running"], true);
    EXPECT_EQ(details["Id"].get<std::string>().size(), 64u);
    EXPECT_EQ(reply["data"]["profile"]["port_bindings"][0]["host_port"], 8080);
}

TEST_F(DockerApiTest, RefusesNamesItCannotRead) {
    // Each row is one refused request: 120 for a name that is present but unusable, 114 for a
    // missing name and 103 for an unknown method. The text in what labels a failing row.
    struct Case {
        const char* what;
        Params params;
        int code;
    } cases[] = {
        {"unquoted name", docker("stop", {{"name", "web"}}), 120},
        {"unknown name", named("start", "nope"), 120},
        {"leading slash", named("get", "/web"), 120},
        {"no name", docker("start"), 114},
        {"other method", named("pause", "web"), 103},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_code(entry(admin, c.params)), c.code) << c.what;
    // The rows include a stop and a pause aimed at web, so this shows that a refused request
    // changes nothing.
    EXPECT_EQ(container("web")["status"], "running");
}

TEST_F(DockerApiTest, AnswersOnlyWhileTheContainerPackageRuns) {
    auto stop = Params{{"api", "SYNO.Core.Package.Control"},
                       {"version", "1"},
                       {"method", "stop"},
                       {"id", "ContainerManager"}};
    EXPECT_EQ(entry(admin, stop)["success"], true);
    EXPECT_EQ(error_code(entry(admin, list())), 102);
    EXPECT_EQ(error_code(entry(admin, resources())), 102);
    // Alice gets 105 and not 102 although the package is stopped, so the administrator rule is
    // decided before the package is looked at.
    EXPECT_EQ(error_code(entry(login("alice", "alice-pass"), list())), 105);
}

// The API answers with a package whose id is "Docker" as well, and gives 102 once the package list
// is empty. Each replaced scenario is followed by a new login, so the requests do not lean on a
// session from before.
TEST_F(DockerApiTest, OlderSystemsCallThePackageDocker) {
    auto scenario = default_scenario();
    scenario.document["packages"] = json::parse(R"([
      {"id": "Docker", "dname": "Docker", "version": "20.10.23", "status": "running"}])");
    dsm->replace_scenario(scenario);
    admin = login("admin", "admin-pass");
    EXPECT_EQ(entry(admin, list())["success"], true);
    scenario.document["packages"] = json::array();
    dsm->replace_scenario(scenario);
    admin = login("admin", "admin-pass");
    EXPECT_EQ(error_code(entry(admin, list())), 102);
}

} // namespace
} // namespace orvane::fake_dsm::testing
