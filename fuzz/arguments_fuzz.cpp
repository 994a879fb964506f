// The page's argument text: parsed with the repeated-key check, then read as the records and
// values commands take.
#include "core/commands/arg_reader.hpp"

#include <cstdint>
#include <string>

namespace {

struct Sample {
    std::string name;
    std::optional<std::uint32_t> offset;
    std::vector<std::string> tags;
    double ratio = 0;
    bool flag = false;
};

} // namespace

template <> struct orvane::ArgReader<Sample> {
    static constexpr auto fields = std::tuple{
        field("name", &Sample::name), field("offset", &Sample::offset),
        field("tags", &Sample::tags), field("ratio", &Sample::ratio), field("flag", &Sample::flag)};
    static Result<Sample> read(const nlohmann::json& value) {
        return read_record<Sample>(value, "Sample", fields);
    }
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = orvane::parse_arguments(text);
    if (auto* document = std::get_if<nlohmann::json>(&parsed)) {
        (void)orvane::ArgReader<Sample>::read(*document);
        (void)orvane::ArgReader<std::vector<std::uint8_t>>::read(*document);
        (void)orvane::ArgReader<std::int64_t>::read(*document);
        (void)orvane::ArgReader<orvane::SecretText>::read(*document);
        // What a handler answers is printed again; a parsed document must survive that.
        (void)document->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return 0;
}
