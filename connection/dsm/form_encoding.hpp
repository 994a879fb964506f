#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace orvane {

// A DSM request's parameters: each key once, written in no particular order.
using DsmParams = std::unordered_map<std::string, std::string>;

// application/x-www-form-urlencoded, except that a space is written "%20": DSM has refused
// passwords whose spaces arrived as "+". Letters, digits and "*-._" stay as they are; every
// other byte becomes "%" and two upper-case hexadecimal digits.
std::string form_encode(std::string_view text);

// application/x-www-form-urlencoded as the URL Standard serialises it: the same, but a space is
// written "+". For addresses that a browser or another client reads back.
std::string url_form_encode(std::string_view text);

// The pairs joined by "&", each key and value encoded by form_encode.
std::string form_encode(const DsmParams& params);

} // namespace orvane
