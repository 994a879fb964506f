#pragma once

#include <string>
#include <string_view>

namespace orvane {

// Whether an address text is a QuickConnect ID rather than a host: it mentions the relay
// service's domain, or it is one label of 1 to 63 ASCII letters, digits and hyphens that does
// not begin with a hyphen (so "diskstation" is an ID, "diskstation:5001" is not).
bool is_quickconnect_id(std::string_view text, std::string_view relay_domain);
bool is_quickconnect_id(std::string_view text); // the configured relay domain

// The bare ID: white space, one "https://", one "http://" and one "{relay_domain}/" prefix
// (each exactly as written) and every trailing "/" removed; letter case kept.
std::string normalize_quickconnect_id(std::string_view text, std::string_view relay_domain);
std::string normalize_quickconnect_id(std::string_view text);

} // namespace orvane
