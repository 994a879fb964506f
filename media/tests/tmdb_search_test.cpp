// tmdb_search against a fake TMDB over HTTPS on loopback, trusted through the CA bundle setting
// as the real service is trusted through the system's roots.

#include "media/tests/fake_tmdb.hpp"
#include "media/tmdb_search.hpp"
#include "tests/support/quickconnect_fakes.hpp"
#include "tests/support/run_task.hpp"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace orvane {
namespace {

using nlohmann::json;

// Hexadecimal digits pass through percent encoding unchanged, so the key can stand as it is in the
// expected targets and be searched for in error texts.
constexpr const char* api_key = "0123456789abcdef0123456789abcdef";

// One row of the table: the two replies the fake is set up with, the year passed to the command,
// and what must come of it. Both replies are parsed before the fake starts, so even a row that
// sends no film search needs valid JSON in movie.
struct SearchCase {
    const char* what;
    const char* multi;
    const char* movie;
    std::optional<std::string> year;
    const char* answer;  // the command's answer
    bool asks_for_films; // whether the film search was sent
};

// GoogleTest finds this through the namespace of SearchCase, so it has to stay beside the type.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const SearchCase& value, std::ostream* out) {
    *out << value.what;
}

// Starts the fake and builds options that point to it. The fake's certificate comes from the test
// authority, and the options trust that authority's bundle, so the handshake can succeed.
class FakeTmdbTest : public ::testing::Test {
  protected:
    // Gives null when the server does not start, so callers must assert the pointer. ASSERT_TRUE
    // cannot be used in here, because it returns from the function without a value.
    std::unique_ptr<testing::FakeTmdb> start(const SearchCase& row) {
        const auto& authority = testing::test_authority();
        auto started =
            testing::FakeTmdb::start(authority.server_certificate_pem, authority.server_key_pem,
                                     {json::parse(row.multi), json::parse(row.movie)});
        EXPECT_TRUE(started) << started.error();
        return started ? std::move(started).value() : nullptr;
    }

    // The options as the settings give them, the fake named in place of the service.
    TmdbOptions options_for(const testing::FakeTmdb& fake) {
        // Goes through the real settings loader, so the names of the variables and the step from
        // settings to options are tested along with the search.
        std::map<std::string, std::string> env{
            {"ORVANE_TMDB_API_HOST", fake.host()},
            {"ORVANE_TMDB_API_KEY", api_key},
            {"ORVANE_TMDB_CA_BUNDLE", testing::test_ca_bundle_file()}};
        std::ostringstream diagnostics;
        auto settings = Settings::load(
            std::nullopt,
            [&](const std::string& name) -> std::optional<std::string> {
                // A name that is not in the map counts as unset, and the real environment of the
                // machine is not consulted.
                auto found = env.find(name);
                return found == env.end() ? std::nullopt : std::optional(found->second);
            },
            diagnostics);
        return tmdb_options(settings);
    }

    boost::asio::io_context io;
};

// WithParamInterface adds only the row. TestWithParam would bring in a second ::testing::Test
// beside the one FakeTmdbTest already has.
class TmdbOverHttps : public FakeTmdbTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(TmdbOverHttps, SendsBothSearchesAsAskedAndAnswersTheMatch) {
    const auto& row = GetParam();
    auto fake = start(row);
    ASSERT_TRUE(fake);
    // The title has a letter of two UTF-8 bytes, spaces and an &, so the targets below show each
    // of them encoded: é as %C3%A9, a space as %20, & as %26.
    auto result =
        testing::run_task(io, tmdb_search_at(options_for(*fake), "Amélie & Nino 2", row.year));
    ASSERT_TRUE(result) << result.error();
    // Compared as JSON values, so spacing and the order of members do not matter.
    EXPECT_EQ(json(*result), json::parse(row.answer));

    // The targets are compared as text, so the order of the parameters is fixed here as well.
    const std::string query = "api_key=" + std::string(api_key) +
                              "&query=Am%C3%A9lie%20%26%20Nino%202&language=en-US&page=1";
    std::vector<std::string> expected{"/3/search/multi?" + query};
    if (row.asks_for_films)
        expected.push_back("/3/search/movie?" + query + (row.year ? "&year=" + *row.year : ""));
    // The whole list is compared: an unneeded film search fails as surely as a missing one, and
    // the year may appear only in the film search.
    EXPECT_EQ(fake->targets(), expected);
}

