// The FileStation helpers of the request layer: the path-array text, the download address, the
// folder listing's request and the entry record read from a listing.

#include "connection/dsm/download_address.hpp"
#include "connection/dsm/file_entry.hpp"
#include "connection/dsm/folder_listing.hpp"
#include "connection/dsm/path_array.hpp"
#include "connection/login/dsm_login.hpp"
#include "core/base/percent_codec.hpp"
#include "tests/support/fake_nas.hpp"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using nlohmann::json;

// Checks the texts that FileStation requests are made of and the records read back from a listing.
// The path array, address and entry tests work on plain values and need no server. The folder
// listing test alone starts the fake NAS, logs in so that the session holds a sid, empties the
// request log and then compares the one request that the listing sends. Expected texts are written
// out in full, so a change in encoding, member order or parameters shows up as a difference.
TEST(PathArray, IsTheCompactJsonTextOfThePaths) {
    struct Case {
        std::vector<std::string> paths;
        std::string text;
    };
    const Case cases[] = {
        {{}, "[]"},
        {{"/home"}, R"(["/home"])"},
        {{"/a", "/a", "/b c"}, R"(["/a","/a","/b c"])"},
        {{"/say \"hi\"", "/back\\slash"}, R"(["/say \"hi\"","/back\\slash"])"},
        {{"/tab\there", "/line\nbreak"}, R"(["/tab\there","/line\nbreak"])"},
        {{"/Fotos/été & +#%"}, "[\"/Fotos/été & +#%\"]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_path_array(c.paths), c.text);
        // Whatever the path holds, the NAS reads back exactly the paths sent.
        EXPECT_EQ(json::parse(c.text).get<std::vector<std::string>>(), c.paths);
    }
    // Here each path becomes a JSON string of its own, surrounding quotes included, with no
    // brackets or commas added.
    EXPECT_EQ(quote_path_list({"/x\"y", "/z"}),
              (std::vector<std::string>{R"("/x\"y")", R"("/z")"}));
}

// Fills in only what an address needs. Nothing is sent with this session, so it gets no client.
NasSession session_at(std::string host, std::uint16_t port, bool https,
                      std::optional<std::string> sid) {
    NasSession session;
    session.host = std::move(host);
    session.port = port;
    session.use_https = https;
    session.sid = std::move(sid);
    return session;
}

TEST(DownloadAddress, CarriesThePathEncodedAndTheSessionId) {
    EXPECT_EQ(build_download_url(session_at("nas.local", 5000, false, "abc123"), "/home/a b.txt"),
              "http://nas.local:5000/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2"
              "&method=download&path=%2Fhome%2Fa%20b.txt&_sid=abc123");
    // Without a sid the parameter stays in the address with an empty value; it is not dropped.
    EXPECT_EQ(build_download_url(session_at("10.0.0.2", 5001, true, std::nullopt), "/x"),
              "https://10.0.0.2:5001/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2"
              "&method=download&path=%2Fx&_sid=");
    // Characters that mean something in an address arrive as they were.
    const std::string odd = "/Music/R&B #1 + 100% été?.mp3";
    auto address = build_download_url(session_at("nas", 5000, false, "s"), odd);
    // "&path=" is six characters long, so start lands on the first character of the value, and the
    // value ends where the sid parameter begins.
    auto start = address.find("&path=") + 6;
    auto end = address.find("&_sid=");
    auto encoded = address.substr(start, end - start);
    // The percent sign is left out of this set because the encoding itself writes it. The slash is
    // in it: "/Music" must travel as "%2FMusic".
    EXPECT_EQ(encoded.find_first_of("&#+ ?/"), std::string::npos) << encoded;
    auto decoded = percent_decode(encoded);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), odd);
}

