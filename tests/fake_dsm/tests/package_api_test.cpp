// The package centre of the fake NAS: starting, stopping and uninstalling installed packages,
// the catalogue, and the three-step installation with its download task.

#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

#include <algorithm>
#include <set>

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

// Puts the three routing parameters first and appends `extra` behind them without looking for
// duplicates, so a caller that wants to replace a value must go through with(). The position
// matters: params[0] is the API name, which OnlyAdministratorsManagePackages prints when it fails.
Params api(const char* name, const char* method, Params extra = {}) {
    Params params{{"api", name}, {"version", "1"}, {"method", method}};
    params.insert(params.end(), extra.begin(), extra.end());
    return params;
}

// Gives the text as a JSON string literal with its surrounding quotes, escaping quotes and
// backslashes inside: TextEditor becomes "TextEditor", and a single backslash becomes two. The
// install requests carry their text values in this form.
std::string quoted(const std::string& text) {
    return json(text).dump();
}

// `base` with each parameter of `changes` put in place of the one of the same name, or added.
Params with(Params base, const Params& changes) {
    // `base` is a copy, so the caller's list stays as it was. Replaced values keep their position
    // and new ones go to the end. Nothing is ever removed, which is why a request that lacks a
    // parameter has to be built with api() directly.
    for (const auto& change : changes) {
        auto it = std::find_if(base.begin(), base.end(),
                               [&](const auto& pair) { return pair.first == change.first; });
        // Only the first parameter of that name is changed; a second one of the same name in
        // `base` would be sent with its old value.
        if (it != base.end())
            it->second = change.second;
        else
            base.push_back(change);
    }
    return base;
}

// Each test gets its own fixture object and SetUp() run, with an administrator logged in. The
// helpers below cover the requests of an installation: step1() returns a task id, check() polls it
// until a filename appears, and step3() installs that file.
class PackageApiTest : public FakeDsmTest {
  protected:
    // scenario() is called here and not in a constructor, where the call would not reach the
    // override of a derived fixture. The fake has to be running before login() can get a session
    // from it.
    void SetUp() override {
        start(scenario());
        admin = login("admin", "admin-pass");
    }

    // Derived fixtures override this to put their own packages or catalogue into the scenario
    // before the fake starts.
    virtual Scenario scenario() { return default_scenario(); }

    // POST with the parameters in a form body, as the program sends package requests.
    json post(Params params) {
        // Uses at(), so a failed login without "data" throws here at once. The session id travels
        // in the form body and the token in a header; `params` is a copy, so the caller's list
        // never gains the session id.
        const auto& data = admin.at("data");
        params.emplace_back("_sid", data.at("sid").get<std::string>());
        auto result =
            client.post_form(dsm->http_url() + "/webapi/entry.cgi", form(params),
                             {"X-SYNO-TOKEN: " + data.at("synotoken").get<std::string>()});
        EXPECT_EQ(result.code, CURLE_OK);
        return result.json();
    }

    // Asks for "status" and "installed_info" because the tests read them under "additional". The
    // result is a copy, fetched anew on each call, so take it after the change that is to be seen.
    json installed() {
        auto reply = entry(admin, {{"api", "SYNO.Core.Package"},
                                   {"version", "2"},
                                   {"method", "list"},
                                   {"additional", R"(["status","installed_info"])"}});
        return reply["data"]["packages"];
    }

    // The returned pointer points into `list`, which must outlive it. It is null when no package
    // has the id, so a test dereferences it only where the package must exist.
    const json* installed_package(const json& list, const std::string& id) {
        for (const auto& package : list)
            if (package["id"] == id)
                return &package;
        return nullptr;
    }

    // A complete, valid first request for `id`; `extra` replaces single values or adds ones such
    // as "checksum". Texts are sent as JSON strings, while the number and the boolean are sent
    // bare.
    Params step1(const std::string& id, Params extra = {}) {
        Params params{
            {"name", quoted(id)},    {"url", quoted("https://packages.example.com/" + id + ".spk")},
            {"filesize", "3145728"}, {"type", "0"},
            {"blqinst", "false"},    {"operation", quoted("install")}};
        return api("SYNO.Core.Package.Installation", "install", with(params, extra));
    }

    // Polling is what moves the download on: the tests count calls, not time, so an extra check()
    // in a test changes what the next one reports.
    json check(const std::string& taskid) {
        return post(
            api("SYNO.Core.Package.Installation.Download", "check", {{"taskid", quoted(taskid)}}));
    }

    // Uses the same API and method as step1(); only the parameters differ, with "path" and
    // "volume" in place of the name, URL and operation.
    json step3(const std::string& filename, const std::string& volume = "/volume1") {
        return post(api("SYNO.Core.Package.Installation", "install",
                        {{"path", quoted(filename)}, {"volume", quoted(volume)}}));
    }