// For the rows that must stop after the first search this is the film reply: if it were asked for,
// the answer would turn out empty.
constexpr const char* no_results = R"({"page":1,"results":[]})";

// In the first two rows the first search has a usable result, which comes back alone in a new
// results array: the film with its id, the series without. In the others nothing matches and the
// film reply is handed on whole, page and total_results included. The invalid key belongs to
// these: an error object has no results array, so it counts as no match and the film search is
// still sent.
INSTANTIATE_TEST_SUITE_P(
    Table, TmdbOverHttps,
    ::testing::Values(
        SearchCase{"a film after a person and a series without a poster",
                   R"({"results":[{"media_type":"person","poster_path":"/p.jpg"},
                       {"media_type":"tv","poster_path":null,"name":"Bare"},
                       {"media_type":"movie","poster_path":"/m.jpg","title":"Film","id":7}]})",
                   no_results, "1999",
                   R"({"results":[{"media_type":"movie","poster_path":"/m.jpg","title":"Film",
                       "id":7}]})",
                   false},
        SearchCase{"a series reshaped to the film's members",
                   R"({"results":[{"media_type":"tv","poster_path":"/s.jpg","name":"Show",
                       "first_air_date":"2001-02-03","overview":"o","vote_average":7.5,
                       "backdrop_path":"/b.jpg","id":3}]})",
                   no_results, std::nullopt,
                   R"({"results":[{"backdrop_path":"/b.jpg","media_type":"tv","overview":"o",
                       "poster_path":"/s.jpg","release_date":"2001-02-03","title":"Show",
                       "vote_average":7.5}]})",
                   false},
        SearchCase{"nothing usable: the film search with the year, answered unchanged",
                   R"({"results":[{"media_type":"movie","poster_path":null,"title":"Bare"}]})",
                   R"({"page":1,"results":[],"total_results":0})", "1999",
                   R"({"page":1,"results":[],"total_results":0})", true},
        SearchCase{"nothing usable and no year: the film search without one", no_results,
                   R"({"page":1,"results":[{"media_type":"movie","poster_path":null}]})",
                   std::nullopt,
                   R"({"page":1,"results":[{"media_type":"movie","poster_path":null}]})", true},
        SearchCase{
            "an invalid key: TMDB's own error object",
            R"({"status_code":7,"status_message":"Invalid API key","success":false})",
            R"({"status_code":7,"status_message":"Invalid API key","success":false})", "2001",
            R"({"status_code":7,"status_message":"Invalid API key","success":false})", true}));

TEST_F(FakeTmdbTest, RefusesACertificateTheAuthorityDidNotSign) {
    // The certificate names the right address, so the missing signature of the authority is what
    // the client has to object to.
    auto stranger = fake_dsm::generate_self_signed_certificate("127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(stranger) << stranger.error();
    auto started =
        testing::FakeTmdb::start(stranger->certificate_pem, stranger->private_key_pem, {});
    ASSERT_TRUE(started) << started.error();
    auto fake = std::move(started).value();
    auto result = testing::run_task(io, tmdb_search_at(options_for(*fake), "Alien", "1979"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Network error: certificate not accepted");
    // The key is part of the request address, so an error text that quoted the address would give
    // it away.
    EXPECT_EQ(result.error().find(api_key), std::string::npos);
    EXPECT_TRUE(fake->targets().empty()) << "a request passed the handshake";
}

TEST(TmdbSettings, AnEmptyCaBundleMeansTheSystemsRoots) {
    std::ostringstream diagnostics;
    // A lookup that finds nothing for any name leaves the settings this test reads at their
    // defaults.
    auto settings = Settings::load(
        std::nullopt, [](const std::string&) { return std::optional<std::string>(); }, diagnostics);
    auto options = tmdb_options(settings);
    EXPECT_EQ(options.host, "api.themoviedb.org");
    EXPECT_EQ(options.ca_bundle, std::nullopt);
}

} // namespace
} // namespace orvane
