// Thumbnail and download addresses, and thumbnails fetched from the fake NAS: the address texts,
// the statuses and failures a thumbnail answers, its size cap, redirects, the token, the pinned
// certificate, and the session lock left free while a picture comes.

#include "connection/dsm/dsm_request.hpp"
#include "connection/store/base64.hpp"
#include "photos/photo_addresses.hpp"
#include "photos/photo_thumbnail.hpp"
#include "photos/photos_commands.hpp"
#include "tests/support/logged_in_nas.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace orvane {
namespace {

using nlohmann::json;

// The host is stored exactly as given, so lower-casing, punycode and refusal of bad hosts are left
// to the address builders under test. A sid left out stays empty, and the address then ends
// without a _sid pair.
NasSession session_at(std::string host, std::uint16_t port, bool https,
                      std::optional<std::string> sid = std::nullopt) {
    NasSession session;
    session.host = std::move(host);
    session.port = port;
    session.use_https = https;
    session.sid = std::move(sid);
    return session;
}

TEST(PhotoAddresses, AreTheNasEntryWithTheirPairsInOrderAndTheSessionIdLast) {
    struct Case {
        NasSession session;
        ThumbnailAddress thumbnail;
        const char* address;
    };
    // The port is written only when it is not the scheme's own: 443 under https and 80 under http
    // vanish, while 5001 and 5000 stay. The boolean picks SYNO.FotoTeam over SYNO.Foto. In "a b&c"
    // the space becomes a plus and the ampersand %26, so a cache key cannot start a pair of its
    // own.
    const Case cases[] = {
        {session_at("NAS.Local", 5001, true, "s1d"),
         {42, "42_17", "m", false},
         "https://nas.local:5001/webapi/entry.cgi?api=SYNO.Foto.Thumbnail&version=2&method=get"
         "&id=42&cache_key=42_17&size=m&type=unit&_sid=s1d"},
        {session_at("10.0.0.5", 443, true),
         {-5, "a b&c", "xl", true},
         "https://10.0.0.5/webapi/entry.cgi?api=SYNO.FotoTeam.Thumbnail&version=2&method=get"
         "&id=-5&cache_key=a+b%26c&size=xl&type=unit"},
        {session_at("[FE80::1]", 80, false),
         {1, "k", "sm", false, "pa ss"},
         "http://[fe80::1]/webapi/entry.cgi?api=SYNO.Foto.Thumbnail&version=2&method=get&id=1"
         "&cache_key=k&size=sm&type=unit&passphrase=pa+ss"},
        {session_at("bücher.example", 5000, false),
         {1, "k", "m", false},
         "http://xn--bcher-kva.example:5000/webapi/entry.cgi?api=SYNO.Foto.Thumbnail&version=2"
         "&method=get&id=1&cache_key=k&size=m&type=unit"},
    };
    for (const auto& c : cases) {
        auto address = build_photo_thumbnail_url(c.session, c.thumbnail);
        // The address may be read only after this check, because a refused host leaves an error in
        // its place.
        ASSERT_TRUE(address) << address.error();
        EXPECT_EQ(*address, c.address);
    }
    // The ids travel as one JSON list, percent-encoded: [12,34] becomes %5B12%2C34%5D.
    auto plain = build_photo_download_url(session_at("nas", 5000, false), {12, 34}, false);
    EXPECT_EQ(*plain, "http://nas:5000/webapi/entry.cgi?api=SYNO.Foto.Download&version=2"
                      "&method=download&unit_id=%5B12%2C34%5D");
    // An empty id list is no error here; it is sent as [], and the slash in the session id is
    // escaped to %2F.
    auto none = build_photo_download_url(session_at("nas", 443, true, "x/y"), {}, true);
    EXPECT_EQ(*none, "https://nas/webapi/entry.cgi?api=SYNO.FotoTeam.Download&version=2"
                     "&method=download&unit_id=%5B%5D&_sid=x%2Fy");
    EXPECT_EQ(*build_photo_download_url(session_at("nas", 80, false), {-5}, false),
              "http://nas/webapi/entry.cgi?api=SYNO.Foto.Download&version=2&method=download"
              "&unit_id=%5B-5%5D");
    // Hosts that must give no address at all: an empty one, one carrying a path, one with a space
    // and a malformed IPv6 literal.
    for (const char* host : {"", "nas/x", "a b", "[zz::1]"})
        EXPECT_FALSE(build_photo_download_url(session_at(host, 80, false), {1}, false)) << host;
}

// The match is exact and case-sensitive, so "XL" falls back to m instead of becoming xl, just as a
// missing size does.
TEST(PhotoAddresses, SizesOtherThanTheThreeBecomeM) {
    const std::pair<std::optional<std::string>, const char*> sizes[] = {
        {"sm", "sm"}, {"m", "m"}, {"xl", "xl"},   {"M", "m"},
        {"XL", "m"},  {"", "m"},  {"small", "m"}, {std::nullopt, "m"},
    };
    for (const auto& [given, used] : sizes)
        EXPECT_EQ(normalize_thumbnail_size(given), used) << given.value_or("<none>");
}

// Builds the answered side of an outcome, so that the table below can mix replies with HttpFailure
// values.
HttpReply reply(long status, std::string type, std::string body) {
    return HttpReply{status, std::move(type), std::move(body)};
}

// Feeds outcomes straight into thumbnail_answer, which covers statuses and failure stages without
// a server.
TEST(ThumbnailAnswer, StatusesTypesAndFailures) {
    struct Case {
        const char* label;
        HttpOutcome outcome;
        bool ok;
        // The data URL when ok is true, otherwise the whole error message.
        std::string text;
    };
    // The two bytes FF D8 encode to "/9g=". An empty type, or one with a control character other
    // than tab, falls back to image/jpeg; any other type is kept with its parameters. Failures
    // before the reply's head get the "Thumbnail request failed: " prefix, a body cut off midway
    // keeps its bare text, and an oversized body has a prefix of its own.
    const Case cases[] = {
        {"jpeg", reply(200, "image/jpeg", "\xFF\xD8"), true, "data:image/jpeg;base64,/9g="},
        {"no type, no body", reply(204, "", ""), true, "data:image/jpeg;base64,"},
        {"any type", reply(200, "application/json; charset=utf-8", "{}"), true,
         "data:application/json; charset=utf-8;base64,e30="},
        {"tab kept", reply(200, "image/png;\tq=1", "x"), true, "data:image/png;\tq=1;base64,eA=="},
        {"unprintable type", reply(200, "image/\x01png", "x"), true, "data:image/jpeg;base64,eA=="},
        {"not modified", reply(304, "", ""), false, "Thumbnail request failed: 304 Not Modified"},
        {"not found", reply(404, "text/html", "<p>"), false,
         "Thumbnail request failed: 404 Not Found"},
        {"redirect", reply(302, "", ""), false, "Thumbnail request failed: 302 Found"},
        {"unregistered", reply(599, "", ""), false,
         "Thumbnail request failed: 599 <unknown status code>"},
        {"unassigned", reply(470, "", ""), false,
         "Thumbnail request failed: 470 <unknown status code>"},
        {"unsent", HttpFailure{HttpStage::before_head, HttpCause::connection, "connection refused"},
         false, "Thumbnail request failed: connection refused"},
        {"refused before", HttpFailure{HttpStage::building, HttpCause::invalid_request, "invalid"},
         false, "Thumbnail request failed: invalid"},
        {"cut off", HttpFailure{HttpStage::reading_body, HttpCause::connection_lost, "broken"},
         false, "broken"},
        {"too large",
         HttpFailure{HttpStage::reading_body, HttpCause::too_large,
                     "the reply is larger than 32 MB"},
         false, "Thumbnail too large: the reply is larger than 32 MB"},
    };
    for (const auto& c : cases) {
        auto answered = thumbnail_answer(c.outcome);
        ASSERT_EQ(bool(answered), c.ok) << c.label;
        // The success flag was asserted just above, so the side chosen by c.ok is the one that
        // holds a value.
        EXPECT_EQ(c.ok ? json(*answered).get<std::string>() : answered.error(), c.text) << c.label;
    }
}

// alice's photo, a photo whose thumbnails are padded past the cap, one whose large size is not
// made yet.
constexpr const char* library = R"({
  "accounts": [{"name": "alice", "password": "alice-pass"}],
  "photos": {"personal": {"alice": {"items": [
    {"id": 7, "time": 1700000000},
    {"id": 8, "time": 1690000000, "thumbnail_bytes": 33554433},
    {"id": 9, "time": 1680000000, "thumbnail": {"xl": "broken"}}
  ]}}}
})";

