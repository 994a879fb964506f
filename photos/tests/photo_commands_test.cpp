// The photo commands against the fake NAS: what each sends in either space, that the NAS's
// answer comes back as it came (a refusal included), and that bad arguments and a missing
// session stop a command before anything is sent.

#include "photos/photos_table.hpp"
#include "tests/fake_dsm/photo_files.hpp"
#include "tests/support/logged_in_nas.hpp"
#include "tests/support/temp_folder.hpp"

#include <filesystem>
#include <functional>
#include <map>

namespace orvane {
namespace {

using nlohmann::json;
using Params = std::map<std::string, std::string>;

// Two items and an album in alice's personal space, one item in the shared space.
constexpr const char* library = R"({
  "accounts": [{"name": "alice", "password": "alice-pass"}],
  "photos": {
    "personal": {"alice": {"items": [{"id": 12, "filename": "A.JPG", "time": 1700000200},
                                     {"id": 34, "filename": "B.JPG", "time": 1700000100}],
                           "albums": [{"id": 27, "name": "Trip", "items": [12]}]}},
    "shared": {"items": [{"id": 56, "filename": "TEAM.JPG", "time": 1650000000}],
               "albums": [{"id": 15, "name": "Team", "items": [56]}]}
  }
})";

// The details asked for by listings and searches, a different set from that of photo_get_info.
// This is a separate copy of the text, so a change in what the commands send fails the comparison.
constexpr const char* item_details =
    R"(["thumbnail","resolution","orientation","video_convert","video_meta"])";

// Gives each test a fake NAS with the library above and a session logged in as alice. GoogleTest
// builds a new fixture per test, so download ids start at 1 again and nothing saved or suggested
// carries over.
class PhotoCommandsTest : public testing::LoggedInNas {
  protected:
    // The order matters: the fake must be running before the login. A failed ASSERT here also
    // keeps the test body from running.
    void SetUp() override {
        auto scenario = fake_dsm::parse_scenario(json::parse(library));
        ASSERT_TRUE(scenario) << scenario.error();
        photos = fake_dsm::PhotoLibrary::from_scenario(*scenario);
        start_fake(*scenario);
        log_in("alice", "alice-pass");
    }

    // The save dialog answers `chosen` (none: the user cancels) and remembers what it was
    // asked.
    void dialog_answers(std::optional<std::string> chosen) {
        // Replaces whatever the slot held, so a test may call this again to change the answer. The
        // chosen path is captured by value because the dialog runs after this function has
        // returned.
        testing::hold_value(io, dialog,
                            platform::SaveDialog{[this, chosen](std::string name, auto give) {
                                suggested.push_back(name);
                                give(chosen);
                            }});
    }

    // What the fake serves for a download of the item.
    std::string original_of(fake_dsm::PhotoSpaceKind kind, std::int64_t id) {
        const auto* item = photos.space(kind, "alice").find_item(id);
        EXPECT_NE(item, nullptr) << id;
        // A failed EXPECT does not stop the test, so a missing item has to be handled here; the
        // empty string then stands for its bytes.
        return item ? fake_dsm::item_original(*item) : std::string();
    }

    // Unwraps an answer. An error is recorded as a test failure and becomes JSON null, which on
    // its own is also the proper answer of a cancelled save.
    json value(CommandResult result) {
        EXPECT_TRUE(result) << result.error();
        return result ? json(*result) : json();
    }

    // Built from the same scenario as the fake, so expected bytes can be worked out without asking
    // it over HTTP.
    fake_dsm::PhotoLibrary photos;
    SaveDialogSlot dialog = make_slot<platform::SaveDialog>();
    FileDownloadsSlot downloads = make_slot<FileDownloads>();
    // Grows with every dialog call. Tests that compare it after several saves clear it in between.
    std::vector<std::string> suggested;

    // What the one request the command sent carried, besides the session id.
    Params sent() {
        auto log = dsm->requests();
        // The count covers everything since the log was last cleared, so callers that send
        // repeatedly clear it before each command.
        EXPECT_EQ(log.size(), 1u);
        if (log.empty())
            return {};
        EXPECT_EQ(log[0].method, "POST");
        EXPECT_EQ(log[0].path, "/webapi/entry.cgi");
        EXPECT_TRUE(log[0].query.empty());
        // Copying into a map makes the comparison independent of the order of the form fields.
        Params params(log[0].form.begin(), log[0].form.end());
        // Erasing both proves that the session id was sent and takes it out, so the expected maps
        // need not know its value.
        EXPECT_EQ(params.erase("_sid"), 1u);
        return params;
    }
};

