// The three-step install against the fake NAS: to success, to a refusal, to the poll limit;
// the values of its requests JSON-encoded; the session held throughout; its progress reported.

#include "packages/debug_notation.hpp"
#include "packages/install_package.hpp"
#include "packages/packages_commands.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using nlohmann::json;
using namespace std::chrono_literals;

// Adds six packages to the default scenario. download_polls is the check at which the fake NAS
// reports the download as done: with 2, the first check says downloading and the second
// non_installed. outcome picks an ending other than success, and the last id carries quotes and a
// backslash for the encoding test.
fake_dsm::Scenario scenario_with_catalogue() {
    auto scenario = fake_dsm::default_scenario();
    scenario.document["catalogue"] = json::parse(R"([
      {"id": "TextEditor", "dname": "Text Editor", "version": "3.1",
       "_install": {"download_polls": 2}},
      {"id": "Quick", "version": "1", "_install": {"download_polls": 1}},
      {"id": "Stuck", "version": "1", "_install": {"outcome": "never_downloads"}},
      {"id": "Nameless", "version": "1", "_install": {"download_polls": 1, "outcome": "no_filename"}},
      {"id": "Untrusted", "version": "1", "_install": {"download_polls": 1, "outcome": "untrusted"}},
      {"id": "Odd \"Tool\" \\ 1", "version": "1", "_install": {"download_polls": 1}}])");
    return scenario;
}

// Gives each test a freshly started fake NAS and a session logged in before the test body runs.
// The request log that the tests read begins after the login, so its index 0 is step 1 of the
// install.
class InstallPackage : public testing::LoggedInNas {
  protected:
    void SetUp() override {
        start_fake(scenario_with_catalogue());
        log_in("admin", "admin-pass");
    }

    // Waits of 5 ms in place of 3 s keep the tests quick: six checks wait about 30 ms in all. The
    // console function captures this, so it must not be called after the fixture is gone.
    InstallPacing pacing(int most_checks = 40) {
        return {std::chrono::milliseconds(5), most_checks,
                [this](std::string_view line) { lines.emplace_back(line); }};
    }

    InstallRequest request(std::string id, std::string checksum = "") {
        return {std::move(id), "https://packages.example.com/x.spk", "/volume1", 3145728,
                std::move(checksum)};
    }

    CommandResult install(InstallRequest what, int most_checks = 40) {
        return run(install_package(session, activity, std::move(what), pacing(most_checks)));
    }

    // Lists the requests in the order sent, each as api.method. A missing part becomes an empty
    // text, so an odd request shows up in a comparison instead of throwing.
    std::vector<std::string> apis() {
        std::vector<std::string> seen;
        for (const auto& request : dsm->requests())
            seen.push_back(request.param("api").value_or("") + "." +
                           request.param("method").value_or(""));
        return seen;
    }

    // Sends a list request of its own, which adds one entry to the NAS's log. A test that counts
    // requests after calling this has to include it.
    bool installed(const std::string& id) {
        auto list = json(*run(package_list_installed(session)));
        for (const auto& package : list["data"]["packages"])
            if (package["id"] == id)
                return true;
        return false;
    }

    // The install reports its progress here and nas_activity reads it, so both must be given this
    // same slot.
    ActivitySlot activity = make_slot<std::optional<NasActivity>>();
    std::vector<std::string> lines;
};

// Suspends only the calling coroutine, so the others on the same io context go on. The timer lives
// in this coroutine's frame until the wait ends.
boost::asio::awaitable<void> pause(std::chrono::milliseconds delay) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, delay);
    co_await timer.async_wait(boost::asio::use_awaitable);
}

// Step 1 and step 3 both appear under this name, so only their position in the log tells them
// apart.
const std::string start_download = "SYNO.Core.Package.Installation.install";
const std::string check = "SYNO.Core.Package.Installation.Download.check";