    json admin;
};

TEST_F(PackageApiTest, StartAndStopChangeTheListedState) {
    auto stopped = post(api("SYNO.Core.Package.Control", "stop", {{"id", "HyperBackup"}}));
    EXPECT_EQ(stopped["success"], true) << stopped;
    // The dereference copies the package before the temporary list is destroyed at the end of the
    // statement. Keeping the pointer instead would leave it dangling.
    auto hyper = *installed_package(installed(), "HyperBackup");
    EXPECT_EQ(hyper["status"], "stop");
    EXPECT_EQ(hyper["additional"]["is_running"], false);
    post(api("SYNO.Core.Package.Control", "start", {{"id", "HyperBackup"}}));
    // The state appears both at the top level and under "additional"; the stop is checked in the
    // first place and the restart in the second. The reply to the start request itself is not
    // checked.
    EXPECT_EQ((*installed_package(installed(), "HyperBackup"))["additional"]["status"], "running");
}

TEST_F(PackageApiTest, UninstallRemovesThePackage) {
    auto reply =
        post(api("SYNO.Core.Package.Uninstallation", "uninstall", {{"id", "FileStation"}}));
    EXPECT_EQ(reply["success"], true) << reply;
    auto list = installed();
    // The number rests on default_scenario() having three installed packages, so adding one there
    // changes this line.
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(installed_package(list, "FileStation"), nullptr);
}

// Replaces the installed packages with two: SecureSignIn, which can be neither started or stopped
// nor uninstalled, and TextEditor, which is stopped and open to control.
class PackageRefusalTest : public PackageApiTest {
  protected:
    Scenario scenario() override {
        auto scenario = default_scenario();
        scenario.document["packages"] = json::parse(R"([
          {"id": "SecureSignIn", "dname": "Secure SignIn", "version": "1.1", "status": "running",
           "additional": {"status": "running", "startable": false, "install_type": "system",
                          "ctl_uninstall": false}},
          {"id": "TextEditor", "dname": "Text Editor", "version": "3.1", "status": "stop",
           "additional": {"status": "stop", "startable": true}}])");
        return scenario;
    }
};

TEST_F(PackageRefusalTest, RefusesWhatTheNasWouldNot) {
    // Each kind of refusal has its code: 103 for an unknown method, 114 for a missing parameter,
    // 120 for a value that does not fit, 105 for a package that may not be uninstalled. The id
    // "text editor" shows that the display name "Text Editor" in lower case does not stand in for
    // the id.
    struct Case {
        const char* what;
        Params params;
        int code;
    } cases[] = {
        {"unknown id", api("SYNO.Core.Package.Control", "start", {{"id", "NoSuch"}}), 120},
        {"no id", api("SYNO.Core.Package.Control", "start"), 114},
        {"not startable", api("SYNO.Core.Package.Control", "stop", {{"id", "SecureSignIn"}}), 120},
        {"other method", api("SYNO.Core.Package.Control", "pause", {{"id", "TextEditor"}}), 103},
        {"system package",
         api("SYNO.Core.Package.Uninstallation", "uninstall", {{"id", "SecureSignIn"}}), 105},
        {"unknown uninstall",
         api("SYNO.Core.Package.Uninstallation", "uninstall", {{"id", "text editor"}}), 120},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_code(post(c.params)), c.code) << c.what;
    // Both packages must still be listed, so a refused uninstall has really removed nothing.
    EXPECT_EQ(installed().size(), 2u);
}

TEST_F(PackageApiTest, TheCatalogueHidesWhatSteersTheFake) {
    auto reply = entry(admin, {{"api", "SYNO.Core.Package.Server"},
                               {"version", "2"},
                               {"method", "list"},
                               {"blforcereload", "false"}});
    const auto& packages = reply["data"]["packages"];
    // Stops the test on a short list, since the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_GE(packages.size(), 5u);
    bool has_beta = false;
    for (const auto& package : packages) {
        // "_install" tells the fake how a download and installation should turn out, as in
        // PackageOutcomeTest, and must not reach a client.
        EXPECT_FALSE(package.contains("_install")) << package["id"];
        EXPECT_TRUE(package["link"].is_string());
        has_beta = has_beta || package["beta"] == true;
    }
    EXPECT_TRUE(has_beta);
}

