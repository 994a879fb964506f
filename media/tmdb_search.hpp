#pragma once

// The poster service: one title looked up at TMDB, answered in the shape the video library
// reads for films and series alike.

#include "core/base/settings.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace orvane {

struct TmdbOptions {
    std::string host; // "api.example.org" or "127.0.0.1:PORT"
    std::string api_key;
    std::optional<std::string> ca_bundle{}; // authorities trusted instead of the system's
};

// The service's address, key and trusted authorities as the settings name them; an empty CA
// bundle setting means the system's roots.
TmdbOptions tmdb_options(const Settings& settings);

// The first film or series with a poster among `reply`'s results, a series reshaped to the
// film's members; none when there is no such result.
std::optional<nlohmann::json> first_tmdb_match(const nlohmann::json& reply);

boost::asio::awaitable<CommandResult> tmdb_search_at(TmdbOptions options, std::string query,
                                                     std::optional<std::string> year);

} // namespace orvane
