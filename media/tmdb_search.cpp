// tmdb_search: a search over all kinds first; when it gives no film or series with a poster, a
// film search narrowed by the year. The key comes from the settings (there is none built in)
// and never appears in an error text.

#include "media/tmdb_search.hpp"

#include "connection/http/http_client.hpp"
#include "core/base/percent_codec.hpp"
#include "media/media_commands.hpp"

#include <algorithm>
#include <chrono>

namespace orvane {

namespace {

constexpr std::chrono::seconds tmdb_time_limit{8};
// A page of search results is some kilobytes; a reply far past this is no search result.
constexpr std::size_t tmdb_reply_limit = 4 * 1024 * 1024;

// The year goes into the address without percent encoding, so this check is what keeps other
// characters out: "1979&page=2" fails on its length, "19a9" on the letter.
bool is_year(const std::string& text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Makes an absent member and an explicit null look the same, so callers can compare or copy the
// value without asking first whether it is there.
nlohmann::json member(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nlohmann::json(nullptr) : *found;
}

// The host goes in as it is and may include a port; the key and the title are encoded. The address
// ends inside the query, so the caller can append a further parameter such as the year.
std::string search_address(const TmdbOptions& options, const char* kind, const std::string& query) {
    return "https://" + options.host + "/3/search/" + kind +
           "?api_key=" + percent_encode(options.api_key) + "&query=" + percent_encode(query) +
           "&language=en-US&page=1";
}

// The reply as JSON, or the failure in the client's words.
boost::asio::awaitable<std::variant<nlohmann::json, std::string>> ask(HttpClient& client,
                                                                      std::string address) {
    HttpRequest request;
    request.url = std::move(address);
    request.max_body_bytes = tmdb_reply_limit;
    // The address holds the key, so a redirect does not carry the request on to another address.
    request.redirects = Redirects::none;
    auto outcome = co_await client.send(std::move(request));
    if (const auto* failure = std::get_if<HttpFailure>(&outcome))
        co_return "Network error: " + failure->description;
    // With exceptions turned off, a bad body yields a discarded value instead of a throw. The HTTP
    // status is not looked at, so an error object from TMDB passes as JSON like any result.
    auto parsed = nlohmann::json::parse(std::get<HttpReply>(outcome).body, nullptr, false);
    if (parsed.is_discarded())
        co_return std::string("Invalid response: the reply is not JSON");
    co_return parsed;
}

} // namespace

std::optional<nlohmann::json> first_tmdb_match(const nlohmann::json& reply) {
    // The order of the tests matters: reading an absent key from a const JSON object is undefined,
    // so contains has to come before the index.
    if (!reply.is_object() || !reply.contains("results") || !reply["results"].is_array())
        return std::nullopt;
    for (const auto& result : reply["results"]) {
        if (!result.is_object())
            continue;
        auto kind = member(result, "media_type");
        // A null or absent kind equals neither word, and a null or absent poster is not a string,
        // so incomplete entries are skipped without an error.
        if ((kind != "tv" && kind != "movie") || !member(result, "poster_path").is_string())
            continue;
        if (kind == "movie")
            return result;
        // Only these seven members are kept. The name becomes title and the first air date
        // release_date, so a reader of films can read a series too; a member the series lacks is
        // null.
        return nlohmann::json{{"backdrop_path", member(result, "backdrop_path")},
                              {"media_type", "tv"},
                              {"overview", member(result, "overview")},
                              {"poster_path", member(result, "poster_path")},
                              {"release_date", member(result, "first_air_date")},
                              {"title", member(result, "name")},
                              {"vote_average", member(result, "vote_average")}};
    }
    return std::nullopt;
}

// The parameters are taken by value because the coroutine still needs them after it has been
// suspended. A failure of the first search ends the command; the film search runs only when that
// reply was read but held no match.
boost::asio::awaitable<CommandResult> tmdb_search_at(TmdbOptions options, std::string query,
                                                     std::optional<std::string> year) {
    if (options.api_key.empty())
        co_return Error{"No TMDB API key is set (setting tmdb_api_key)"};
    // An absent year is fine and leaves the film search unnarrowed; an empty text is refused.
    if (year && !is_year(*year))
        co_return Error{"Invalid year: it must be four digits"};
    HttpClientOptions client_options;
    client_options.total_timeout = tmdb_time_limit;
    client_options.ca_bundle = options.ca_bundle;
    HttpClient client(client_options);

    auto multi = co_await ask(client, search_address(options, "multi", query));
    if (auto* failure = std::get_if<std::string>(&multi))
        co_return Error{*failure};
    // The single match is wrapped in a results array, so the caller reads it the same way as a
    // film search reply.
    if (auto match = first_tmdb_match(std::get<nlohmann::json>(multi)))
        co_return answer(nlohmann::json{{"results", nlohmann::json::array({*match})}});

    auto address = search_address(options, "movie", query);
    if (year)
        address += "&year=" + *year;
    auto films = co_await ask(client, std::move(address));
    if (auto* failure = std::get_if<std::string>(&films))
        co_return Error{*failure};
    // Handed on as it came, with no test for posters: it may be an empty list or TMDB's error
    // object.
    co_return answer(std::move(std::get<nlohmann::json>(films)));
}

TmdbOptions tmdb_options(const Settings& settings) {
    TmdbOptions options{settings.value(Setting::tmdb_api_host),
                        settings.value(Setting::tmdb_api_key)};
    // An empty text leaves ca_bundle unset instead of passing an empty name to the client.
    if (const auto& bundle = settings.value(Setting::tmdb_ca_bundle); !bundle.empty())
        options.ca_bundle = bundle;
    return options;
}

boost::asio::awaitable<CommandResult> tmdb_search(std::string query,
                                                  std::optional<std::string> year) {
    // The settings are read anew at each search, so the options are not kept from one call to the
    // next.
    co_return co_await tmdb_search_at(tmdb_options(settings()), std::move(query), std::move(year));
}

} // namespace orvane
