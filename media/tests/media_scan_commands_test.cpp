/*
 * Runs the video and audio folder scans against a fake NAS whose file tree each test supplies as
 * JSON. A test plants its tree, logs in, scans, and then checks two things: the answer with its
 * order, totals and refused folders, and the fake's request log, which shows the folders and pages
 * that were asked for. The tree must be in the scenario before the fake starts, and faults are
 * added after login. The rule for file extensions has a plain test without a NAS.
 */
#include "media/folder_scan.hpp"
#include "media/media_commands.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvane {
namespace {

using nlohmann::json;

class MediaScanTest : public testing::LoggedInNas {
  protected:
    // Puts the tree into the scenario, starts the fake and logs in, in that order, since login
    // needs a running NAS. The tree goes in under files.shares, in place of what the default
    // scenario has under files.
    void start_with_shares(json shares) {
        auto scenario = fake_dsm::default_scenario();
        scenario.document["files"] = {{"shares", std::move(shares)}};
        start_fake(std::move(scenario));
        log_in("admin", "admin-pass");
    }

    // The listing requests the scans sent, as "folder@offset".
    std::vector<std::string> listings() const {
        std::vector<std::string> seen;
        // The log holds requests to any API, so the listings are filtered out by name. A parameter
        // that was not sent shows as "?" and fails the comparison.
        for (const auto& request : dsm->requests())
            if (request.param("api") == "SYNO.FileStation.List")
                seen.push_back(request.param("folder_path").value_or("?") + "@" +
                               request.param("offset").value_or("?"));
        return seen;
    }
};

// Only for a result already checked to have succeeded, as it is dereferenced without a test.
json value(const CommandResult& result) {
    return json(*result);
}

// Keeps the order of the list, which the tests compare. An entry without a path shows as "?", and
// a null list, which is what an absent key reads as, gives no paths, so either fails as a plain
// mismatch.
std::vector<std::string> paths_of(const json& list) {
    std::vector<std::string> paths;
    for (const auto& entry : list)
        paths.push_back(entry.value("path", "?"));
    return paths;
}

// Each entry tries one rule: a.MKV the case of the extension, "ends." an empty extension, mp4 a
// name without a dot. Season.mp4 is a folder that must be walked and not listed as a video, and
// Z/deep lies two levels down. A holds one video and one track, so each scan has to leave the
// other's file out.
const json mixed_tree = json::parse(R"([{"name": "media", "children": [
    {"name": "a.MKV", "size": 10, "mtime": 5},
    {"name": "clip.ogv"}, {"name": "ends."}, {"name": "live.ts"}, {"name": "mp4"},
    {"name": "notes.txt"}, {"name": "song.m4a"}, {"name": "tune.ogg"},
    {"name": "A", "children": [{"name": "x.mp4"}, {"name": "y.flac"}]},
    {"name": "Season.mp4", "children": [{"name": "e1.m4v"}]},
    {"name": "Z", "children": [{"name": "deep", "children": [{"name": "y.webm"}]}]}
]}])");

TEST_F(MediaScanTest, FindsFilesByExtensionDepthFirstWithTheLastSubfolderFirst) {
    start_with_shares(mixed_tree);
    auto videos = run(media_scan_folder(session, "/media"));
    ASSERT_TRUE(videos) << videos.error();
    auto answer = value(videos);
    EXPECT_EQ(answer["success"], true);
    EXPECT_EQ(answer["failed_folders"], json::array());
    // A folder's own files come before its subfolders. The subfolders A, Season.mp4 and Z are then
    // taken from the back, as from a stack, and Z is finished down to deep before Season.mp4
    // starts.
    EXPECT_EQ(paths_of(answer["videos"]),
              (std::vector<std::string>{"/media/a.MKV", "/media/clip.ogv", "/media/live.ts",
                                        "/media/mp4", "/media/Z/deep/y.webm",
                                        "/media/Season.mp4/e1.m4v", "/media/A/x.mp4"}));
    EXPECT_EQ(answer["total"], 7);
    // Compared whole, so an added or missing member fails here. This is the one entry in the tree
    // that has a size and a time.
    EXPECT_EQ(answer["videos"][0], json::parse(R"({"folder": "/media", "mtime": 5,
        "name": "a.MKV", "path": "/media/a.MKV", "size": 10})"));
    // The folder is the file's direct parent, not the folder the scan began at.
    EXPECT_EQ(answer["videos"][4]["folder"], "/media/Z/deep");

    auto music = run(audio_scan_folder(session, "/media"));
    ASSERT_TRUE(music) << music.error();
    auto tracks = value(music);
    EXPECT_EQ(paths_of(tracks["files"]),
              (std::vector<std::string>{"/media/song.m4a", "/media/tune.ogg", "/media/A/y.flac"}));
    EXPECT_EQ(tracks["total"], 3);
    // Tracks carry their extension, which the video entries above do not.
    EXPECT_EQ(tracks["files"][0]["ext"], "m4a");
    EXPECT_FALSE(tracks.contains("videos"));
}

