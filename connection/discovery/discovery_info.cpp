/*
 * Turns the body of a NAS information page into a name, a model and a version. The body is first
 * tried as JSON; whatever field that leaves empty is then looked for as key=value text, except the
 * name, which is made up from the model or the host instead. Missing or malformed input yields
 * empty optionals along the way, so a description always has a name even when nothing could be
 * read.
 */
#include "connection/discovery/discovery_info.hpp"

#include "core/base/json_nesting.hpp"
#include "core/base/percent_codec.hpp"
#include "core/base/utf8.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace orvane {
namespace {

std::optional<std::string> non_blank_string_member(const nlohmann::json& value,
                                                   std::string_view key) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    auto member = value.find(key);
    if (member == value.end() || !member->is_string()) {
        return std::nullopt;
    }
    // The trimmed view points into the JSON value, so the result is copied out before returning.
    std::string_view trimmed = trim_white_space(member->get_ref<const std::string&>());
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

// Bytes from 0x80 up are left alone, which keeps UTF-8 sequences whole whatever the locale; the
// unsigned parameter keeps std::tolower from getting a negative value.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c < 0x80 ? std::tolower(c) : c);
    });
    return lower;
}

std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return static_cast<char>(c < 0x80 ? std::toupper(c) : c);
    });
    return upper;
}

// The family letters the maker prints in capitals, longest first.
std::optional<std::size_t> family_prefix_length(std::string_view part) {
    // Lowering keeps the byte count, so a length found in this copy also fits the original text.
    std::string lower = ascii_lower(part);
    for (std::string_view prefix : {"dva", "nvr"}) {
        if (part.size() > 2 && lower.starts_with(prefix)) {
            return prefix.size();
        }
    }
    for (std::string_view prefix : {"ds", "rs", "fs", "sa", "uc"}) {
        if (part.size() >= 2 && lower.starts_with(prefix)) {
            return prefix.size();
        }
    }
    return std::nullopt;
}

// Text nested too deeply is turned away before parsing and treated like text that is not JSON. The
// parser reports bad input as a discarded value instead of throwing, and a key=value page ends up
// there.
std::optional<nlohmann::json> whole_text_as_json(const std::string& text) {
    if (nests_deeper_than(text))
        return std::nullopt;
    auto value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

// Major and minor are both required, the build is optional: "major=7&minor=2&build=64570" gives
// "DSM 7.2-64570", and without the build "DSM 7.2".
std::optional<std::string> version_from_key_values(std::string_view text) {
    auto major = extract_key_value(text, "major");
    auto minor = extract_key_value(text, "minor");
    if (!major || !minor) {
        return std::nullopt;
    }
    std::string version = "DSM " + *major + "." + *minor;
    if (auto build = extract_key_value(text, "build")) {
        version += "-" + *build;
    }
    return version;
}

std::optional<std::string> model_from_key_values(std::string_view text) {
    auto unique = extract_key_value(text, "unique");
    return unique ? normalize_model_name(*unique) : std::nullopt;
}

} // namespace

std::optional<std::string> first_string_field(const nlohmann::json& value,
                                              std::initializer_list<std::string_view> keys) {
    // Key order outranks depth: with the keys "model" and "model_name", a "model" under "data"
    // wins over a "model_name" at the top level.
    for (std::string_view key : keys) {
        if (auto top = non_blank_string_member(value, key)) {
            return top;
        }
        if (value.is_object()) {
            auto data = value.find("data");
            if (data != value.end()) {
                if (auto nested = non_blank_string_member(*data, key)) {
                    return nested;
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> extract_key_value(std::string_view text, std::string_view key) {
    std::string marker = std::string(key) + "=";
    std::size_t found = text.find(marker);
    if (found == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = text.substr(found + marker.size());
    // With no delimiter left, find_first_of gives npos and the value runs to the end of the text.
    // A delimiter straight after the equals sign leaves it empty, which counts as absent.
    std::string_view value = trim_white_space(rest.substr(0, rest.find_first_of("\"&'<>")));
    if (value.empty()) {
        return std::nullopt;
    }
    auto decoded = percent_decode(std::string(value));
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(decoded).value();
}

// Only the part after the last underscore counts, so "synology_geminilake_920+" becomes "920+"
// and, starting with a digit, "DS920+". A known family prefix is capitalised while the rest keeps
// its case: "ds220j" gives "DS220j". Other text is returned trimmed but otherwise unchanged, and a
// trailing underscore gives nothing.
std::optional<std::string> normalize_model_name(std::string_view text) {
    std::size_t underscore = text.rfind('_');
    std::string_view part =
        trim_white_space(underscore == std::string_view::npos ? text : text.substr(underscore + 1));
    if (part.empty()) {
        return std::nullopt;
    }
    if (auto prefix = family_prefix_length(part)) {
        return ascii_upper(part.substr(0, *prefix)) + std::string(part.substr(*prefix));
    }
    if (part.front() >= '0' && part.front() <= '9') {
        return "DS" + std::string(part);
    }
    return std::string(part);
}

DeviceDescription describe_device(const std::optional<std::string>& info_text,
                                  std::string_view host) {
    DeviceDescription description;
    std::optional<nlohmann::json> info_json;
    if (info_text) {
        info_json = whole_text_as_json(*info_text);
    }
    if (info_json) {
        // A model from JSON is used as written; only the key=value path goes through
        // normalize_model_name.
        description.model = first_string_field(*info_json, {"model", "model_name"});
        description.dsm_version =
            first_string_field(*info_json, {"version", "dsm_version", "firmware_ver"});
    }
    // Each field falls back on its own, so valid JSON that lacks a model does not stop the text
    // search, nor discard a version already found.
    if (!description.model && info_text) {
        description.model = model_from_key_values(*info_text);
    }
    if (!description.dsm_version && info_text) {
        description.dsm_version = version_from_key_values(*info_text);
    }
    std::optional<std::string> name;
    if (info_json) {
        name = first_string_field(*info_json, {"server_name", "hostname", "name"});
    }
    if (name) {
        description.name = std::move(*name);
    } else if (description.model) {
        description.name = "Synology " + *description.model;
    } else {
        description.name = "Synology at " + std::string(host);
    }
    return description;
}

} // namespace orvane