TEST_F(PackageApiTest, InstallsInThreeSteps) {
    auto started =
        post(step1("TextEditor", {{"checksum", quoted("0f343b0931126a20f133d67c2b018a3b")}}));
    ASSERT_EQ(started["success"], true) << started;
    auto taskid = started["data"]["taskid"].get<std::string>();
    // Without an "_install" entry the download takes two polls: the first reports 1 of 2, hence
    // 0.5, and the second finishes and names the file.
    auto first = check(taskid);
    EXPECT_EQ(first["data"]["status"], "downloading");
    EXPECT_DOUBLE_EQ(first["data"]["progress"].get<double>(), 0.5);
    // A download alone installs nothing; the package is listed only after the third step.
    EXPECT_EQ(installed_package(installed(), "TextEditor"), nullptr);
    auto done = check(taskid);
    EXPECT_EQ(done["data"]["status"], "non_installed");
    auto filename = done["data"]["filename"].get<std::string>();
    auto reply = step3(filename);
    EXPECT_EQ(reply["success"], true) << reply;
    // Kept in a variable because `editor` points into it.
    auto list = installed();
    const json* editor = installed_package(list, "TextEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ((*editor)["status"], "running");
    EXPECT_EQ((*editor)["additional"]["installed_info"]["path"], "/volume1/@appstore/TextEditor");
    EXPECT_EQ(error_code(step3(filename)), 120) << "a file is installed once";
}

TEST_F(PackageApiTest, TheFirstStepDecodesItsTextsAsJson) {
    // Cases that drop a parameter, such as "no operation", use api() because step1() can only
    // replace or add. The pasted name "Text"Editor" is no JSON text, since the string already ends
    // after Text.
    struct Case {
        const char* what;
        Params params;
        int code; // 0: accepted
    } cases[] = {
        {"checksum left out", step1("TextEditor"), 0},
        {"checksum given", step1("TextEditor", {{"checksum", quoted("0f34")}}), 0},
        {"empty url",
         api("SYNO.Core.Package.Installation", "install",
             {{"name", quoted("TextEditor")},
              {"url", R"("")"},
              {"filesize", "0"},
              {"type", "0"},
              {"blqinst", "false"},
              {"operation", quoted("install")}}),
         0},
        {"name pasted unquoted",
         api("SYNO.Core.Package.Installation", "install",
             {{"name", "TextEditor"},
              {"url", R"("")"},
              {"filesize", "0"},
              {"operation", quoted("install")}}),
         120},
        {"quote inside pasted unescaped",
         api("SYNO.Core.Package.Installation", "install",
             {{"name", "\"Text\"Editor\""},
              {"url", R"("")"},
              {"filesize", "0"},
              {"operation", quoted("install")}}),
         120},
        {"checksum unquoted", step1("TextEditor", {{"checksum", "abc"}}), 120},
        {"operation unquoted",
         api("SYNO.Core.Package.Installation", "install",
             {{"name", quoted("TextEditor")},
              {"url", R"("")"},
              {"filesize", "0"},
              {"operation", "install"}}),
         120},
        {"size not decimal", step1("TextEditor", {{"filesize", "3 MB"}}), 120},
        {"no operation",
         api("SYNO.Core.Package.Installation", "install",
             {{"name", quoted("TextEditor")}, {"url", R"("")"}, {"filesize", "0"}}),
         114},
        {"not in the catalogue", step1("NoSuchPackage"), 120},
    };
    for (const auto& c : cases) {
        // The accepted cases each start a task for the same package in the same fake, so a
        // repeated first step must not be refused.
        auto reply = post(c.params);
        if (c.code == 0)
            EXPECT_TRUE(reply["data"]["taskid"].is_string()) << c.what << ": " << reply;
        else
            EXPECT_EQ(error_code(reply), c.code) << c.what << ": " << reply;
    }
}

TEST_F(PackageApiTest, TheLastStepNeedsAFinishedDownloadAndAVolume) {
    auto taskid = post(step1("AudioStation"))["data"]["taskid"].get<std::string>();
    // The path is written out so that it can be tried before any poll has returned it. It
    // therefore has to match the name the fake gives the finished download.
    auto pending = "/volume1/@tmp/pkginstall/AudioStation.spk";
    EXPECT_EQ(error_code(step3(pending)), 120) << "download not finished";
    check(taskid);
    check(taskid);
    // This refusal must leave the downloaded file in place, as must the unquoted path after it:
    // the same file installs successfully further down.
    EXPECT_EQ(error_code(step3(pending, "/volume9")), 120) << "no such volume";
    EXPECT_EQ(error_code(post(api("SYNO.Core.Package.Installation", "install",
                                  {{"path", pending}, {"volume", quoted("/volume1")}}))),
              120)
        << "path unquoted";
    EXPECT_EQ(step3(pending)["success"], true);
    EXPECT_EQ(error_code(check("@SYNOPKG_DOWNLOAD_Nothing")), 120);
}

// Replaces the catalogue with packages whose "_install" member chooses the number of polls and the
// outcome. The last one has no such member, so it downloads in the default two polls.
class PackageOutcomeTest : public PackageApiTest {
  protected:
    Scenario scenario() override {
        auto scenario = default_scenario();
        scenario.document["catalogue"] = json::parse(R"([
          {"id": "Slow", "dname": "Slow", "version": "1", "_install": {"download_polls": 4}},
          {"id": "Stuck", "dname": "Stuck", "version": "1",
           "_install": {"outcome": "never_downloads"}},
          {"id": "Nameless", "dname": "Nameless", "version": "1",
           "_install": {"download_polls": 1, "outcome": "no_filename"}},
          {"id": "Untrusted", "dname": "Untrusted", "version": "1",
           "_install": {"download_polls": 1, "outcome": "untrusted"}},
          {"id": "Odd \"Tool\" \\ 1", "dname": "Odd", "version": "1"}])");
        return scenario;
    }

    // Starts a new task and polls it exactly `polls` times, returning the status of each poll in
    // order.
    std::vector<std::string> statuses(const std::string& id, int polls) {
        auto taskid = post(step1(id))["data"]["taskid"].get<std::string>();
        std::vector<std::string> seen;
        for (int n = 0; n < polls; ++n)
            seen.push_back(check(taskid)["data"]["status"].get<std::string>());
        return seen;
    }
};

