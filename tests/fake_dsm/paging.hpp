#pragma once

// One page of a list as DSM's list methods give it: `offset` (some APIs say `start`) and
// `limit` as decimal texts, a negative limit meaning the rest of the list.

#include "tests/fake_dsm/api_table.hpp"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

namespace orvane::fake_dsm {

struct Page {
    std::size_t offset = 0;
    std::optional<std::size_t> limit{}; // none: to the end
};

// The page the call asks for; none when `offset` or `limit` is no whole number (DSM answers
// 120 then). An absent limit is `default_limit`.
std::optional<Page> requested_page(const ApiCall& call,
                                   std::optional<std::size_t> default_limit = std::nullopt);

// The items of `list` (a JSON array) that fall on `page`, in order.
nlohmann::json page_of(const nlohmann::json& list, const Page& page);

} // namespace orvane::fake_dsm
