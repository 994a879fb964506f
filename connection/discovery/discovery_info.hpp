#pragma once

// Reading what a NAS tells about itself on its information page, which older systems write as
// key=value text and newer ones as JSON.

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

// The first key, in the order given, whose member is a non-blank JSON string, at the top level
// or else in the object under "data"; trimmed.
std::optional<std::string> first_string_field(const nlohmann::json& value,
                                              std::initializer_list<std::string_view> keys);

// The percent-decoded value after the first "key=" anywhere in the text, up to the first of
// " & ' < >; nothing when absent, blank or not UTF-8 once decoded.
std::optional<std::string> extract_key_value(std::string_view text, std::string_view key);

// A model code such as "synology_ds920+" written the way the maker prints it ("DS920+").
std::optional<std::string> normalize_model_name(std::string_view text);

struct DeviceDescription {
    std::string name;
    std::optional<std::string> model;
    std::optional<std::string> dsm_version;
};

// Name, model and version from the information page's body (absent when the page could not be
// read); the name falls back to one made from the model or the host.
DeviceDescription describe_device(const std::optional<std::string>& info_text,
                                  std::string_view host);

} // namespace orvane
