// The file commands against the fake NAS's file tree: what each sends, that the NAS's reply
// comes back as it came (a refusal included), that bad arguments and a missing session stop a
// command before anything is sent, and that odd names survive the round trip.

#include "files/files_table.hpp"
#include "tests/fake_dsm/file_tree.hpp"
#include "tests/support/logged_in_nas.hpp"
#include "tests/support/temp_folder.hpp"

#include <functional>
#include <map>

namespace orvane {
namespace {

using nlohmann::json;
using Params = std::map<std::string, std::string>;

// The details expected from file_list and file_get_info. Written out here and not taken from the
// module's constant, so a change to that constant fails the test. The shares' list differs by
// having no `type`.
constexpr const char* entry_details = R"(["size","time","type","perm","owner"])";

// Gives each test its own fake NAS with a logged-in session. A test runs a command to its end on
// `io`, then checks the value it gave, the requests the fake recorded, or both.
class FileCommandsTest : public testing::LoggedInNas {
  protected:
    // The login must leave the request log empty: some tests expect an empty log without clearing
    // it first.
    void SetUp() override {
        start_fake();
        log_in("admin", "admin-pass");
    }

    // The save dialog answers `chosen` (none: the user cancels) and remembers what it was
    // asked.
    void dialog_answers(std::optional<std::string> chosen) {
        // Replaces the dialog held so far, so a test can call this again before its next download.
        // `chosen` is captured by value because the lambda stays in the slot after this function
        // has returned.
        testing::hold_value(io, dialog,
                            platform::SaveDialog{[this, chosen](std::string name, auto give) {
                                // Noted before the answer is given, so the name is on record for a
                                // cancelled dialog as well.
                                suggested.push_back(name);
                                give(chosen);
                            }});
    }

    SaveDialogSlot dialog = make_slot<platform::SaveDialog>();
    // Shared by the start and status calls of one test. Its ids begin at 1, so a second download
    // in the same test is number 2.
    FileDownloadsSlot downloads = make_slot<FileDownloads>();
    std::vector<std::string> suggested;

    // What the one request the command sent carried, besides the session id.
    Params sent() {
        auto log = dsm->requests();
        // A second request of any kind fails here, so a test that runs several commands has to
        // clear the log before each.
        EXPECT_EQ(log.size(), 1u);
        // EXPECT_EQ lets the function go on after a failure, so an empty log must be left before
        // log[0] is read.
        if (log.empty())
            return {};
        EXPECT_EQ(log[0].method, "GET");
        EXPECT_EQ(log[0].path, "/webapi/entry.cgi");
        // The parameters belong in the query; an empty form shows that none went into a body.
        EXPECT_TRUE(log[0].form.empty());
        // A map makes the comparison independent of the order in which the parameters were sent.
        Params params(log[0].query.begin(), log[0].query.end());
        // Checks that the session id was sent and takes it out in one step, which leaves the
        // command's own parameters to compare.
        EXPECT_EQ(params.erase("_sid"), 1u);
        return params;
    }

    // Unwraps a result that should be a success. An error marks the test as failed, with its text,
    // and gives a null value so that the caller can go on. A refusal by the NAS passes, since it
    // is a value too.
    json value(CommandResult result) {
        EXPECT_TRUE(result) << result.error();
        return result ? json(*result) : json();
    }

