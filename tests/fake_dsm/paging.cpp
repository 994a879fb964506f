/*
 * Turns the paging parameters of a request into an offset and an optional limit, then copies that
 * stretch out of a JSON list. Malformed numbers are refused while parsing, so the copying step
 * only has to cope with pages that reach past the end.
 */
#include "tests/fake_dsm/paging.hpp"

#include <charconv>
#include <cstdint>
#include <string>

namespace orvane::fake_dsm {

namespace {

std::optional<std::int64_t> whole_number(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops at "a" and is refused, as are empty and
    // overflowing texts.
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Page> requested_page(const ApiCall& call, std::optional<std::size_t> default_limit) {
    Page page;
    page.limit = default_limit;
    auto offset_text = call.text("offset");
    // `start` is read only when `offset` is absent.
    if (!offset_text)
        offset_text = call.text("start");
    if (offset_text) {
        auto offset = whole_number(*offset_text);
        if (!offset || *offset < 0)
            return std::nullopt;
        page.offset = static_cast<std::size_t>(*offset);
    }
    if (auto limit_text = call.text("limit")) {
        auto limit = whole_number(*limit_text);
        if (!limit)
            return std::nullopt;
        // A negative limit also overrides `default_limit`.
        page.limit = *limit < 0 ? std::nullopt : std::optional<std::size_t>(*limit);
    }
    return page;
}

nlohmann::json page_of(const nlohmann::json& list, const Page& page) {
    nlohmann::json items = nlohmann::json::array();
    if (!list.is_array())
        return items;
    // An offset at or past the end gives an empty array, and so does a limit of 0.
    for (std::size_t i = page.offset; i < list.size(); ++i) {
        if (page.limit && items.size() >= *page.limit)
            break;
        items.push_back(list[i]);
    }
    return items;
}

} // namespace orvane::fake_dsm