class ThumbnailFetchTest : public testing::LoggedInNas {
  protected:
    // The fake must be running before the login can reach it. A failed assertion here keeps the
    // test body from running. Tests that count requests rely on the login leaving nothing in the
    // fake's log.
    void SetUp() override {
        auto scenario = fake_dsm::parse_scenario(json::parse(library));
        ASSERT_TRUE(scenario) << scenario.error();
        start_fake(*scenario);
        log_in("alice", "alice-pass");
    }

    CommandResult thumbnail(std::int64_t id, std::string cache_key,
                            std::optional<std::string> size = std::nullopt) {
        return run(photo_get_thumbnail(session, {id, std::move(cache_key), std::move(size)}));
    }
};

TEST_F(ThumbnailFetchTest, AThumbnailIsADataUrlOfThePicture) {
    auto result = thumbnail(7, "7_1700000000", "sm");
    ASSERT_TRUE(result) << result.error();
    auto text = json(*result).get<std::string>();
    ASSERT_TRUE(text.starts_with("data:image/jpeg;base64,")) << text.substr(0, 40);
    // 23 is the length of "data:image/jpeg;base64,": 5 for "data:", 10 for the type and 8 for
    // ";base64,".
    auto picture = decode_base64(text.substr(23));
    ASSERT_TRUE(picture);
    // JPEG data starts with these three bytes, so the payload is shown to be a picture and not
    // just valid base64.
    EXPECT_EQ(picture->substr(0, 3), "\xFF\xD8\xFF");
    auto log = dsm->requests();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].param("size"), "sm");
    EXPECT_EQ(log[0].param("type"), "unit");
    // The values are read back from the session, so the request is compared with what this login
    // produced: the token under x-syno-token and the session id under _sid.
    auto held = testing::held_value(io, session);
    EXPECT_TRUE(log[0].secret_matches("x-syno-token", *held->syno_token));
    EXPECT_TRUE(log[0].secret_matches("_sid", *held->sid));
}