TEST_F(InstallPackage, InstallsInThreeStepsWithJsonEncodedValues) {
    auto result = install(request("TextEditor", "0f343b09"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(json(*result)["success"], true);
    EXPECT_TRUE(installed("TextEditor"));

    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 5u); // step 1, two checks, step 3, and the list above
    EXPECT_EQ(apis(), (std::vector<std::string>{start_download, check, check, start_download,
                                                "SYNO.Core.Package.list"}));
    auto step1 = log[0].form;
    // download_params does not set _sid, so it is taken out first. Comparing the whole map then
    // catches a surplus parameter as well as a missing one.
    step1.erase("_sid");
    EXPECT_EQ(step1, (std::map<std::string, std::string>{
                         {"api", "SYNO.Core.Package.Installation"},
                         {"version", "1"},
                         {"method", "install"},
                         {"name", R"("TextEditor")"},
                         {"url", R"("https://packages.example.com/x.spk")"},
                         {"filesize", "3145728"},
                         {"type", "0"},
                         {"blqinst", "false"},
                         {"operation", R"("install")"},
                         {"checksum", R"("0f343b09")"}}));
    // The value comes from the reply to step 1 and is sent with quotes because json_text encodes
    // it; the console line for the taskid shows it without them.
    EXPECT_EQ(log[1].form.at("taskid"), R"("@SYNOPKG_DOWNLOAD_TextEditor")");
    EXPECT_EQ(log[3].form.at("path"), R"("/volume1/@tmp/pkginstall/TextEditor.spk")");
    EXPECT_EQ(log[3].form.at("volume"), R"("/volume1")");
    for (const auto& request : log)
        EXPECT_EQ(request.method, request.param("api") == "SYNO.Core.Package" ? "GET" : "POST");

    // The start, the step 1 reply, the taskid, two checks, the finished download and the step 3
    // result make seven.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "[Orvane] package_install START: id=TextEditor, volume=/volume1, "
                        "url=https://packages.example.com/x.spk, size=3145728, checksum=0f343b09");
    EXPECT_EQ(lines[1], R"([Orvane] Step 1 download result: Object {"data": Object {"taskid": )"
                        R"(String("@SYNOPKG_DOWNLOAD_TextEditor")}, "success": Bool(true)})");
    EXPECT_EQ(lines[2], "[Orvane] Step 1 taskid: @SYNOPKG_DOWNLOAD_TextEditor");
    EXPECT_EQ(lines[3], "[Orvane] Step 2 poll #1: status=downloading");
    EXPECT_EQ(lines[4], "[Orvane] Step 2 poll #2: status=non_installed");
    EXPECT_EQ(lines[5], "[Orvane] Step 2 download complete: "
                        "filename=/volume1/@tmp/pkginstall/TextEditor.spk");
    // rfind from position 0 can match only at the very start, so this tests the prefix and leaves
    // the rest of the reply open.
    EXPECT_EQ(lines[6].rfind("[Orvane] Step 3 install result: Ok(Object {", 0), 0u) << lines[6];
}

TEST_F(InstallPackage, AnEmptyChecksumIsLeftOutAndAnEmptyAddressSentAsTwoQuotes) {
    auto what = request("Quick");
    what.url = "";
    what.size = 0;
    ASSERT_TRUE(install(what));
    auto step1 = dsm->requests().at(0);
    EXPECT_FALSE(step1.has_param("checksum"));
    EXPECT_EQ(step1.param("url"), R"("")");
    EXPECT_EQ(step1.param("filesize"), "0");
    // Step 1, one check and step 3 make the three requests.
    EXPECT_EQ(dsm->requests().size(), 3u) << "one check, after one wait";
}

// Each quote and each backslash of the id gains a backslash on the way out. Finding the package
// under its original id afterwards shows that the NAS decoded the text back to the same value.
TEST_F(InstallPackage, AnIdWithQuotesAndBackslashesStaysOneValue) {
    auto result = install(request(R"(Odd "Tool" \ 1)"));
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(dsm->requests().at(0).param("name"), R"("Odd \"Tool\" \\ 1")");
    EXPECT_TRUE(installed(R"(Odd "Tool" \ 1)"));
}

// The id is missing from the catalogue, so the reply holds an error and no data. taskid_of then
// finds nothing, and the install ends after one request and two lines: the start and the step 1
// reply.
TEST_F(InstallPackage, ARefusedFirstStepFailsWithTheReplyInDebugNotation) {
    auto result = install(request("NotInTheCatalogue"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), R"(Install failed: no taskid returned. Response: Object )"
                              R"({"error": Object {"code": Number(120)}, "success": Bool(false)})");
    EXPECT_EQ(dsm->requests().size(), 1u);
    EXPECT_EQ(lines.size(), 2u);
}

// All six checks answer downloading, so no filename is ever read and step 3 is not sent.
TEST_F(InstallPackage, ADownloadThatNeverEndsStopsAtThePollLimit) {
    auto result = install(request("Stuck"), 6);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Download timed out or failed: no filename returned");
    auto sent = apis();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), check), 6);
    EXPECT_EQ(lines.back(), "[Orvane] Step 2 poll #6: status=downloading");
    EXPECT_FALSE(installed("Stuck"));
}

// Forty waits of 3 s come to 120 s, the two minutes named at package_install's declaration.
// Changing either default makes that figure wrong.
TEST_F(InstallPackage, TheDefaultLimitIsFortyChecksThreeSecondsApart) {
    InstallPacing defaults;
    EXPECT_EQ(defaults.most_checks, 40);
    EXPECT_EQ(defaults.wait_before_check, 3s);
}