// A name without a dot counts as its own extension, which is why the bare "mp4" is found as a
// video above, while a name ending in a dot has none.
TEST(MediaFileExtension, IsTheLowerCasedTailAfterTheLastDot) {
    for (auto [name, extension] : std::vector<std::pair<std::string, std::string>>{
             {"Movie.MKV", "mkv"}, {"mp4", "mp4"}, {"ends.", ""}, {"a.b.Flac", "flac"}, {"", ""}})
        EXPECT_EQ(file_extension(name), extension) << name;
}

TEST_F(MediaScanTest, AFolderOfFiveThousandTracksIsReadWholeAcrossPages) {
    // With pages of 2000, the 5000 tracks take three requests, at offsets 0, 2000 and 4000. The
    // last page is short with 1000 entries, and no further request at 6000 may follow.
    start_with_shares(json::parse(R"([{"name": "music", "children": [{"name": "Album",
        "generate": {"count": 5000, "prefix": "track ", "suffix": ".flac", "size": 8}}]}])"));
    auto result = run(audio_scan_folder(session, "/music"));
    ASSERT_TRUE(result) << result.error();
    auto answer = value(result);
    ASSERT_EQ(answer["total"], 5000);
    ASSERT_EQ(answer["files"].size(), 5000u);
    EXPECT_EQ(answer["files"][0]["name"], "track 0001.flac");
    // The first entry of the second page: a track lost or repeated where the pages meet would
    // shift this name.
    EXPECT_EQ(answer["files"][2000]["name"], "track 2001.flac");
    EXPECT_EQ(answer["files"][4999]["name"], "track 5000.flac");
    EXPECT_EQ(answer["files"][4999]["size"], 8);
    EXPECT_EQ(listings(), (std::vector<std::string>{"/music@0", "/music/Album@0",
                                                    "/music/Album@2000", "/music/Album@4000"}));
    // Goes over the whole log, so it also fails if the scan sends a request that has no limit.
    for (const auto& request : dsm->requests())
        EXPECT_EQ(request.param("limit"), "2000");
}

TEST_F(MediaScanTest, AFolderTheNasRefusesIsReportedAndTheWalkGoesOn) {
    start_with_shares(json::parse(R"([{"name": "video", "children": [
        {"name": "Locked", "_unreadable": true, "children": [{"name": "hidden.mp4"}]},
        {"name": "ok.mp4"}]}])"));
    auto result = run(media_scan_folder(session, "/video"));
    ASSERT_TRUE(result) << result.error();
    auto answer = value(result);
    EXPECT_EQ(paths_of(answer["videos"]), std::vector<std::string>{"/video/ok.mp4"});
    // The scan still succeeds, with the refused folder named beside its error code and hidden.mp4
    // missing from the videos.
    EXPECT_EQ(answer["failed_folders"], json::parse(R"([{"code": 105, "path": "/video/Locked"}])"));

    // The scanned folder itself is no empty result.
    auto missing = run(media_scan_folder(session, "/video/none"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "The NAS refused to list /video/none (error 408)");
    // The same folder that was merely reported when the walk met it as a subfolder is an error
    // when the scan starts at it.
    auto locked = run(audio_scan_folder(session, "/video/Locked"));
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.error(), "The NAS refused to list /video/Locked (error 105)");
}

TEST_F(MediaScanTest, AListingThatFailsEndsTheScanWithItsError) {
    start_with_shares(mixed_tree);
    // The NAS answers the listing with something that is no JSON.
    dsm->add_fault(
        {.api = "SYNO.FileStation.List", .action = fake_dsm::FaultAction::non_json_body});
    // A reply that cannot be read is not treated like a refusal: it ends the command and does not
    // go into failed_folders.
    auto result = run(media_scan_folder(session, "/media"));
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
    // One listing only: the scan neither asks again nor goes on to the subfolders.
    EXPECT_EQ(listings().size(), 1u);
}

TEST_F(MediaScanTest, WithoutASessionBothSayNotConnectedAndSendNothing) {
    start_fake();
    for (auto result :
         {run(media_scan_folder(session, "/video")), run(audio_scan_folder(session, "/music"))}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "Not connected");
    }
    EXPECT_TRUE(dsm->requests().empty());
}

} // namespace
} // namespace orvane