TEST_F(ThumbnailFetchTest, TheNasRefusalOfASizeNotMadeIsNoPicture) {
    // The library marks the xl size of photo 9 as broken. The refusal comes back as JSON and still
    // counts as success, so a caller has to look at the type in the data URL to tell it from a
    // picture.
    auto result = thumbnail(9, "9_1680000000", "xl");
    ASSERT_TRUE(result) << result.error();
    EXPECT_TRUE(json(*result).get<std::string>().starts_with("data:application/json"));
}

TEST_F(ThumbnailFetchTest, ABodyPastThirtyTwoMegabytesIsRefused) {
    // Photo 8 is padded to 33554433 bytes, one more than 32 * 1024 * 1024.
    auto result = thumbnail(8, "8_1690000000");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Thumbnail too large: the reply is larger than 32 MB");
}

TEST_F(ThumbnailFetchTest, ARedirectIsNotFollowed) {
    // Following the redirect would mean connecting to another port, and the error would then no
    // longer be the plain 302. The single logged request also rules out a retry.
    dsm->add_fault({.path = "/webapi/entry.cgi",
                    .action = fake_dsm::FaultAction::redirect,
                    .status = 302,
                    .location = "http://127.0.0.1:9"});
    auto result = thumbnail(7, "7_1700000000");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Thumbnail request failed: 302 Found");
    EXPECT_EQ(dsm->requests().size(), 1u);
}

TEST_F(ThumbnailFetchTest, AFailureNeverShowsTheAddress) {
    // This connection breaks after the body has begun, the next one before any reply, so both
    // kinds of failure text are checked.
    dsm->add_fault({.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::close_mid_body});
    auto cut = thumbnail(7, "7_1700000000");
    ASSERT_FALSE(cut);
    // Both faults match the same path, so the first is removed before the second request is made.
    dsm->clear_faults();
    dsm->add_fault({.path = "/webapi/entry.cgi", .action = fake_dsm::FaultAction::close_at_once});
    auto unsent = thumbnail(7, "7_1700000000");
    ASSERT_FALSE(unsent);
    EXPECT_TRUE(unsent.error().starts_with("Thumbnail request failed: ")) << unsent.error();
    // The address carries the session id in its query, so neither its path nor the _sid name may
    // turn up in an error text.
    for (const auto* failed : {&cut, &unsent}) {
        EXPECT_EQ(failed->error().find("entry.cgi"), std::string::npos) << failed->error();
        EXPECT_EQ(failed->error().find("_sid"), std::string::npos) << failed->error();
    }
}

