/*
 * Runs the fake NAS's photo API over HTTP and checks timelines, albums, passphrases, search,
 * thumbnails, downloads and share links. PhotoApiTest starts a fake from the JSON in `library` and
 * logs alice in; her JSON requests go through foto() and timeline(), while fetch() returns the raw
 * HTTP result, because a picture request can answer with image bytes or with a JSON error. The
 * expected ids, times and counts come from `library`, so a change there reaches several tests.
 * Within one test the requests build on each other, and their order matters. The last test works
 * without the fixture, on the demo scenario file.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

// alice's personal space: a photo, a video, a photo whose large thumbnail is broken and whose
// thumbnails are padded, and one with a negative id; her album "Trip". admin shares his album
// with alice behind a passphrase. The shared space holds one item in one album.
constexpr const char* library = R"({
  "accounts": [{"name": "admin", "password": "admin-pass", "is_admin": true},
               {"name": "alice", "password": "alice-pass"}],
  "photos": {
    "personal": {
      "alice": {
        "items": [
          {"id": 11, "filename": "IMG_A.JPG", "time": 1700000300, "camera_make": "Sony",
           "camera_model": "ILCE-7M3", "iso": 200, "description": "Harbour at dawn",
           "tags": ["harbour"]},
          {"id": 12, "filename": "VID_B.MP4", "time": 1700000200, "type": "video",
           "duration": 20, "width": 1920, "height": 1080},
          {"id": 13, "filename": "IMG_C.JPG", "time": 1700000100, "rating": 3,
           "thumbnail": {"xl": "broken"}, "thumbnail_bytes": 70000},
          {"id": -5, "filename": "IMG_NEG.JPG", "time": 1600000000}
        ],
        "albums": [{"id": 27, "name": "Trip", "items": [11, 13]}]
      },
      "admin": {
        "items": [{"id": 21, "filename": "ADMIN.JPG", "time": 1690000000}],
        "albums": [{"id": 28, "name": "Admin's", "items": [21], "passphrase": "s3cret",
                    "shared_with": ["alice"]}]
      }
    },
    "shared": {
      "items": [{"id": 31, "filename": "TEAM.JPG", "time": 1650000000}],
      "albums": [{"id": 29, "name": "Team", "items": [31]}]
    }
  }
})";

// A JSON array written as text, the form in which the "additional" parameter is understood. The
// demo test uses it too, so that its timed page carries the full details.
constexpr const char* item_details =
    R"(["thumbnail","resolution","orientation","video_convert","video_meta"])";

// Holds alice's login reply, from which the helpers take the session. Tests that need another
// account log it in themselves and call entry() with that reply.
class PhotoApiTest : public FakeDsmTest {
  protected:
    void SetUp() override {
        auto scenario = parse_scenario(json::parse(library));
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs against
        // a fake that was never started.
        ASSERT_TRUE(scenario) << scenario.error();
        start(*scenario);
        alice = login("alice", "alice-pass");
    }

    // Builds a request with the API name at index 0 and the extra parameters from index 3 on; the
    // thumbnail test relies on both positions. Thumbnails and downloads pass version "2", the
    // other requests keep "1".
    static Params photo(const std::string& api, const std::string& method, Params extra = {},
                        const std::string& version = "1") {
        Params params{{"api", api}, {"version", version}, {"method", method}};
        params.insert(params.end(), extra.begin(), extra.end());
        return params;
    }

    // Covers alice's personal space only. The shared space has the prefix "SYNO.FotoTeam.", so its
    // requests are built with photo() and the full name.
    nlohmann::json foto(const std::string& word, const std::string& method, Params extra = {}) {
        return entry(alice, photo("SYNO.Foto." + word, method, std::move(extra)));
    }

    // Keeps the order of the reply, so comparing the result also checks the sorting. The reply
    // must be a successful one: reading a missing key of a const json is not allowed, and a
    // refusal has no list.
    static std::vector<std::int64_t> ids_of(const json& reply) {
        std::vector<std::int64_t> ids;
        for (const auto& entry : reply["data"]["list"])
            ids.push_back(entry["id"].get<std::int64_t>());
        return ids;
    }

    // The limit of 100 is far above what `library` holds, so this is the whole space. `space` is a
    // prefix and must end with the dot.
    std::vector<std::int64_t> timeline(const std::string& space = "SYNO.Foto.") {
        return ids_of(entry(
            alice, photo(space + "Browse.Item", "list", {{"offset", "0"}, {"limit", "100"}})));
    }

    // A file or picture in alice's session, with her token as the program sends it.
    HttpResult fetch(Params params) {
        // The session id goes into the query and the token into a header, as the fake wants both.
        // The caller gets status, headers and body and has to tell a picture from a JSON error
        // itself.
        const auto& data = alice["data"];
        params.emplace_back("_sid", data["sid"].get<std::string>());
        return client.get(dsm->http_url() + "/webapi/entry.cgi?" + form(params),
                          {"X-SYNO-TOKEN: " + data["synotoken"].get<std::string>()});
    }

    // The cache key is the item's id and time joined by an underscore: 11_1700000300 for item 11.
    // It is passed in and not derived, so that a test can send a stale one.
    static Params thumbnail(std::int64_t id, const std::string& cache_key, const std::string& size,
                            Params extra = {}, const std::string& type = "unit") {
        Params params{
            {"id", std::to_string(id)}, {"cache_key", cache_key}, {"size", size}, {"type", type}};
        params.insert(params.end(), extra.begin(), extra.end());
        return photo("SYNO.Foto.Thumbnail", "get", params, "2");
    }

    json alice;
};

TEST_F(PhotoApiTest, TheTimelineListsAPageNewestFirstAndWantsALimit) {
    auto page = foto("Browse.Item", "list",
                     {{"offset", "1"},
                      {"limit", "2"},
                      {"sort_by", "takentime"},
                      {"sort_direction", "desc"},
                      {"additional", item_details}});
    ASSERT_EQ(page["success"], true) << page;
    // By time, newest first, alice's items are 11, 12, 13, -5. Offset 1 skips 11 and limit 2 takes
    // the next two.
    EXPECT_EQ(ids_of(page), (std::vector<std::int64_t>{12, 13}));
    const auto& video = page["data"]["list"][0];
    EXPECT_EQ(video["type"], "video");
    EXPECT_EQ(video["filename"], "VID_B.MP4");
    EXPECT_EQ(video["time"], 1700000200);
    EXPECT_GT(video["owner_user_id"].get<int>(), 0);
    EXPECT_EQ(video["additional"]["resolution"], json::parse(R"({"width":1920,"height":1080})"));
    // The scenario gives the duration as 20, and the reply has it in thousandths: 20000.
    EXPECT_EQ(video["additional"]["video_meta"]["duration"], 20000);
    EXPECT_EQ(video["additional"]["thumbnail"],
              json::parse(R"({"cache_key":"12_1700000200","unit_id":12,"sm":"ready",
                              "m":"ready","xl":"ready","preview":"broken"})"));
    EXPECT_EQ(page["data"]["list"][1]["additional"]["thumbnail"]["xl"], "broken");

    // No additional members unless asked for with a JSON array; a comma list asks for none.
    auto plain = foto("Browse.Item", "list",
                      {{"offset", "0"}, {"limit", "1"}, {"additional", "thumbnail,resolution"}});
    EXPECT_FALSE(plain["data"]["list"][0].contains("additional"));

    // A limit is required and must be a positive number, and the offset may not be negative; each
    // breach gives 120 and not an empty page.
    for (const Params& refused : std::vector<Params>{{{"offset", "0"}, {"limit", "0"}},
                                                     {{"offset", "0"}},
                                                     {{"offset", "-1"}, {"limit", "5"}},
                                                     {{"offset", "0"}, {"limit", "x"}}})
        EXPECT_EQ(error_code(foto("Browse.Item", "list", refused)), 120) << refused.size();
    // Both values are the largest that 32 bits hold, and their sum, 8589934590, no longer fits. An
    // offset past the end is still a valid request with an empty list.
    auto beyond = foto("Browse.Item", "list", {{"offset", "4294967295"}, {"limit", "4294967295"}});
    EXPECT_EQ(beyond["data"]["list"], json::array());
    EXPECT_EQ(foto("Browse.Item", "count")["data"]["count"], 4);
}

TEST_F(PhotoApiTest, TheSharedSpaceIsOneForAllWithOwnerZero) {
    // alice and admin both see item 31 here, while the personal lists further down differ for the
    // two accounts.
    EXPECT_EQ(timeline("SYNO.FotoTeam."), (std::vector<std::int64_t>{31}));
    auto admin = login("admin", "admin-pass");
    auto team =
        entry(admin, photo("SYNO.FotoTeam.Browse.Item", "list", {{"offset", "0"}, {"limit", "5"}}));
    // Zero marks an item that belongs to no single account; items in a personal space have an
    // owner id above zero.
    EXPECT_EQ(team["data"]["list"][0]["owner_user_id"], 0);
    EXPECT_EQ(entry(admin, photo("SYNO.FotoTeam.Browse.Item", "count"))["data"]["count"], 1);
    // Personal spaces are each account's own.
    EXPECT_EQ(timeline(), (std::vector<std::int64_t>{11, 12, 13, -5}));
    EXPECT_EQ(ids_of(entry(admin, photo("SYNO.Foto.Browse.Item", "list",
                                        {{"offset", "0"}, {"limit", "5"}}))),
              (std::vector<std::int64_t>{21}));
    auto albums = entry(alice, photo("SYNO.FotoTeam.Browse.NormalAlbum", "list",
                                     {{"offset", "0"}, {"limit", "10"}}));
    EXPECT_EQ(albums["data"]["list"][0]["name"], "Team");
    EXPECT_EQ(albums["data"]["list"][0]["owner_user_id"], 0);
}

TEST_F(PhotoApiTest, AlbumIdsTakeAnArrayForSetAndDeleteAndABareNumberForItems) {
    struct Case {
        const char* method;
        Params params;
        int code; // 0: success
    };
    // The cases run in this order on one fake and change album 27. It starts with 11 and 13;
    // [12,12,-5] adds 12 only once and then -5; removing 11 leaves 13, 12 and -5. Moving or adding
    // a case can change the checks after the loop.
    const Case cases[] = {
        {"set", {{"id", "27"}, {"name", "Summer"}}, 120},
        {"set", {{"id", "[27]"}, {"name", "Summer"}}, 0},
        {"set", {{"id", "[27]"}, {"name", ""}}, 120},
        {"add_item", {{"id", "[27]"}, {"item", "[12]"}}, 120},
        {"add_item", {{"id", "27"}, {"item", "12"}}, 120},
        {"add_item", {{"id", "27"}, {"item", "[12,12,-5]"}}, 0},
        {"add_item", {{"id", "27"}, {"item", "[999]"}}, 120},
        {"remove_item", {{"id", "[27]"}, {"item", "[11]"}}, 120},
        {"remove_item", {{"id", "27"}, {"item", "[11]"}}, 0},
        {"delete", {{"id", "99"}}, 120},
        {"set", {{"id", "[28]"}, {"name", "Mine now"}}, 105}, // admin's, shared with alice
    };
    for (const auto& c : cases) {
        auto reply = foto("Browse.NormalAlbum", c.method, c.params);
        EXPECT_EQ(error_code(reply), c.code) << c.method << " " << c.params.front().second;
    }
    auto albums = foto("Browse.NormalAlbum", "list", {{"offset", "0"}, {"limit", "10"}});
    // Two albums: alice's own, renamed by the cases above, and admin's, which is listed because it
    // is shared with her. She can see that one but not rename it, hence the 105 in the last case.
    ASSERT_EQ(albums["data"]["list"].size(), 2u) << albums;
    const auto& trip = albums["data"]["list"][0];
    EXPECT_EQ(trip["name"], "Summer");
    EXPECT_EQ(trip["item_count"], 3); // 13, 12, -5
    EXPECT_FALSE(trip.contains("additional"));
    auto inside =
        foto("Browse.Item", "list", {{"offset", "0"}, {"limit", "10"}, {"album_id", "27"}});
    // The album is listed newest first like the timeline, not in the order in which the items were
    // added.
    EXPECT_EQ(ids_of(inside), (std::vector<std::int64_t>{12, 13, -5}));

    // A name sent as a JSON string is stored without its quotes, while the bare name Summer in the
    // cases above is accepted as well.
    auto made = foto("Browse.NormalAlbum", "create", {{"name", "\"Trip 2\""}});
    ASSERT_EQ(made["success"], true) << made;
    auto id = made["data"]["album"]["id"].get<std::int64_t>();
    EXPECT_EQ(made["data"]["album"]["name"], "Trip 2");
    EXPECT_EQ(
        error_code(foto("Browse.NormalAlbum", "delete", {{"id", "[" + std::to_string(id) + "]"}})),
        0);
    auto covers = foto("Browse.NormalAlbum", "list",
                       {{"offset", "0"}, {"limit", "1"}, {"additional", R"(["thumbnail"])"}});
    // The cover is the newest item left in the album. Item 13 was in it before 12, but 12 has the
    // later time.
    EXPECT_EQ(covers["data"]["list"][0]["additional"]["thumbnail"]["unit_id"], 12);
}

TEST_F(PhotoApiTest, AnotherAccountsAlbumOpensOnlyWithItsPassphrase) {
    auto albums = foto("Browse.NormalAlbum", "list", {{"offset", "0"}, {"limit", "10"}});
    // alice's own album comes first and the shared one second. Its passphrase is part of the
    // listing, which is how her client learns it.
    const auto& shared = albums["data"]["list"][1];
    EXPECT_EQ(shared["name"], "Admin's");
    EXPECT_EQ(shared["passphrase"], "s3cret");
    EXPECT_NE(shared["owner_user_id"], albums["data"]["list"][0]["owner_user_id"]);

    Params list{{"offset", "0"}, {"limit", "10"}, {"album_id", "28"}};
    // The two refusals differ: 801 when no passphrase is sent, 804 when it is wrong. Being among
    // "shared_with" is not enough to open the album.
    EXPECT_EQ(error_code(foto("Browse.Item", "list", list)), 801);
    list.emplace_back("passphrase", "wrong");
    EXPECT_EQ(error_code(foto("Browse.Item", "list", list)), 804);
    // Overwrites the wrong passphrase appended just before; adding another would send the
    // parameter twice.
    list.back().second = "s3cret";
    auto opened = foto("Browse.Item", "list", list);
    EXPECT_EQ(ids_of(opened), (std::vector<std::int64_t>{21}));

    // The same rule holds for a single picture: without the album's passphrase the thumbnail is
    // refused with 801, and with it the image arrives.
    EXPECT_EQ(fetch(thumbnail(21, "21_1690000000", "m")).json()["error"]["code"], 801);
    auto picture = fetch(thumbnail(21, "21_1690000000", "m", {{"passphrase", "s3cret"}}));
    EXPECT_EQ(picture.content_type, "image/jpeg");
    // Its items are no part of alice's own space.
    EXPECT_EQ(error_code(foto("Browse.Item", "delete", {{"id", "[21]"}})), 120);
}

TEST_F(PhotoApiTest, RatingDetailsSearchAndDeletion) {
    EXPECT_EQ(error_code(foto("Browse.Item", "set", {{"id", "[11]"}, {"rating", "5"}})), 0);
    // The rating 6 is out of range, the id 11 is not an array, and 404 is no item of hers.
    for (const Params& refused : std::vector<Params>{{{"id", "[11]"}, {"rating", "6"}},
                                                     {{"id", "11"}, {"rating", "1"}},
                                                     {{"id", "[11,404]"}, {"rating", "1"}}})
        EXPECT_EQ(error_code(foto("Browse.Item", "set", refused)), 120);
    auto details =
        foto("Browse.Item", "get",
             {{"id", "[11,-5]"}, {"additional", R"(["thumbnail","resolution","orientation","exif",
                                           "video_meta","tag","description"])"}});
    ASSERT_EQ(details["data"]["list"].size(), 2u) << details;
    const auto& first = details["data"]["list"][0];
    // Still 5, which also shows that the refused request for [11,404] did not change item 11
    // before it failed on 404.
    EXPECT_EQ(first["rating"], 5);
    EXPECT_EQ(first["additional"]["exif"]["camera_make"], "Sony");
    EXPECT_EQ(first["additional"]["exif"]["iso"], 200);
    EXPECT_EQ(first["additional"]["description"], "Harbour at dawn");
    EXPECT_EQ(first["additional"]["tag"][0]["name"], "harbour");

    auto found =
        foto("Search.Filter", "list", {{"offset", "0"}, {"limit", "10"}, {"keyword", "HARBOUR"}});
    // The search ignores case: HARBOUR finds item 11, whose description has Harbour and whose tag
    // is harbour.
    EXPECT_EQ(ids_of(found), (std::vector<std::int64_t>{11}));
    auto everything =
        foto("Search.Filter", "list", {{"offset", "0"}, {"limit", "10"}, {"keyword", ""}});
    EXPECT_EQ(ids_of(everything).size(), 4u);
    EXPECT_EQ(error_code(foto("Search.Filter", "list",
                              {{"offset", "0"}, {"limit", "0"}, {"keyword", "a"}})),
              120);

    EXPECT_EQ(error_code(foto("Browse.Item", "delete", {{"id", "[]"}})), 120);
    EXPECT_EQ(error_code(foto("Browse.Item", "delete", {{"id", "[11,12]"}})), 0);
    // Only the successful request deleted anything, so 13 and -5 remain.
    EXPECT_EQ(timeline(), (std::vector<std::int64_t>{13, -5}));
    auto trip = foto("Browse.NormalAlbum", "list", {{"offset", "0"}, {"limit", "1"}});
    EXPECT_EQ(trip["data"]["list"][0]["item_count"], 1); // 11 left the album with the library
}

TEST_F(PhotoApiTest, ThumbnailsWantTheCacheKeyAndAReadySize) {
    auto small = fetch(thumbnail(11, "11_1700000300", "sm"));
    auto large = fetch(thumbnail(11, "11_1700000300", "xl"));
    ASSERT_EQ(small.status, 200);
    EXPECT_EQ(small.content_type, "image/jpeg");
    // These three bytes begin every JPEG file, so the body is an image and not an error text sent
    // with an image type.
    EXPECT_EQ(small.body.substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_GT(large.body.size(), small.body.size());
    // A negative id is used as it is, in the parameter and in the cache key, which then starts
    // with the minus sign.
    EXPECT_EQ(fetch(thumbnail(-5, "-5_1600000000", "m")).content_type, "image/jpeg");
    // "thumbnail_bytes" in the scenario sets the exact size of the body, which allows tests with
    // large pictures.
    EXPECT_EQ(fetch(thumbnail(13, "13_1700000100", "m")).body.size(), 70000u);

    struct Case {
        Params params;
        int code;
    };
    const Case refusals[] = {
        {thumbnail(11, "11_1", "m"), 120},           // a stale cache key
        {thumbnail(13, "13_1700000100", "xl"), 120}, // that size is broken
        {thumbnail(11, "11_1700000300", "huge"), 120},
        {thumbnail(11, "11_1700000300", "m", {}, "person"), 120},
        {thumbnail(404, "404_1", "m"), 120},
        {thumbnail(31, "31_1650000000", "m"), 120}, // a shared-space item, asked personally
    };
    for (const auto& refusal : refusals) {
        auto reply = fetch(refusal.params);
        // A refusal also comes with status 200. Only the JSON body tells it from a picture, so a
        // client cannot rely on the status.
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.json()["error"]["code"], refusal.code) << refusal.params[3].second;
    }
    Params team = thumbnail(31, "31_1650000000", "m");
    // Index 0 is the API name. Only that differs from the refused request for item 31 above, so
    // the API name decides which space is searched.
    team[0].second = "SYNO.FotoTeam.Thumbnail";
    EXPECT_EQ(fetch(team).content_type, "image/jpeg");
    // Without the session's token the NAS refuses, as it does for any request of the session.
    auto untokened =
        client.get(dsm->http_url() + "/webapi/entry.cgi?" +
                   form(thumbnail(11, "11_1700000300", "m",
                                  {{"_sid", alice["data"]["sid"].get<std::string>()}})));
    // The session id is sent through `extra` and the header is left out, so the missing token
    // alone leads to 119.
    EXPECT_EQ(untokened.json()["error"]["code"], 119);
}

TEST_F(PhotoApiTest, DownloadsAreTheFileOrAZipOfThem) {
    // "unit_id" is a JSON array even for one file, and its length decides the kind of answer: one
    // id gives the file itself, several give a zip archive.
    auto download = [&](const std::string& units) {
        return fetch(photo("SYNO.Foto.Download", "download", {{"unit_id", units}}, "2"));
    };
    auto one = download("[11]");
    EXPECT_EQ(one.content_type, "image/jpeg");
    // The name is given twice, once plain and once in the encoded UTF-8 form that can also carry
    // names outside ASCII.
    EXPECT_EQ(one.headers["content-disposition"],
              "attachment; filename=\"IMG_A.JPG\"; filename*=UTF-8''IMG_A.JPG");
    EXPECT_EQ(one.body, download("[11]").body); // the same bytes every time
    EXPECT_EQ(download("[12]").content_type, "video/mp4");
    auto both = download("[11,12]");
    EXPECT_EQ(both.content_type, "application/zip");
    // The signature of the first file entry in a zip archive.
    EXPECT_EQ(both.body.substr(0, 4), "PK\x03\x04");
    EXPECT_NE(both.body.find("IMG_A.JPG"), std::string::npos);
    EXPECT_NE(both.body.find("VID_B.MP4"), std::string::npos);
    EXPECT_NE(both.body.find(one.body), std::string::npos); // stored as it is
    // An empty array, a bare number and a list with one unknown id are all refused; nothing is
    // delivered for the known id 11 in the last one.
    for (const char* refused : {"[]", "11", "[11,404]"}) {
        auto reply = download(refused);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.json()["error"]["code"], 120) << refused;
    }
}

TEST_F(PhotoApiTest, AShareLinkIsAPassphraseWhosePageListsTheItems) {
    auto shared = foto("Sharing.Passphrase", "set", {{"item_id", "[11,12]"}});
    ASSERT_EQ(shared["success"], true) << shared;
    auto passphrase = shared["data"]["passphrase"].get<std::string>();
    EXPECT_GE(passphrase.size(), 8u);
    // The reply has only the passphrase, so the client has to build the link itself, as the next
    // request does.
    EXPECT_FALSE(shared["data"].contains("url"));
    // Sent without session id or token: the passphrase in the path is all that the request
    // carries.
    auto page = client.get(dsm->http_url() + "/mo/sharing/" + passphrase);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("IMG_A.JPG"), std::string::npos);
    EXPECT_NE(page.body.find("VID_B.MP4"), std::string::npos);
    EXPECT_EQ(client.get(dsm->http_url() + "/mo/sharing/unknown").status, 404);
    EXPECT_EQ(error_code(foto("Sharing.Passphrase", "set", {{"item_id", "[]"}})), 120);
    // Item 31 lies in the shared space, so it cannot be shared through the personal API.
    EXPECT_EQ(error_code(foto("Sharing.Passphrase", "set", {{"item_id", "[31]"}})), 120);
}

// Guards the demo data: the exact counts below have to be updated whenever the demo scenario's
// photos change.
TEST(PhotoDemoScenario, HoldsSeveralYearsTwoSpacesAndALibraryOfTenThousand) {
    std::ifstream file(FAKE_DSM_DEMO_SCENARIO);
    std::stringstream text;
    text << file.rdbuf();
    auto scenario = parse_scenario(json::parse(text.str()));
    ASSERT_TRUE(scenario) << scenario.error();
    auto started = FakeDsm::start({.scenario = *scenario});
    ASSERT_TRUE(started) << started.error();
    // A reference into `started`, which owns the running fake and must stay alive until the last
    // request.
    auto& dsm = *started;
    CurlClient client;
    // Logs in and keeps only the session id. A failed login has no string there, so get() throws
    // and ends the test.
    auto session = [&](const std::string& account, const std::string& password) {
        Params params{{"api", "SYNO.API.Auth"}, {"version", "7"},     {"method", "login"},
                      {"account", account},     {"passwd", password}, {"format", "sid"}};
        return client.get(dsm->http_url() + "/webapi/auth.cgi?" + form(params))
            .json()["data"]["sid"]
            .get<std::string>();
    };
    auto call = [&](const std::string& sid, Params params) {
        params.emplace_back("_sid", sid);
        return client.get(dsm->http_url() + "/webapi/entry.cgi?" + form(params)).json();
    };
    auto count = [](const std::string& api) {
        return Params{{"api", api}, {"version", "1"}, {"method", "count"}};
    };

    auto demo = session("demo", "demo-password");
    EXPECT_EQ(call(demo, count("SYNO.Foto.Browse.Item"))["data"]["count"], 182);
    EXPECT_EQ(call(demo, count("SYNO.FotoTeam.Browse.Item"))["data"]["count"], 64);
    // The limit of 500 exceeds the 182 items counted above, so the years are taken from the whole
    // space.
    auto all = call(demo, {{"api", "SYNO.Foto.Browse.Item"},
                           {"version", "1"},
                           {"method", "list"},
                           {"offset", "0"},
                           {"limit", "500"}});
    std::set<int> years;
    // 31556952 seconds are a year of 365.2425 days. For 1700000300 the division gives 53, hence
    // 2023. Close to New Year the result can be one year off, which does not matter for counting
    // at least five different years.
    for (const auto& item : all["data"]["list"])
        years.insert(1970 + static_cast<int>(item["time"].get<std::int64_t>() / 31'556'952));
    EXPECT_GE(years.size(), 5u);

    auto archive = session("archive", "archive-password");
    EXPECT_EQ(call(archive, count("SYNO.Foto.Browse.Item"))["data"]["count"], 10000);
    // A steady clock, so that a change of the system time cannot disturb the measurement. It
    // covers the whole request, including the transfer and the parsing of the reply.
    auto begun = std::chrono::steady_clock::now();
    auto last = call(archive, {{"api", "SYNO.Foto.Browse.Item"},
                               {"version", "1"},
                               {"method", "list"},
                               {"offset", "9972"},
                               {"limit", "72"},
                               {"additional", item_details}});
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
    // Of 10000 items, offset 9972 leaves 28, fewer than the 72 asked for, so the last page is
    // short and not refused.
    ASSERT_EQ(last["data"]["list"].size(), 28u);
    EXPECT_EQ(last["data"]["list"].back()["id"], 110000);
}

} // namespace
} // namespace orvane::fake_dsm::testing