TEST(FileEntry, ReadsTheMembersTheProgramUsesAndLeavesTheRestAbsent) {
    // The four items are a full record, one with just a path and a flag, one without a path, and
    // one with members of the wrong type. The third is skipped, so entries[2] below is the fourth
    // item.
    auto reply = json::parse(R"({"success":true,"data":{"files":[
        {"path":"/video/Film.mkv","name":"Film.mkv","isdir":false,
         "additional":{"size":7340032,"time":{"mtime":1700000000,"crtime":1600000000},
                       "owner":{"user":"alice","group":"users"},"type":"MKV","perm":{}}},
        {"path":"/video/Series","isdir":true},
        {"name":"no path"},
        {"path":"/video/odd","isdir":"yes","additional":{"size":-1,"time":{"mtime":"late"}}}
    ]}})");
    auto entries = file_entries(reply, "files");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].path, "/video/Film.mkv");
    EXPECT_EQ(entries[0].name, "Film.mkv");
    EXPECT_FALSE(entries[0].isdir);
    EXPECT_EQ(entries[0].size, 7340032u);
    EXPECT_EQ(entries[0].mtime, 1700000000);
    EXPECT_EQ(entries[0].crtime, 1600000000);
    EXPECT_EQ(entries[0].owner, "alice");
    EXPECT_EQ(entries[0].type, "MKV");
    // The item has no name, so the last part of its path stands in: "/video/Series" gives
    // "Series".
    EXPECT_EQ(entries[1].name, "Series");
    EXPECT_TRUE(entries[1].isdir);
    EXPECT_FALSE(entries[1].size || entries[1].mtime || entries[1].owner || entries[1].type);
    // A member of the wrong type does not cost the entry: the text "yes" reads as false, and the
    // size -1 and the time "late" are left absent, not set to zero.
    EXPECT_FALSE(entries[2].isdir);
    EXPECT_FALSE(entries[2].size || entries[2].mtime);
    EXPECT_TRUE(file_entries(reply, "shares").empty());
    EXPECT_TRUE(
        file_entries(json::parse(R"({"success":false,"error":{"code":408}})"), "files").empty());
}

// Reading an entry given up by its owner moves its texts out but must read the same record.
TEST(FileEntry, AnEntryGivenUpReadsAsTheSameRecord) {
    auto items = json::parse(R"([
        {"path":"/music/A/One.FLAC","name":"One.FLAC","isdir":false,
         "additional":{"size":8,"time":{"mtime":5,"crtime":4},"owner":{"user":"bob"},"type":"F"}},
        {"path":"/music/B","isdir":true,"additional":{"owner":"bob","type":7}},
        {"name":"no path"}, "text", null])");
    for (const auto& item : items) {
        // A const item can only be copied from, while the temporary in the next call can be
        // emptied. The item itself stays whole for both reads and for the message.
        auto copied = read_file_entry(item);
        auto moved = read_file_entry(json(item));
        // Once both agree on having a value, testing copied alone is enough before moved is
        // dereferenced.
        ASSERT_EQ(copied.has_value(), moved.has_value()) << item.dump();
        if (!copied)
            continue;
        EXPECT_EQ(moved->path, copied->path);
        EXPECT_EQ(moved->name, copied->name);
        EXPECT_EQ(moved->isdir, copied->isdir);
        EXPECT_EQ(moved->size, copied->size);
        EXPECT_EQ(moved->mtime, copied->mtime);
        EXPECT_EQ(moved->crtime, copied->crtime);
        EXPECT_EQ(moved->owner, copied->owner);
        EXPECT_EQ(moved->type, copied->type);
    }
}

class FolderListingTest : public testing::FakeNasTest, public ::testing::Test {};

TEST_F(FolderListingTest, SendsOneListRequestAndHandsOnTheReply) {
    start_fake();
    auto session = session_for(testing::Scheme::http);
    auto login =
        testing::run_task(io, login_core(session, LoginCredentials{"admin", "admin-pass", {}, {}}));
    ASSERT_TRUE(login.result) << login.result.error();
    dsm->clear_requests();
    auto reply = testing::run_task(io, list_folder(session, "/home/a b&c", 0, 2000, "name", "asc"));
    ASSERT_TRUE(reply) << reply.error();
    EXPECT_TRUE(reply->contains("success"));
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].path, "/webapi/entry.cgi");
    auto sent = log[0].query;
    // The sid comes from the login, so it is taken out before the exact comparison; erase
    // answering 1 proves that it was sent.
    EXPECT_EQ(sent.erase("_sid"), 1u);
    EXPECT_EQ(sent, (std::map<std::string, std::string>{
                        {"api", "SYNO.FileStation.List"},
                        {"version", "2"},
                        {"method", "list"},
                        {"folder_path", "/home/a b&c"},
                        {"offset", "0"},
                        {"limit", "2000"},
                        {"sort_by", "name"},
                        {"sort_direction", "asc"},
                        {"additional", R"(["size","time","type","perm","owner"])"}}));
    // Four quoted words of 6 characters, one of 7, four commas and two brackets make 37. A counted
    // terminating zero would make it 38.
    EXPECT_EQ(folder_entry_details.size(), 37u);
}

} // namespace
} // namespace orvane