// downloaded() goes by the status alone, so this check ends the polling although its filename is
// empty. The install stops there, after step 1 and one check, with the same error text as at the
// poll limit.
TEST_F(InstallPackage, ADownloadDoneWithoutAFileNameFails) {
    auto result = install(request("Nameless"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Download timed out or failed: no filename returned");
    EXPECT_EQ(lines.back(), "[Orvane] Step 2 download complete: filename=");
    EXPECT_EQ(dsm->requests().size(), 2u);
}

TEST_F(InstallPackage, FailedChecksDoNotEndOrShortenThePolling) {
    // The three broken answers use up checks 1 to 3 but do not count towards the package's two
    // download polls. Checks 4 and 5 therefore answer downloading and non_installed, which makes a
    // limit of 5 just enough.
    dsm->add_fault(Fault{.api = "SYNO.Core.Package.Installation.Download",
                         .action = FaultAction::non_json_body,
                         .times = 3});
    auto result = install(request("TextEditor"), 5);
    ASSERT_TRUE(result) << result.error();
    // Three lines come before the polling, so check 1 is at index 3, check 4 at 6 and check 5 at
    // 7.
    EXPECT_EQ(lines[3].rfind("[Orvane] Step 2 poll #1 error: JSON parse error: ", 0), 0u)
        << lines[3];
    EXPECT_EQ(lines[6], "[Orvane] Step 2 poll #4: status=downloading");
    EXPECT_EQ(lines[7], "[Orvane] Step 2 poll #5: status=non_installed");
}

TEST_F(InstallPackage, AnUntrustedPackagesRefusalIsTheAnswer) {
    auto result = install(request("Untrusted"));
    // A refused step 3 is a value holding the NAS's reply, unlike a refused step 1, which becomes
    // an error for want of a taskid.
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(json(*result), json::parse(R"({"error":{"code":289},"success":false})"));
    EXPECT_EQ(lines.back(), R"([Orvane] Step 3 install result: Ok(Object {"error": Object )"
                            R"({"code": Number(289)}, "success": Bool(false)}))");
}

TEST_F(InstallPackage, ALastStepThatCannotBeReadAnswersTheRequestLayersText) {
    std::optional<CommandResult> result;
    // The coroutines reach their captures through the lambda objects, so these stay named locals
    // that live until io.run() returns.
    auto installing = [&]() -> boost::asio::awaitable<void> {
        // TextEditor needs two checks, so at least one 30 ms wait lies between the first check and
        // step 3. The other coroutine looks every 2 ms and has time to set its fault in between.
        auto outcome = co_await install_package(session, activity, request("TextEditor"),
                                                InstallPacing{30ms, 40, pacing().console});
        result.emplace(std::move(outcome));
    };
    // Once the download is being checked, the install requests that follow are answered with a
    // body that is no JSON.
    auto breaking = [&]() -> boost::asio::awaitable<void> {
        // Step 1 uses the same api as step 3, so a fault set before the first check could break
        // step 1 instead. The log is read anew on each round because the install adds to it.
        for (auto sent = apis(); std::find(sent.begin(), sent.end(), check) == sent.end();
             sent = apis())
            co_await pause(2ms);
        dsm->add_fault(
            Fault{.api = "SYNO.Core.Package.Installation", .action = FaultAction::non_json_body});
    };
    boost::asio::co_spawn(io, installing(), boost::asio::detached);
    boost::asio::co_spawn(io, breaking(), boost::asio::detached);
    // An io context that has run out of work stays stopped, and run() would then return at once;
    // restart() clears that state.
    io.restart();
    io.run();
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().rfind("JSON parse error: ", 0), 0u) << result->error();
    EXPECT_EQ(lines.back().rfind(R"([Orvane] Step 3 install result: Err("JSON parse error: )", 0),
              0u)
        << lines.back();
}

// The session is tested before the start line is printed, so even the console stays empty.
TEST_F(InstallPackage, WithoutASessionSendsAndPrintsNothing) {
    auto fresh = make_slot<std::optional<NasSession>>();
    auto result = run(install_package(fresh, activity, request("Quick"), pacing()));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Not connected");
    EXPECT_TRUE(dsm->requests().empty());
    EXPECT_TRUE(lines.empty());
}

// While the install holds the session, another command waits for it and the activity record
// says what holds the NAS; once it ends, the record is empty.
TEST_F(InstallPackage, HoldsTheSessionAndReportsItsProgressMeanwhile) {
    std::optional<CommandResult> installed_result;
    std::optional<CommandResult> listed;
    std::vector<json> seen;
    bool install_done = false;
    auto io_run = [&]() -> boost::asio::awaitable<void> {
        // Two checks with a 40 ms wait before each hold the session for at least 80 ms, so the
        // list request made after 10 ms arrives during the first wait. The console function is
        // empty, so the install must also run without one.
        auto result = co_await install_package(session, activity, request("TextEditor"),
                                               InstallPacing{40ms, 40, {}});
        installed_result.emplace(std::move(result));
        install_done = true;
    };
    auto other = [&]() -> boost::asio::awaitable<void> {
        co_await pause(10ms);
        auto result = co_await docker_list(session);
        listed.emplace(std::move(result));
    };
    // Works only because nas_activity answers while the install holds the session; if it queued
    // for the session, no answer could name the install as holder. The plain bool suffices because
    // one thread runs all three coroutines.
    auto watcher = [&]() -> boost::asio::awaitable<void> {
        while (!install_done) {
            auto answer = co_await nas_activity(session, activity);
            seen.push_back(json(*answer));
            co_await pause(5ms);
        }
        auto last = co_await nas_activity(session, activity);
        seen.push_back(json(*last));
    };
    boost::asio::co_spawn(io, io_run(), boost::asio::detached);
    boost::asio::co_spawn(io, other(), boost::asio::detached);
    boost::asio::co_spawn(io, watcher(), boost::asio::detached);
    io.restart();
    io.run();

    ASSERT_TRUE(installed_result && *installed_result);
    ASSERT_TRUE(listed && *listed);
    EXPECT_EQ(apis().back(), "SYNO.Docker.Container.list") << "the list waited for the install";

    std::set<std::string> stages;
    bool saw_waiting = false;
    for (const auto& answer : seen) {
        // Answers from before the install took the session, or after it let go, have no holder and
        // say nothing about its stages.
        if (answer["holder"].is_null())
            continue;
        EXPECT_EQ(answer["holder"]["command"], "package_install");
        EXPECT_EQ(answer["holder"]["subject"], "TextEditor");
        // The set folds the many answers that show the same stage. A short stage can fall between
        // two looks 5 ms apart, so only downloading is required below.
        stages.insert(answer["holder"]["stage"].get<std::string>());
        saw_waiting = saw_waiting || answer["waiting"] == 1;
        if (answer["holder"]["stage"] == "downloading") {
            // The steps are the 40 checks allowed by the pacing above, not the two that this
            // download needs.
            EXPECT_EQ(answer["holder"]["steps"], 40);
        }
    }
    EXPECT_TRUE(stages.contains("downloading"));
    EXPECT_TRUE(saw_waiting) << "the queued list was counted";
    EXPECT_TRUE(seen.back()["holder"].is_null());
    EXPECT_EQ(seen.back()["waiting"], 0);
}

TEST(ActivityAnswer, DescribesTheHolderOrNone) {
    // The time is passed in, so the elapsed figure is exact: a holder that began at now - 2s gives
    // 2000 ms.
    auto now = std::chrono::steady_clock::now();
    EXPECT_EQ(json(activity_answer(std::nullopt, 0, now)),
              json::parse(R"({"holder":null,"waiting":0})"));
    NasActivity holder{"package_install", "TextEditor", "downloading", 3, 40, 45.5, now - 2s};
    EXPECT_EQ(json(activity_answer(holder, 2, now)), json::parse(R"({"holder":{
        "command":"package_install","subject":"TextEditor","stage":"downloading","step":3,
        "steps":40,"percent":45.5,"elapsed_ms":2000},"waiting":2})"));
}

TEST(DebugNotation, WritesEachKindOnOneLine) {
    struct Case {
        const char* json;
        const char* notation;
    } cases[] = {
        {"null", "Null"},
        {"true", "Bool(true)"},
        {"-3", "Number(-3)"},
        {"1.5", "Number(1.5)"},
        {R"("a\"b\\c\nd\re\tf\u0001")", R"(String("a\"b\\c\nd\re\tf\u{1}"))"},
        {"[]", "Array []"},
        {R"([1,"x"])", R"(Array [Number(1), String("x")])"},
        {R"({"b":1,"a":{}})", R"(Object {"a": Object {}, "b": Number(1)})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(debug_notation(json::parse(c.json)), c.notation) << c.json;
    // A failed result is wrapped in Err with its text quoted and escaped like a String; the step 3
    // console line shows the matching Ok form.
    EXPECT_EQ(debug_notation(Result<json>(Error{"Network error: \"x\""})),
              R"(Err("Network error: \"x\""))");
}

} // namespace
} // namespace orvane
