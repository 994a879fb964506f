/*
 * Runs the stream address, thumbnail and whole-file commands against a fake NAS and checks their
 * answers and error texts. Each of these tests starts the fake first and then logs in, unless it
 * is about having no session; the fake's request log then shows what was sent. The last two tests
 * need no server: one hands parsed replies straight to the TMDB matcher, the other is refused
 * before a connection is opened.
 */
#include "media/media_commands.hpp"
#include "media/tmdb_search.hpp"
#include "tests/fake_dsm/generated_file.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace orvane {
namespace {

class MediaAddressTest : public testing::LoggedInNas {};

// Dereferences the result, so call it only after ASSERT_TRUE has passed. An answer that is not a
// JSON string makes get throw, which fails the test.
std::string text_of(const CommandResult& result) {
    return nlohmann::json(*result).get<std::string>();
}

TEST_F(MediaAddressTest, WithoutASessionEachCommandSaysNotConnected) {
    start_fake();
    // All three commands have finished before the loop body first runs, since the list is built
    // whole.
    for (auto result : {run(media_get_stream_url(session, "/v/a.mp4")),
                        run(media_get_thumbnail_url(session, "/v/a.mp4")),
                        run(media_proxy_stream(session, "/v/a.mp4"))}) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "Not connected");
    }
}

TEST_F(MediaAddressTest, TheStreamAddressIsTheNasDownloadOfThePath) {
    start_fake();
    log_in("admin", "admin-pass");
    // The name is picked to break an unencoded query: & would begin a new parameter, # would cut
    // the rest off as a fragment, and + could be read back as a space.
    auto result = run(media_get_stream_url(session, "/video/a b&c#d+e.mp4"));
    ASSERT_TRUE(result) << result.error();
    // The session id differs from login to login, so it is read from the session under its lock.
    // The closure is a temporary, but it lives until the whole statement ends, after run has
    // returned, so the captured pointer stays valid while the coroutine uses it.
    auto sid = run([this]() -> boost::asio::awaitable<std::string> {
        co_return (*co_await session->lock())->sid.value_or("");
    }());
    EXPECT_EQ(text_of(result), "http://127.0.0.1:" + std::to_string(dsm->ports().http) +
                                   "/webapi/entry.cgi?api=SYNO.FileStation.Download&version=2"
                                   "&method=download&path=%2Fvideo%2Fa%20b%26c%23d%2Be.mp4&_sid=" +
                                   sid);
    // The address is put together locally. This also pins that log_in leaves nothing in the
    // request log, which the count of one in the thumbnail test relies on.
    EXPECT_TRUE(dsm->requests().empty());
}

TEST_F(MediaAddressTest, AThumbnailIsADataAddressAndARefusalAnError) {
    start_fake();
    log_in("admin", "admin-pass");
    auto thumb = run(media_get_thumbnail_url(session, "/generated/10/a&b.mp4"));
    ASSERT_TRUE(thumb) << thumb.error();
    // The command passes image/jpeg to data_url, yet image/png must come out here, so that
    // argument does not settle the type by itself.
    EXPECT_TRUE(text_of(thumb).starts_with("data:image/png;base64,")) << text_of(thumb);
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 1u);
    // The fake gives the parameter decoded, so an & that was not encoded would show here as a path
    // cut short at "/generated/10/a".
    EXPECT_EQ(log[0].param("path"), "/generated/10/a&b.mp4");
    EXPECT_EQ(log[0].param("size"), "medium");

    auto missing = run(media_get_thumbnail_url(session, "/video/missing.mp4"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Thumbnail fetch failed: 404 Not Found");
}

TEST_F(MediaAddressTest, AWholeFileComesInlineUpToItsCap) {
    start_fake();
    log_in("admin", "admin-pass");
    auto small = run(media_proxy_stream(session, "/generated/3/a.mp4"));
    ASSERT_TRUE(small) << small.error();
    EXPECT_TRUE(text_of(small).starts_with("data:video/mp4;base64,")) << text_of(small);

    // The command's cap is 64 * 1024 * 1024 = 67,108,864 bytes, and the 100,000,000 in this path
    // is past it. Only the start of the error is compared, as the client's own description follows
    // in it.
    auto large = run(media_proxy_stream(session, "/generated/100000000/big.mkv"));
    ASSERT_FALSE(large);
    EXPECT_TRUE(large.error().starts_with("Download failed: the file is too large"))
        << large.error();
    // An HTTP refusal, worded from the status; the case after it gets a 200 and has to be
    // recognised by its body.
    auto refused = run(media_proxy_stream(session, "/generated/none/missing.mp4"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Download failed: 404 Not Found");
    // The NAS answers a path it has not with 200 and its error envelope.
    auto missing = run(media_proxy_stream(session, "/video/missing.mp4"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Download failed: the NAS refused it (error 408)");
}

TEST(TmdbMatch, TakesTheFirstFilmOrSeriesWithAPoster) {
    // The person has a poster but is the wrong kind, and the first series has a null poster, so
    // both are passed over. "Show" is taken, and the film after it is not reached.
    auto reply = nlohmann::json::parse(R"({"results":[
        {"media_type":"person","poster_path":"/p.jpg"},
        {"media_type":"tv","poster_path":null,"name":"No poster"},
        {"media_type":"tv","poster_path":"/s.jpg","name":"Show","first_air_date":"2001-02-03",
         "overview":"o","vote_average":7.5,"backdrop_path":"/b.jpg","id":3},
        {"media_type":"movie","poster_path":"/m.jpg","title":"Film"}]})");
    auto match = first_tmdb_match(reply);
    ASSERT_TRUE(match);
    // The series comes back with name as title and first_air_date as release_date, and without its
    // id.
    EXPECT_EQ(*match, nlohmann::json::parse(R"({"backdrop_path":"/b.jpg","media_type":"tv",
        "overview":"o","poster_path":"/s.jpg","release_date":"2001-02-03","title":"Show",
        "vote_average":7.5})"));
    EXPECT_FALSE(first_tmdb_match(nlohmann::json::parse(R"({"status_code":7})")));
    EXPECT_FALSE(first_tmdb_match(nlohmann::json::parse(R"({"results":[]})")));
}

TEST(TmdbSearch, RefusesAMissingKeyAndAYearThatIsNoYear) {
    boost::asio::io_context io;
    // No server is started for this address: the key and the year are checked before the client is
    // made.
    auto no_key = testing::run_task(io, tmdb_search_at({"127.0.0.1:9", ""}, "Alien", "1979"));
    ASSERT_FALSE(no_key);
    EXPECT_NE(no_key.error().find("TMDB API key"), std::string::npos);
    // One is too short, one would smuggle in a second parameter, one has the right length but a
    // letter in it. The empty text is refused too: only an absent year means no year.
    for (const char* year : {"79", "1979&page=2", "19a9", ""}) {
        auto refused =
            testing::run_task(io, tmdb_search_at({"127.0.0.1:9", "0123abcd"}, "Alien", year));
        ASSERT_FALSE(refused) << year;
        EXPECT_EQ(refused.error(), "Invalid year: it must be four digits") << year;
    }
}

} // namespace
} // namespace orvane