using Command = std::function<boost::asio::awaitable<CommandResult>(SessionSlot)>;

// The command is kept as a function of the session, so building the table starts nothing; each
// coroutine is made when its row is run.
struct Case {
    const char* label;
    Command command;
    Params params;
};

TEST_F(PhotoCommandsTest, EachCommandSendsItsParametersInEitherSpace) {
    // The whole parameter map is compared, so a surplus parameter fails a row just as a missing or
    // wrong one does.
    const Case cases[] = {
        {"list, defaults",
         [](auto s) { return photo_list(s, {}); },
         {{"api", "SYNO.Foto.Browse.Item"},
          {"version", "1"},
          {"method", "list"},
          {"offset", "0"},
          {"limit", "100"},
          {"sort_by", "takentime"},
          {"sort_direction", "desc"},
          {"additional", item_details}}},
        {"list, shared album",
         [](auto s) {
             // By position: offset 1, limit 72, shared space, album 15.
             return photo_list(s, {1, 72, true, 15});
         },
         {{"api", "SYNO.FotoTeam.Browse.Item"},
          {"version", "1"},
          {"method", "list"},
          {"offset", "1"},
          {"limit", "72"},
          {"sort_by", "takentime"},
          {"sort_direction", "desc"},
          {"additional", item_details},
          {"album_id", "15"}}},
        {"list, album 0 and a passphrase",
         [](auto s) {
             // Edge values: the highest 32-bit offset, and zeros for limit and album that must be
             // sent as given, not taken as unset.
             return photo_list(s, {4294967295u, 0, false, 0, "p w"});
         },
         {{"api", "SYNO.Foto.Browse.Item"},
          {"version", "1"},
          {"method", "list"},
          {"offset", "4294967295"},
          {"limit", "0"},
          {"sort_by", "takentime"},
          {"sort_direction", "desc"},
          {"additional", item_details},
          {"album_id", "0"},
          {"passphrase", "<secret>"}}}, // the fake's log keeps passphrases as digests
        {"count",
         [](auto s) { return photo_count(s, std::nullopt); },
         {{"api", "SYNO.Foto.Browse.Item"}, {"version", "1"}, {"method", "count"}}},
        {"count, shared",
         [](auto s) { return photo_count(s, true); },
         {{"api", "SYNO.FotoTeam.Browse.Item"}, {"version", "1"}, {"method", "count"}}},
        {"search, blanks kept",
         [](auto s) {
             // The empty braces leave the offset unset, so "0" is expected. Unlike album names,
             // the keyword is not trimmed.
             return photo_search(s, {" lake ", {}, 72, true});
         },
         {{"api", "SYNO.FotoTeam.Search.Filter"},
          {"version", "2"},
          {"method", "list"},
          {"keyword", " lake "},
          {"offset", "0"},
          {"limit", "72"},
          {"additional", item_details}}},
        {"search, empty",
         [](auto s) {
             return photo_search(s, {"", {}, {}, {}});
         },
         {{"api", "SYNO.Foto.Search.Filter"},
          {"version", "2"},
          {"method", "list"},
          {"keyword", ""},
          {"offset", "0"},
          {"limit", "100"},
          {"additional", item_details}}},
        {"albums, shared",
         [](auto s) {
             return photo_list_albums(s, {0, 500, true});
         },
         {{"api", "SYNO.FotoTeam.Browse.NormalAlbum"},
          {"version", "1"},
          {"method", "list"},
          {"offset", "0"},
          {"limit", "500"}}},
        {"create album, trimmed",
         [](auto s) { return photo_create_album(s, "\t Trip\xC2\xA0to  Porto\xE3\x80\x80\n"); },
         {{"api", "SYNO.Foto.Browse.NormalAlbum"},
          {"version", "1"},
          {"method", "create"},
          {"name", "Trip\xC2\xA0to  Porto"}}},
        {"rename album",
         [](auto s) {
             // Renaming sends the album id as an array, "[27]", while adding and removing items
             // send it as a bare 27.
             return photo_rename_album(s, {27, " Summer "});
         },
         {{"api", "SYNO.Foto.Browse.NormalAlbum"},
          {"version", "1"},
          {"method", "set"},
          {"id", "[27]"},
          {"name", "Summer"}}},
        {"delete album",
         [](auto s) { return photo_delete_album(s, -1); },
         {{"api", "SYNO.Foto.Browse.NormalAlbum"},
          {"version", "1"},
          {"method", "delete"},
          {"id", "[-1]"}}},
        {"add to album",
         [](auto s) {
             // The repeated 34 must reach the NAS as it is; the command does not remove
             // duplicates.
             return photo_add_to_album(s, {27, {12, 34, 34}});
         },
         {{"api", "SYNO.Foto.Browse.NormalAlbum"},
          {"version", "1"},
          {"method", "add_item"},
          {"id", "27"},
          {"item", "[12,34,34]"}}},
        {"remove from album, none",
         [](auto s) {
             // An empty list still makes a request, with "[]" as its items.
             return photo_remove_from_album(s, {27, {}});
         },
         {{"api", "SYNO.Foto.Browse.NormalAlbum"},
          {"version", "1"},
          {"method", "remove_item"},
          {"id", "27"},
          {"item", "[]"}}},
        {"delete items, shared",
         [](auto s) {
             return photo_delete_items(s, {{56}, true});
         },
         {{"api", "SYNO.FotoTeam.Browse.Item"},
          {"version", "1"},
          {"method", "delete"},
          {"id", "[56]"}}},
        {"details",
         [](auto s) {
             return photo_get_info(s, {{12, 34}, {}});
         },
         {{"api", "SYNO.Foto.Browse.Item"},
          {"version", "1"},
          {"method", "get"},
          {"id", "[12,34]"},
          {"additional",
           R"(["thumbnail","resolution","orientation","exif","video_meta","tag","description"])"}}},
        {"rating clamped",
         [](auto s) {
             // 9 fits the 8-bit member but lies above the highest rating, so it goes out as 5.
             return photo_set_rating(s, {12, 9, {}});
         },
         {{"api", "SYNO.Foto.Browse.Item"},
          {"version", "1"},
          {"method", "set"},
          {"id", "[12]"},
          {"rating", "5"}}},
        {"rating 0, shared",
         [](auto s) {
             // A rating of 0 is a value of its own and must not be dropped from the request.
             return photo_set_rating(s, {56, 0, true});
         },
         {{"api", "SYNO.FotoTeam.Browse.Item"},
          {"version", "1"},
          {"method", "set"},
          {"id", "[56]"},
          {"rating", "0"}}},
        {"share",
         [](auto s) {
             return photo_share_link(s, {{12, 34}, false});
         },
         {{"api", "SYNO.Foto.Sharing.Passphrase"},
          {"version", "1"},
          {"method", "set"},
          {"item_id", "[12,34]"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, the requests of earlier rows would break the count of one in sent().
        dsm->clear_requests();
        auto result = run(c.command(session));
        ASSERT_TRUE(result) << result.error();
        // Only the presence of the key is checked, not its value: the row with limit 0 is refused
        // by the fake, yet what it sent is still right.
        EXPECT_TRUE(json(*result).contains("success"));
        EXPECT_EQ(sent(), c.params);
    }
}

TEST_F(PhotoCommandsTest, TheNasAnswersComeBackAsTheyCame) {
    auto page = json(*run(photo_list(session, {0, 1, false, std::nullopt})));
    // With a limit of 1 the newest item comes first: item 12, taken at 1700000200, ahead of item
    // 34 at 1700000100. The fake joins id and time into the cache key.
    EXPECT_EQ(page["data"]["list"][0]["additional"]["thumbnail"]["cache_key"], "12_1700000200");
    // The NAS wants a limit above 0: its refusal is the answer, not an error text.
    auto refused = run(photo_list(session, {0, 0, false, std::nullopt}));
    // The command itself succeeds even though the NAS said no; an Error is kept for failures in
    // which there is no usable NAS answer.
    ASSERT_TRUE(refused) << refused.error();
    EXPECT_EQ(json(*refused), json::parse(R"({"error":{"code":120},"success":false})"));
    EXPECT_EQ(json(*run(photo_count(session, true)))["data"]["count"], 1);
    auto shared_albums = json(*run(photo_list_albums(session, {0, 10, true})));
    EXPECT_EQ(shared_albums["data"]["list"][0]["name"], "Team");
    auto made = json(*run(photo_create_album(session, "  Porto ")));
    EXPECT_EQ(made["data"]["album"]["name"], "Porto");
    // An album write never names the shared space: the team's album is no personal one.
    EXPECT_EQ(json(*run(photo_rename_album(session, {15, "x"})))["error"]["code"], 120);
    auto shared = json(*run(photo_share_link(session, {{12}, false})));
    EXPECT_TRUE(shared["data"]["passphrase"].is_string());
}

// The rows of the module's table, called the way the page calls them.
CommandResult call(boost::asio::io_context& io, const SharedState& state, std::string_view name,
                   std::string_view args) {
    // Looks the row up by its exact name, so a test can only reach commands that are registered in
    // the table.
    for (const auto& entry : photos_commands) {
        if (entry.name != name)
            continue;
        // The row supplies the expected keys, the arguments hold the JSON text, and the state
        // supplies the slots. run_task drives the coroutine to its end before this returns.
        CommandArguments arguments(name, args, PayloadForm::json);
        return testing::run_task(io, entry.run_async(entry.argument_keys(), arguments, state));
    }
    // A misspelt name fails the test by itself, even where the caller expects an error.
    ADD_FAILURE() << "no command " << name;
    return Error{"no such command"};
}

CommandResult call(boost::asio::io_context& io, SessionSlot session, std::string_view name,
                   std::string_view args) {
    // A state with the session alone is enough for the commands that use no other slot.
    return call(io, SharedState(session), name, args);
}

TEST_F(PhotoCommandsTest, BadArgumentsAreRefusedBeforeAnythingIsSent) {
    // Each row is two pairs: the command with its JSON, then the offending key with the reason.
    // The key is the outer argument name, so a bad field within a request is reported under
    // "request".
    const std::pair<const char*, const char*> refusals[][2] = {
        {{"photo_list", R"({"request":{"offset":-1}})"},
         {"request", "invalid value: integer `-1`, expected u32"}},
        {{"photo_list", R"({"request":{"offset":4294967296}})"},
         {"request", "invalid value: integer `4294967296`, expected u32"}},
        {{"photo_list", R"({"request":{"limit":10.5}})"},
         {"request", "invalid type: floating point `10.5`, expected u32"}},
        {{"photo_list", R"({"request":7})"},
         {"request", "invalid type: integer `7`, expected struct PhotoListRequest"}},
        {{"photo_search", R"({"request":{"offset":0}})"}, {"request", "missing field `keyword`"}},
        {{"photo_delete_items", R"({"request":{"ids":null}})"},
         {"request", "invalid type: null, expected a sequence"}},
        {{"photo_get_info", R"({"request":{"ids":[1,2.5]}})"},
         {"request", "invalid type: floating point `2.5`, expected i64"}},
        {{"photo_set_rating", R"({"request":{"id":1,"rating":300}})"},
         {"request", "invalid value: integer `300`, expected u8"}},
        {{"photo_add_to_album", R"({"request":{"album_id":27}})"},
         {"request", "missing field `item_ids`"}},
        {{"photo_delete_album", R"({"id":true})"},
         {"id", "invalid type: boolean `true`, expected i64"}},
        {{"photo_delete_album", R"({"id":"27"})"},
         {"id", "invalid type: string \"27\", expected i64"}},
        {{"photo_create_album", R"({})"},
         {"name", "command photo_create_album missing required key name"}},
        {{"photo_count", R"({"shared":"true"})"},
         {"shared", "invalid type: string \"true\", expected a boolean"}},
        {{"photo_get_thumbnail", R"({"request":{"id":1}})"},
         {"request", "missing field `cache_key`"}},
    };
    for (const auto& [call_of, refusal] : refusals) {
        auto [name, args] = call_of;
        auto [key, reason] = refusal;
        auto result = call(io, session, name, args);
        ASSERT_FALSE(result) << name << " " << args;
        // The fixed wording is put together here, so the rows hold only the part that differs.
        EXPECT_EQ(result.error(),
                  std::string("invalid args `") + key + "` for command `" + name + "`: " + reason);
    }
    // Checked once after the loop, because a request sent by any row would still be in the log.
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(PhotoCommandsTest, LenientArgumentsAreTakenAsTheyCome) {
    // Accepted means that the arguments are read and one request goes out; the NAS may still
    // refuse it, as the check looks only at the command's result.
    const std::pair<const char*, const char*> accepted[] = {
        {"photo_list", R"({"request":{}})"},
        // Keys that are no field, in any case, are left aside.
        {"photo_list", R"({"request":{"page":3,"Offset":-5,"album_id":null}})"},
        {"photo_count", R"({})"},
        {"photo_count", R"({"shared":null})"},
        {"photo_delete_items", R"({"request":{"ids":[]}})"},
        {"photo_set_rating", R"({"request":{"id":7,"rating":9}})"},
        {"photo_create_album", R"({"name":""})"},
        {"photo_rename_album", R"({"request":{"id":27,"name":"x","shared":true}})"},
    };
    for (const auto& [name, args] : accepted) {
        dsm->clear_requests();
        auto result = call(io, session, name, args);
        ASSERT_TRUE(result) << name << " " << args << ": " << result.error();
        EXPECT_EQ(dsm->requests().size(), 1u) << name;
    }
    // Empties the log so that indexes 0 and 1 below stand for the next two calls.
    dsm->clear_requests();
    ASSERT_TRUE(
        call(io, session, "photo_list", R"({"request":{"page":3,"Offset":-5,"album_id":null}})"));
    // A null for an optional field counts as not given, so no album id is sent.
    EXPECT_FALSE(dsm->requests()[0].has_param("album_id"));
    // Keys are case-sensitive: "Offset" with -5 is an unknown key, neither refused nor used, and
    // the default 0 is sent.
    EXPECT_EQ(dsm->requests()[0].param("offset"), "0");
    ASSERT_TRUE(call(io, session, "photo_rename_album",
                     R"({"request":{"id":27,"name":"x","shared":true}})"));
    // The request carried "shared": true, but renaming has no such field and stays in the personal
    // space.
    EXPECT_EQ(dsm->requests()[1].param("api"), "SYNO.Foto.Browse.NormalAlbum");
}

TEST_F(PhotoCommandsTest, WithoutASessionNothingIsSent) {
    // An empty optional in the slot is the state without a login; commands must look for it after
    // taking the lock.
    testing::hold_value(io, session, std::optional<NasSession>());
    // The dialog would give a file if asked. That makes the empty list of suggestions at the end a
    // proof that the session is checked before the user is bothered.
    dialog_answers("/nowhere/photo.jpg");
    // Walks the whole table, so a newly registered command is covered without a change here. The
    // example arguments are valid, which leaves the missing session as the reason for the failure.
    for (const auto& entry : photos_commands) {
        // This program's own downloads are known without a NAS.
        if (entry.name == "photo_download_status" || entry.name == "photo_download_cancel")
            continue;
        // After a logout the proxy target is empty too.
        auto result = call(
            io, SharedState(session, dialog, downloads, make_slot<std::optional<ProxyTarget>>()),
            entry.name, entry.example_arguments());
        ASSERT_FALSE(result) << entry.name;
        EXPECT_EQ(result.error(), "Not connected") << entry.name;
    }
    EXPECT_TRUE(dsm->requests().empty());
    EXPECT_TRUE(suggested.empty());
}

TEST_F(PhotoCommandsTest, ANetworkFailureIsTheRequestLayersText) {
    // The connection is closed without a reply, so the failure comes from the network layer and
    // not from the NAS.
    dsm->add_fault({.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::close_at_once});
    auto result = run(photo_count(session, false));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Network error: ")) << result.error();
    // The first fault must go before the second is added, as both match the same path.
    dsm->clear_faults();
    dsm->add_fault({.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::html_502});
    auto parsed = run(photo_delete_items(session, {{12}, false}));
    ASSERT_FALSE(parsed);
    // The 502 page is HTML. The failure is reported as a parse error, not by its status code.
    EXPECT_TRUE(parsed.error().starts_with("JSON parse error: ")) << parsed.error();
}

TEST_F(PhotoCommandsTest, ItemsAreSavedToTheChosenFileInEitherSpace) {
    testing::TempFolder folder;
    struct Saved {
        PhotoDownloadRequest request;
        std::string expected;
    };
    // Two items arrive as one archive, so the expected bytes are built from both originals in the
    // order in which they are requested.
    std::vector<fake_dsm::ArchiveFile> both{
        {"A.JPG", original_of(fake_dsm::PhotoSpaceKind::personal, 12)},
        {"B.JPG", original_of(fake_dsm::PhotoSpaceKind::personal, 34)}};
    // One id yields the item's own bytes and two yield a zip. The last row leaves the space unset,
    // which means the personal one.
    const Saved cases[] = {
        {{{12}, false, std::nullopt, "A.JPG"}, both[0].bytes},
        {{{56}, true, std::nullopt, "TEAM.JPG"}, original_of(fake_dsm::PhotoSpaceKind::shared, 56)},
        {{{12, 34}, std::nullopt, std::nullopt, "photos.zip"}, fake_dsm::stored_zip(both)},
    };
    // Follows the numbers the command hands out: they start at 1 and rise by one per started
    // download.
    std::uint32_t id = 0;
    for (const auto& [request, expected] : cases) {
        ASSERT_FALSE(expected.empty()) << request.name;
        // The path has to be absolute, since the command refuses a relative one.
        auto file = (folder.path() / request.name).string();
        dialog_answers(file);
        suggested.clear();
        dsm->clear_requests();
        // The command answers at once; the test's run goes on until the download has ended too.
        auto started = value(run(photo_download_save(session, dialog, downloads, request)));
        ++id;
        EXPECT_EQ(suggested, std::vector<std::string>{request.name});
        EXPECT_EQ(started, json({{"file", file}, {"id", id}})) << request.name;
        auto status = value(run(photo_download_status(downloads, id)));
        // When done, received and total both equal the file's size and the error is null.
        EXPECT_EQ(status, json({{"error", nullptr},
                                {"file", file},
                                {"received", expected.size()},
                                {"state", "done"},
                                {"total", expected.size()}}))
            << request.name;
        // Comparing inside EXPECT_TRUE keeps the file's raw bytes out of the failure message.
        EXPECT_TRUE(testing::read_bytes(file) == expected) << request.name;
        // The partial file beside the target must be gone once the download has ended.
        EXPECT_FALSE(std::filesystem::exists(file + ".part"));
        auto log = dsm->requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].param("api"),
                  request.shared.value_or(false) ? "SYNO.FotoTeam.Download" : "SYNO.Foto.Download");
    }

    // An item the NAS does not have: its refusal is the download's failure, no file is left.
    auto missing = (folder.path() / "missing.jpg").string();
    dialog_answers(missing);
    // Starting still succeeds, which value() checks; the refusal only shows in the status of the
    // download.
    value(run(photo_download_save(session, dialog, downloads, {{999}, false, {}, "missing.jpg"})));
    // Three saves went before, so this download has id 4.
    auto failed = value(run(photo_download_status(downloads, id + 1)));
    EXPECT_EQ(failed["state"], "failed");
    EXPECT_TRUE(failed["error"].get<std::string>().starts_with("The NAS refused the download"))
        << failed;
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(missing + ".part"));
}

TEST_F(PhotoCommandsTest, ACancelledSaveDialogSendsNothing) {
    dialog_answers(std::nullopt);
    dsm->clear_requests();
    auto answer =
        value(run(photo_download_save(session, dialog, downloads, {{12}, false, {}, "A.JPG"})));
    // A cancelled dialog is an ordinary answer, null, and not an error.
    EXPECT_TRUE(answer.is_null());
    EXPECT_EQ(suggested, std::vector<std::string>{"A.JPG"});
    EXPECT_TRUE(dsm->requests().empty());
    // No id was used up by the cancelled save, so 1 is unknown to both status and cancel.
    EXPECT_EQ(run(photo_download_status(downloads, 1)).error(), "No download 1");
    EXPECT_EQ(run(photo_download_cancel(downloads, 1)).error(), "No download 1");
    // Only an absolute file is written to.
    dialog_answers("relative.jpg");
    auto relative =
        run(photo_download_save(session, dialog, downloads, {{12}, false, {}, "A.JPG"}));
    ASSERT_FALSE(relative);
    // The path is refused when the dialog returns it, before any request is sent.
    EXPECT_EQ(relative.error(), "Not an absolute file: relative.jpg");
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(PhotoCommandsTest, TheSaveCommandTakesTheItemsAndAName) {
    dialog_answers(std::nullopt);
    // The save command needs the dialog and download slots as well as the session, so the shorter
    // form of call() would not do.
    auto state = SharedState(session, dialog, downloads);
    auto missing = call(io, state, "photo_download_save", R"({"request":{"ids":[12]}})");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().find("name") != std::string::npos) << missing.error();
    // All four fields are given. The dialog is set to cancel, so success here means that the
    // arguments were read, not that anything was saved.
    auto taken = call(io, state, "photo_download_save",
                      R"({"request":{"ids":[12],"shared":true,"passphrase":"p","name":"x.jpg"}})");
    ASSERT_TRUE(taken) << taken.error();
    // A single entry shows that the first call, without a name, never opened the dialog.
    EXPECT_EQ(suggested, std::vector<std::string>{"x.jpg"});
}

} // namespace
} // namespace orvane