// While a picture is on its way, other commands get the session.
TEST_F(ThumbnailFetchTest, TheSessionIsFreeWhileThePictureComes) {
    // The delay is bound to the thumbnail API, so the count is not held up by it.
    dsm->add_fault({.path = "/webapi/entry.cgi",
                    .api = "SYNO.Foto.Thumbnail",
                    .action = fake_dsm::FaultAction::answer,
                    .delay = std::chrono::milliseconds(1500)});
    // An empty optional means the task never finished, which is a different failure from a command
    // that answered with an error.
    std::optional<CommandResult> picture, count;
    std::chrono::steady_clock::time_point counted, pictured;
    // Named: a coroutine lambda's captures live in the lambda, which must outlive the task.
    auto fetch_picture = [&]() -> boost::asio::awaitable<void> {
        PhotoThumbnailRequest request{7, "7_1700000000"};
        picture = co_await photo_get_thumbnail(session, std::move(request));
        pictured = std::chrono::steady_clock::now();
    };
    // The 200 ms pause lets the fetch start first and be waiting within its 1500 ms delay. If the
    // fetch held the session lock all that time, the count could finish only after the picture.
    auto count_meanwhile = [&]() -> boost::asio::awaitable<void> {
        boost::asio::steady_timer pause(io, std::chrono::milliseconds(200));
        co_await pause.async_wait(boost::asio::use_awaitable);
        count = co_await photo_count(session, false);
        counted = std::chrono::steady_clock::now();
    };
    // Results come back through the captured variables. With detached an exception is dropped,
    // which leaves the optional empty for the checks below to catch.
    boost::asio::co_spawn(io, fetch_picture(), boost::asio::detached);
    boost::asio::co_spawn(io, count_meanwhile(), boost::asio::detached);
    // An io_context that has run out of work stays stopped, and run would return at once without
    // this call.
    io.restart();
    io.run();
    ASSERT_TRUE(picture && *picture) << (picture ? picture->error() : "no answer");
    ASSERT_TRUE(count && *count);
    EXPECT_LT(counted, pictured);
}

// The leading colons reach GoogleTest, because a plain testing here names orvane::testing.
class ThumbnailHttpsTest : public testing::FakeNasTest, public ::testing::Test {};

// A NAS whose certificate does not verify is reached only under the pin the user trusted.
TEST_F(ThumbnailHttpsTest, ThePinnedCertificateServesThePicturesAndNoOther) {
    auto scenario = fake_dsm::parse_scenario(json::parse(library));
    ASSERT_TRUE(scenario);
    start_fake({.scenario = *scenario});
    auto pinned = session_for(testing::Scheme::https);
    auto login = testing::run_task(io, login_core(pinned, {"alice", "alice-pass", {}, {}}));
    ASSERT_TRUE(login.result);
    // The thumbnail command takes a slot, so the session is put into one only after its login has
    // succeeded.
    auto slot = make_slot<std::optional<NasSession>>(pinned);
    auto picture = testing::run_task(io, photo_get_thumbnail(slot, {7, "7_1700000000"}));
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_TRUE(json(*picture).get<std::string>().starts_with("data:image/jpeg;base64,"));

    // The copy keeps the login, and replacing its client leaves that of pinned alone, so the pin
    // is what separates the refused fetch from the one that worked.
    auto other = pinned;
    other.client = std::make_shared<HttpClient>(
        session_client_options(std::chrono::seconds(10), "AB:" + std::string(93, 'A')));
    auto refused = testing::run_task(
        io, photo_get_thumbnail(make_slot<std::optional<NasSession>>(other), {7, "7_1700000000"}));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Thumbnail request failed: certificate not accepted");
}

} // namespace
} // namespace orvane