    // Follows a started task to its end, as the screen does.
    json follow(const std::string& api, const json& started) {
        EXPECT_TRUE(started["success"].get<bool>()) << started.dump();
        auto taskid = started["data"]["taskid"].get<std::string>();
        // The limit makes a task that never ends fail the test instead of hanging it. There is no
        // pause between the checks, so the fake has to finish a task within ten status requests.
        for (int check = 0; check < 10; ++check) {
            auto status = value(run(file_task_status(session, {api, taskid})));
            // `success` has to be read first: the reply for a failed task has an `error` and no
            // `data`, so asking it for `finished` would throw. Both outcomes end the loop, and the
            // caller tells them apart.
            if (!status["success"].get<bool>() || status["data"]["finished"].get<bool>())
                return status;
        }
        ADD_FAILURE() << "the task never finished";
        return {};
    }
};

using Command = std::function<boost::asio::awaitable<CommandResult>(SessionSlot)>;

// One row of the table below. `command` gets the session only when it is called, so no coroutine
// exists while the rows are built; `label` names the row in a failure.
struct Case {
    const char* label;
    Command command;
    Params params;
};

// Compares the whole query, apart from the session id, with the expected map, so an extra
// parameter fails a row just as a missing or changed one does.
TEST_F(FileCommandsTest, EachCommandSendsItsParameters) {
    const Case cases[] = {
        {"shares",
         [](auto s) { return file_list_shares(s); },
         {{"api", "SYNO.FileStation.List"},
          {"version", "2"},
          {"method", "list_share"},
          {"additional", R"(["size","time","perm","owner"])"}}},
        {"list, defaults",
         [](auto s) { return file_list(s, {"/home"}); },
         {{"api", "SYNO.FileStation.List"},
          {"version", "2"},
          {"method", "list"},
          {"folder_path", "/home"},
          {"offset", "0"},
          {"limit", "200"},
          {"sort_by", "name"},
          {"sort_direction", "asc"},
          {"additional", entry_details}}},
        {"list, all given",
         [](auto s) {
             // 4294967295 is the largest offset a u32 holds; a signed conversion on the way would
             // send -1 instead.
             return file_list(s, {"/big/many", 4294967295u, 500, "size", "desc"});
         },
         {{"api", "SYNO.FileStation.List"},
          {"version", "2"},
          {"method", "list"},
          {"folder_path", "/big/many"},
          {"offset", "4294967295"},
          {"limit", "500"},
          {"sort_by", "size"},
          {"sort_direction", "desc"},
          {"additional", entry_details}}},
        {"info",
         [](auto s) {
             // Both paths travel in one `path` parameter as a JSON array. The expected text is the
             // decoded one, so the space stands as it is.
             return file_get_info(s, {"/home", "/video/Holiday 2024.mkv"});
         },
         {{"api", "SYNO.FileStation.List"},
          {"version", "2"},
          {"method", "getinfo"},
          {"path", R"(["/home","/video/Holiday 2024.mkv"])"},
          {"additional", entry_details}}},
        {"create folder",
         [](auto s) {
             // The spaces around the name must arrive, since nothing on the way may trim it.
             return file_create_folder(s, {"/home", " New "});
         },
         {{"api", "SYNO.FileStation.CreateFolder"},
          {"version", "2"},
          {"method", "create"},
          {"folder_path", "/home"},
          {"name", " New "}}},
        {"rename",
         [](auto s) {
             // `#` starts the fragment of a URL, so without encoding the path would be cut off
             // after "/home/Documents/". Unlike getinfo, rename sends its path as plain text and
             // not as an array.
             return file_rename(s, {"/home/Documents/#tags.md", "tags.md"});
         },
         {{"api", "SYNO.FileStation.Rename"},
          {"version", "2"},
          {"method", "rename"},
          {"path", "/home/Documents/#tags.md"},
          {"name", "tags.md"}}},
        {"delete, none",
         [](auto s) { return file_delete(s, {{}}); },
         {{"api", "SYNO.FileStation.Delete"},
          {"version", "2"},
          {"method", "start"},
          {"path", "[]"}}},
        {"copy, overwrite absent",
         [](auto s) {
             // The empty braces leave `overwrite` absent, which is still sent, as an explicit
             // "false".
             return file_copy_move(s, {{"/home/Keep"}, "/video", {}, false});
         },
         {{"api", "SYNO.FileStation.CopyMove"},
          {"version", "3"},
          {"method", "start"},
          {"path", R"(["/home/Keep"])"},
          {"dest_folder_path", "/video"},
          {"overwrite", "false"},
          {"remove_src", "false"}}},
        {"move, overwrite",
         [](auto s) {
             // The API and method are those of the copy above; what makes this a move is
             // `remove_src` alone.
             return file_copy_move(s, {{"/a", "/b"}, "/video", true, true});
         },
         {{"api", "SYNO.FileStation.CopyMove"},
          {"version", "3"},
          {"method", "start"},
          {"path", R"(["/a","/b"])"},
          {"dest_folder_path", "/video"},
          {"overwrite", "true"},
          {"remove_src", "true"}}},
        {"compress",
         [](auto s) {
             // A single source is still sent as an array, while the target is one plain path.
             return file_compress(s, {{"/home/Documents"}, "/home/docs.zip"});
         },
         {{"api", "SYNO.FileStation.Compress"},
          {"version", "3"},
          {"method", "start"},
          {"path", R"(["/home/Documents"])"},
          {"dest_file_path", "/home/docs.zip"}}},
        {"share link",
         [](auto s) { return file_share_link(s, "/video/Series"); },
         {{"api", "SYNO.FileStation.Sharing"},
          {"version", "3"},
          {"method", "create"},
          {"path", "/video/Series"}}},
        {"task status",
         [](auto s) {
             // The request names no version. It is looked up by the API: 3 for CopyMove here, 2
             // for Delete in the next row.
             return file_task_status(s, {"SYNO.FileStation.CopyMove", "FileStation_7"});
         },
         {{"api", "SYNO.FileStation.CopyMove"},
          {"version", "3"},
          {"method", "status"},
          {"taskid", "FileStation_7"}}},
        {"task stop",
         [](auto s) {
             return file_task_stop(s, {"SYNO.FileStation.Delete", "FileStation_7"});
         },
         {{"api", "SYNO.FileStation.Delete"},
          {"version", "2"},
          {"method", "stop"},
          {"taskid", "FileStation_7"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // sent() expects a single request, so the row before must not leave its own in the log.
        dsm->clear_requests();
        auto result = run(c.command(session));
        ASSERT_TRUE(result) << result.error();
        // Only the presence of `success` is checked, not its value: this test is about what is
        // sent, and a refusal, say for a task id that was never started, is a full reply too.
        EXPECT_TRUE(json(*result).contains("success"));
        EXPECT_EQ(sent(), c.params);
    }
}

TEST_F(FileCommandsTest, TheNasRepliesComeBackAsTheyCame) {
    auto shares = value(run(file_list_shares(session)));
    EXPECT_EQ(shares["data"]["total"], 4);
    EXPECT_EQ(shares["data"]["shares"][0]["path"], "/big");
    EXPECT_TRUE(shares["data"]["shares"][0]["additional"].contains("owner"));
    // `type` is not among the details asked for shares, so finding it here would mean that the
    // list for folder entries was sent.
    EXPECT_FALSE(shares["data"]["shares"][0]["additional"].contains("type"));

    // A folder of 10,000 entries: the first 200 by name unless more are asked for, and its
    // whole count beside them.
    auto page = value(run(file_list(session, {"/big/many"})));
    EXPECT_EQ(page["data"]["total"], 10000);
    ASSERT_EQ(page["data"]["files"].size(), 200u);
    EXPECT_EQ(page["data"]["files"][0]["name"], "item 00001.txt");
    EXPECT_EQ(page["data"]["files"][0]["additional"]["size"], 64);
    auto last = value(run(file_list(session, {"/big/many", 9990, 500, "name", "desc"})));
    // From offset 9990, 10 of the 10,000 entries are left, well under the limit of 500. The order
    // is descending, so the last of the ten, at index 9, is the first by name.
    ASSERT_EQ(last["data"]["files"].size(), 10u);
    EXPECT_EQ(last["data"]["files"][9]["name"], "item 00001.txt");

    auto info = value(run(file_get_info(session, {"/video/Holiday 2024.mkv", "/nothing"})));
    EXPECT_EQ(info["data"]["files"][0]["additional"]["type"], "MKV");
    // A path that does not exist leaves the rest of the reply intact: it keeps its place in the
    // list and has a `code` of its own.
    EXPECT_EQ(info["data"]["files"][1]["code"], 408);

    // A refusal by the NAS is the command's value, never an error and never a success.
    auto refused = run(file_list(session, {"/no such folder"}));
    ASSERT_TRUE(refused) << refused.error();
    // The whole object is compared, so nothing may be added to the NAS's reply or dropped from it.
    EXPECT_EQ(json(*refused), json::parse(R"({"error":{"code":408},"success":false})"));
    // The empty braces leave offset, limit and direction absent, so the defaults apply there and
    // only the sort key is unusual.
    auto bad_sort = value(run(file_list(session, {"/home", {}, {}, "colour", {}})));
    EXPECT_EQ(bad_sort["error"]["code"], 120);
    auto taken = value(run(file_create_folder(session, {"/home", "Documents"})));
    EXPECT_FALSE(taken["success"].get<bool>());
    // The code for the taken name sits in a nested list, which has to come through together with
    // the outer error.
    EXPECT_EQ(taken["error"]["errors"][0]["code"], 414);

    auto link = value(run(file_share_link(session, "/video/Series")));
    EXPECT_TRUE(link["data"]["links"][0]["url"].get<std::string>().starts_with("http://"));
}

// The steps depend on their order: the first copy creates the folder that makes the second one
// fail, and the later delete removes that same folder.
TEST_F(FileCommandsTest, TasksAreFollowedToTheirEndOrTheirFailure) {
    auto copied =
        follow("SYNO.FileStation.CopyMove",
               value(run(file_copy_move(session, {{"/home/Documents"}, "/video", {}, false}))));
    EXPECT_TRUE(copied["success"].get<bool>()) << copied.dump();
    // The listing shows that the copied folder is really in the fake's tree, which the task's
    // status alone would not.
    EXPECT_EQ(value(run(file_list(session, {"/video/Documents"})))["data"]["total"], 4);

    // The same copy again finds its target there: the failure names the path.
    auto again =
        follow("SYNO.FileStation.CopyMove",
               value(run(file_copy_move(session, {{"/home/Documents"}, "/video", {}, false}))));
    // The start of this copy was accepted; the failure came only with the status, where follow()
    // stopped because `success` was false.
    EXPECT_EQ(again, json::parse(R"({"error":{"code":1000,"errors":[{"code":414,
                                    "path":"/video/Documents"}]},"success":false})"));

    auto locked =
        follow("SYNO.FileStation.Delete", value(run(file_delete(session, {{"/home/Keep"}}))));
    EXPECT_EQ(locked["error"]["code"], 900);
    EXPECT_EQ(locked["error"]["errors"][0]["code"], 407);
    // The failed delete must leave the folder in place. The entry is checked for `isdir` because
    // getinfo also gives an entry, holding a `code`, for a path that is gone.
    EXPECT_TRUE(
        value(run(file_get_info(session, {"/home/Keep"})))["data"]["files"][0].contains("isdir"));

    auto deleted =
        follow("SYNO.FileStation.Delete", value(run(file_delete(session, {{"/video/Documents"}}))));
    EXPECT_TRUE(deleted["data"]["finished"].get<bool>());
    // 408 is the code that a folder which never existed gets as well, so the delete left nothing
    // to list.
    EXPECT_EQ(value(run(file_list(session, {"/video/Documents"})))["error"]["code"], 408);

    auto packed = follow("SYNO.FileStation.Compress",
                         value(run(file_compress(session, {{"/music"}, "/home/music.zip"}))));
    EXPECT_TRUE(packed["data"]["finished"].get<bool>());

    // The API is one that runs tasks, so the command's own check passes and the request is sent.
    // The unknown id is refused by the NAS, and that arrives as a value.
    auto unknown = value(run(file_task_status(session, {"SYNO.FileStation.Delete", "nope"})));
    EXPECT_EQ(unknown["error"]["code"], 599);
}

TEST_F(FileCommandsTest, OddNamesRoundTrip) {
    // Each name holds something that URL encoding has to protect: a space and `+` can be taken for
    // each other, `&` would end the parameter, `#` would end the query, and é is outside ASCII.
    // The last name combines them and has a space at each end.
    for (const std::string name : {"a b", "a+b", "R&B", "été", "#1", " +&é# "}) {
        SCOPED_TRACE(name);
        auto made = value(run(file_create_folder(session, {"/home", name})));
        ASSERT_TRUE(made["success"].get<bool>()) << made.dump();
        // The path is the fake's own account of what it created, so a name changed on the way
        // would show here.
        EXPECT_EQ(made["data"]["folders"][0]["path"], "/home/" + name);
        auto listed = value(run(file_list(session, {"/home/" + name})));
        EXPECT_TRUE(listed["success"].get<bool>()) << listed.dump();
        auto renamed = value(run(file_rename(session, {"/home/" + name, name + "2"})));
        EXPECT_EQ(renamed["data"]["files"][0]["path"], "/home/" + name + "2");
        // Rename sent the path as plain text, while getinfo and delete send it inside a JSON
        // array, so the name passes through both forms.
        auto info = value(run(file_get_info(session, {"/home/" + name + "2"})));
        EXPECT_EQ(info["data"]["files"][0]["name"], name + "2");
        // Removes the folder again, so each name starts from the same tree.
        auto removed = follow("SYNO.FileStation.Delete",
                              value(run(file_delete(session, {{"/home/" + name + "2"}}))));
        EXPECT_TRUE(removed["success"].get<bool>()) << removed.dump();
    }
}

// The rows of the module's table, called the way the page calls them.
CommandResult call(boost::asio::io_context& io, SessionSlot session, std::string_view name,
                   std::string_view args) {
    for (const auto& entry : files_commands) {
        if (entry.name != name)
            continue;
        CommandArguments arguments(name, args, PayloadForm::json);
        // Only the session is the fixture's. The dialog and download slots are made for this one
        // call, so an answer set with dialog_answers has no effect here.
        SharedState state(session, make_slot<platform::SaveDialog>(), make_slot<FileDownloads>());
        // The coroutine is run to its end here, while `arguments` and `state` still exist.
        return testing::run_task(io, entry.run_async(entry.argument_keys(), arguments, state));
    }
    // A misspelled name fails the test even where the caller expects an error.
    ADD_FAILURE() << "no command " << name;
    return Error{"no such command"};
}

TEST_F(FileCommandsTest, BadArgumentsAreRefusedBeforeAnythingIsSent) {
    // Each row pairs a call (command and JSON text) with its refusal (argument key and reason).
    // The numbers sit just outside u32: -1 is one below the range and 4294967296 one above it. 1.5
    // and "200" show that nothing is rounded or converted.
    const std::pair<const char*, const char*> refusals[][2] = {
        {{"file_list", R"({"request":{"folder_path":"/a","limit":-1}})"},
         {"request", "invalid value: integer `-1`, expected u32"}},
        {{"file_list", R"({"request":{"folder_path":"/a","limit":4294967296}})"},
         {"request", "invalid value: integer `4294967296`, expected u32"}},
        {{"file_list", R"({"request":{"folder_path":"/a","limit":"200"}})"},
         {"request", "invalid type: string \"200\", expected u32"}},
        {{"file_list", R"({"request":{"folder_path":"/a","offset":1.5}})"},
         {"request", "invalid type: floating point `1.5`, expected u32"}},
        {{"file_list", R"({"request":{}})"}, {"request", "missing field `folder_path`"}},
        {{"file_list", R"({"request":"/home"})"},
         {"request", "invalid type: string \"/home\", expected struct FileListRequest"}},
        {{"file_list", R"({})"}, {"request", "command file_list missing required key request"}},
        {{"file_create_folder", R"({"request":{"folder_path":"/a"}})"},
         {"request", "missing field `name`"}},
        {{"file_rename", R"({"request":{"path":"/a","name":7}})"},
         {"request", "invalid type: integer `7`, expected a string"}},
        {{"file_rename", R"({"request":null})"},
         {"request", "invalid type: null, expected struct FileRenameRequest"}},
        {{"file_delete", R"({"request":{"paths":"/a"}})"},
         {"request", "invalid type: string \"/a\", expected a sequence"}},
        {{"file_copy_move", R"({"request":{"paths":["/a"],"dest_folder":"/b"}})"},
         {"request", "missing field `remove_src`"}},
        {{"file_copy_move", R"({"request":{"paths":["/a"],"dest_folder":"/b","remove_src":null}})"},
         {"request", "invalid type: null, expected a boolean"}},
        {{"file_compress", R"({"request":{"paths":["/a"]}})"},
         {"request", "missing field `dest_file_path`"}},
        {{"file_get_info", R"({"paths":["/a",1]})"},
         {"paths", "invalid type: integer `1`, expected a string"}},
        {{"file_share_link", R"({"path":["/a"]})"},
         {"path", "invalid type: sequence, expected a string"}},
        {{"file_download_url", R"({})"},
         {"path", "command file_download_url missing required key path"}},
        {{"file_task_status", R"({"request":{"api":"SYNO.FileStation.Delete"}})"},
         {"request", "missing field `taskid`"}},
    };
    for (const auto& [call_of, refusal] : refusals) {
        auto [name, args] = call_of;
        auto [key, reason] = refusal;
        auto result = call(io, session, name, args);
        ASSERT_FALSE(result) << name << " " << args;
        // The first row, for example, must give: invalid args `request` for command `file_list`:
        // invalid value: integer `-1`, expected u32.
        EXPECT_EQ(result.error(),
                  std::string("invalid args `") + key + "` for command `" + name + "`: " + reason);
    }
    // A task command works only on the APIs that run file tasks.
    auto other = call(io, session, "file_task_status",
                      R"({"request":{"api":"SYNO.Core.User","taskid":"x"}})");
    // These arguments can be read, so the refusal comes from the command itself and lacks the
    // "invalid args" opening.
    ASSERT_FALSE(other);
    EXPECT_EQ(other.error(), "Not an API of file tasks: SYNO.Core.User");
    // One check covers every call above: the log is not cleared in between, so a request from any
    // of them would still be there.
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(FileCommandsTest, LenientArgumentsAreTakenAsTheyCome) {
    // Unknown keys are passed over, null in an optional field counts as absent, and empty or
    // repeated paths are accepted. "Limit" with a capital letter is an unknown key, so its -5 is
    // not held against the range of `limit`.
    const std::pair<const char*, const char*> accepted[] = {
        {"file_list", R"({"request":{"folder_path":"/home","page":3,"Limit":-5,"offset":null}})"},
        {"file_copy_move",
         R"({"request":{"paths":[],"dest_folder":"/b","overwrite":null,"remove_src":false}})"},
        {"file_delete", R"({"request":{"paths":["/x","/x"],"recursive":true}})"},
        {"file_get_info", R"({"paths":[]})"},
    };
    for (const auto& [name, args] : accepted) {
        dsm->clear_requests();
        auto result = call(io, session, name, args);
        ASSERT_TRUE(result) << name << " " << args << ": " << result.error();
        // One request shows that the call got past its arguments and reached the NAS; what the NAS
        // made of it is not checked.
        EXPECT_EQ(dsm->requests().size(), 1u) << name;
    }
}

TEST_F(FileCommandsTest, TheDownloadAddressSendsNothing) {
    auto address = value(run(file_download_url(session, "/video/Holiday 2024.mkv")));
    auto port = std::to_string(dsm->ports().http);
    // The comparison stops at `_sid=`, as the session id follows there. In the path, each slash
    // becomes %2F and the space %20, not `+`.
    EXPECT_TRUE(address.get<std::string>().starts_with(
        "http://127.0.0.1:" + port +
        "/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2&method=download"
        "&path=%2Fvideo%2FHoliday%202024.mkv&_sid="));
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(FileCommandsTest, WithoutASessionNothingIsSent) {
    // The slot itself stays and can still be locked; it just holds no session, which is the state
    // the commands have to notice.
    testing::hold_value(io, session, std::optional<NasSession>());
    // Walking the table brings a new command into this test as soon as it has a row.
    for (const auto& entry : files_commands) {
        // This program's own downloads are known without a NAS.
        if (entry.name == "file_download_status" || entry.name == "file_download_cancel")
            continue;
        // The example arguments must pass the reader and the check for task APIs, or the error
        // would be about them and not about the session.
        auto result = call(io, session, entry.name, entry.example_arguments());
        ASSERT_FALSE(result) << entry.name;
        EXPECT_EQ(result.error(), "Not connected") << entry.name;
    }
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(FileCommandsTest, ANetworkFailureIsTheRequestLayersText) {
    dsm->add_fault({.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::close_at_once});
    auto result = run(file_list_shares(session));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Network error: ")) << result.error();
    // Removes the first fault, so that the next request meets only the second one.
    dsm->clear_faults();
    // Here a reply does arrive, but it is a web page and not JSON. That is an error, unlike a
    // refusal by the NAS, which can be parsed and is a value.
    dsm->add_fault({.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::html_502});
    auto parsed = run(file_delete(session, {{"/home"}}));
    ASSERT_FALSE(parsed);
    EXPECT_TRUE(parsed.error().starts_with("JSON parse error: ")) << parsed.error();
}

TEST_F(FileCommandsTest, ADownloadIsSavedToTheChosenFile) {
    testing::TempFolder folder;
    auto file = (folder.path() / "Holiday.mkv").string();
    dialog_answers(file);
    // The command answers at once; the test's run goes on until the download has ended too.
    auto started = value(run(file_download_save(session, dialog, downloads,
                                                {"/video/Holiday 2024.mkv", "Holiday 2024.mkv"})));
    EXPECT_EQ(suggested, std::vector<std::string>{"Holiday 2024.mkv"});
    EXPECT_EQ(started, json({{"file", file}, {"id", 1}}));
    auto status = value(run(file_download_status(downloads, 1)));
    // 3145728 is 3 x 1024 x 1024 bytes; `received` has reached `total`, and `error` is there as
    // null, not left out.
    EXPECT_EQ(status, json({{"error", nullptr},
                            {"file", file},
                            {"received", 3145728},
                            {"state", "done"},
                            {"total", 3145728}}));
    // Compared inside EXPECT_TRUE, so a difference does not print two contents of 3 MiB each.
    EXPECT_TRUE(testing::read_bytes(file) ==
                fake_dsm::generated_content("/video/Holiday 2024.mkv", 3145728));

    // A path the NAS cannot give: its refusal is the download's failure, and no file is left.
    auto missing = (folder.path() / "missing.txt").string();
    dialog_answers(missing);
    // The start succeeds, since a file was chosen. The refusal shows only in the status of this
    // second download, number 2.
    value(run(file_download_save(session, dialog, downloads, {"/home/none.txt", "none.txt"})));
    auto failed = value(run(file_download_status(downloads, 2)));
    EXPECT_EQ(failed["state"], "failed");
    EXPECT_EQ(failed["error"], "The NAS refused the download (error 408)");
    EXPECT_FALSE(std::filesystem::exists(missing));
    // The target's name with ".part" added is checked too, so a failed download may not leave a
    // partial file beside it.
    EXPECT_FALSE(std::filesystem::exists(missing + ".part"));
}

TEST_F(FileCommandsTest, ACancelledDialogStartsNothing) {
    dialog_answers(std::nullopt);
    dsm->clear_requests();
    auto answer = value(run(file_download_save(session, dialog, downloads, {"/video/x", "x"})));
    // Cancelling is an ordinary outcome: the answer is null and not an error.
    EXPECT_TRUE(answer.is_null());
    EXPECT_TRUE(dsm->requests().empty());
    // The cancelled dialog used up no id, so download 1 does not exist for either the status or
    // the cancel command.
    auto status = run(file_download_status(downloads, 1));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), "No download 1");
    EXPECT_EQ(run(file_download_cancel(downloads, 1)).error(), "No download 1");
    // Only an absolute file is written to.
    dialog_answers("relative.bin");
    // The dialog now gives a file, so the command gets past the cancel case and refuses the name
    // itself with an error.
    auto relative = run(file_download_save(session, dialog, downloads, {"/video/x", "x"}));
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error(), "Not an absolute file: relative.bin");
}

} // namespace
} // namespace orvane