TEST_F(PackageOutcomeTest, DownloadsProgressOverPollsOrNever) {
    using Statuses = std::vector<std::string>;
    // With "download_polls" at 4, the fourth poll is the one that finishes, so three "downloading"
    // come before it.
    EXPECT_EQ(statuses("Slow", 4),
              (Statuses{"downloading", "downloading", "downloading", "non_installed"}));
    EXPECT_EQ(statuses("Stuck", 6), Statuses(6, "downloading"));
    auto taskid = post(step1("Nameless"))["data"]["taskid"].get<std::string>();
    // One poll is enough here. The download counts as finished although the reply has no filename,
    // so a client must not take the filename for granted.
    auto done = check(taskid);
    EXPECT_EQ(done["data"]["status"], "non_installed");
    EXPECT_FALSE(done["data"].contains("filename"));
}

TEST_F(PackageOutcomeTest, AnIdWithQuotesAndBackslashesArrivesWhole) {
    auto started = post(step1("Odd \"Tool\" \\ 1"));
    ASSERT_EQ(started["success"], true) << started;
    auto taskid = started["data"]["taskid"].get<std::string>();
    check(taskid);
    step3(check(taskid)["data"]["filename"].get<std::string>());
    EXPECT_NE(installed_package(installed(), "Odd \"Tool\" \\ 1"), nullptr);
}

TEST_F(PackageOutcomeTest, AnUntrustedPackageIsRefusedWith289) {
    auto taskid = post(step1("Untrusted"))["data"]["taskid"].get<std::string>();
    auto filename = check(taskid)["data"]["filename"].get<std::string>();
    // The refusal comes only in the third step; the download before it ends normally and returns a
    // filename.
    EXPECT_EQ(error_code(step3(filename)), 289);
    EXPECT_EQ(installed_package(installed(), "Untrusted"), nullptr);
}

TEST_F(PackageApiTest, OnlyAdministratorsManagePackages) {
    auto alice = login("alice", "alice-pass");
    // Even reading the catalogue is refused to alice, with the same 105 as the requests that
    // change something.
    for (const auto& params :
         {api("SYNO.Core.Package.Control", "stop", {{"id", "HyperBackup"}}),
          api("SYNO.Core.Package.Uninstallation", "uninstall", {{"id", "HyperBackup"}}),
          api("SYNO.Core.Package.Server", "list"), step1("TextEditor")})
        EXPECT_EQ(error_code(entry(alice, params)), 105) << params[0].second;
}

// Checks the demo scenario's data without starting a fake, so that the demo has enough to show.
TEST(DemoScenario, OffersACatalogueAndContainers) {
    auto scenario = load_scenario_file(FAKE_DSM_DEMO_SCENARIO);
    ASSERT_TRUE(scenario) << scenario.error();
    const auto& document = scenario->document;
    EXPECT_GE(document["catalogue"].size(), 15u);
    EXPECT_GE(document["containers"].size(), 5u);
    std::set<std::string> installed;
    for (const auto& package : document["packages"])
        installed.insert(package["id"].get<std::string>());
    EXPECT_TRUE(installed.contains("ContainerManager"));
    int not_installed = 0;
    // Adds 1 for each catalogue package whose id is not among the installed ones, so that at least
    // five are left to install.
    for (const auto& package : document["catalogue"])
        not_installed += !installed.contains(package["id"].get<std::string>());
    EXPECT_GE(not_installed, 5);
}

} // namespace
} // namespace orvane::fake_dsm::testing
