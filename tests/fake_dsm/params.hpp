#pragma once

// Parameter texts as a NAS receives them: form-urlencoded pairs, values plain or JSON-quoted.

#include "tests/fake_dsm/http_exchange.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace orvane::fake_dsm {

// "+" is a space and %XX a byte; a malformed escape is kept as it stands, as lenient servers do.
std::string form_decode(std::string_view text);
std::string form_encode(std::string_view text);
// "a=1&b=x+y" -> {a: "1", b: "x y"}; a key given twice keeps its first value.
ParamMap parse_form(std::string_view text);
// "\"text\"" -> "text"; anything that is not one JSON string stays as it is.
std::string unquote_json_text(const std::string& value);
// The text of a value that is exactly one JSON string, as APIs that decode their parameters as
// JSON need it; none for anything else (an unquoted or badly escaped value).
std::optional<std::string> json_string_value(const std::string& value);

} // namespace orvane::fake_dsm
