/*
 * Turns the page's argument text into a JSON document and single JSON values into typed C++
 * values. parse_arguments comes first and checks size and nesting before the library's parser sees
 * the text; the ArgReader specialisations then work on values taken from the parsed document. Each
 * reader tests the JSON type before it calls get, so a mismatch comes back as an Error built by
 * the arg_text functions and not as a library exception. Nothing is shared between calls.
 */
#include "core/commands/arg_reader.hpp"

#include "core/base/json_nesting.hpp"

#include <cstdio>
#include <limits>
#include <set>

namespace orvane {

namespace {

using Json = nlohmann::json;

// No command takes anything near this; a page that sends more has a fault.
constexpr std::size_t max_argument_bytes = 16 * 1024 * 1024;

// Texts are quoted the way the page's own tests expect: escapes for quotes, backslashes and
// control characters, everything else unchanged.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    // The loop variable is unsigned so that UTF-8 bytes from 0x80 up reach the default branch as
    // large values and are copied as they are. As signed characters they would be negative, pass
    // the test for c < 0x20 and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buffer[12];
                std::snprintf(buffer, sizeof buffer, "\\u{%x}", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Shortest round-trip digits, with a plain exponent ("1e20", "1e-5") and a ".0" on whole
// numbers, so that 1.0 is told apart from the integer 1 in a message.
std::string float_text(double number) {
    // The library writes 1e20 as "1e+20" and 0.00001 as "1e-05". Splitting at the 'e' lets the
    // sign and the zero padding be dropped, which gives "1e20" and "1e-5".
    std::string text = Json(number).dump();
    auto e = text.find('e');
    if (e == std::string::npos)
        return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-'))
        exponent.erase(0, 1);
    while (exponent.size() > 1 && exponent[0] == '0')
        exponent.erase(0, 1);
    return mantissa + "e" + (negative ? "-" : "") + exponent;
}

// Shared by the four unsigned readers. A value of another kind, 5.0 included, is an invalid type;
// an integer outside the range is an invalid value, so 300 read as u8 gives "invalid value:
// integer `300`, expected u8".
template <class Unsigned> Result<Unsigned> read_unsigned(const Json& value, const char* expected) {
    if (!value.is_number_integer())
        return arg_text::invalid_type(value, expected);
    // Parsed documents keep non-negative integers unsigned, built ones may hold them signed.
    if (!value.is_number_unsigned() && value.get<std::int64_t>() < 0)
        return arg_text::invalid_value(value, expected);
    // Safe to widen because negatives have been refused above: a signed -1 would become
    // 18446744073709551615 here and pass as a u64.
    auto number = value.get<std::uint64_t>();
    if (number > std::numeric_limits<Unsigned>::max())
        return arg_text::invalid_value(value, expected);
    return static_cast<Unsigned>(number);
}

// Thrown out of the parser callback to end the parse. It carries two keys because the failure is
// filed under the top-level member while the message names the repeated key: {"a":{"b":1,"b":2}}
// gives "a" and "b".
struct DuplicateKey {
    std::string top_level_key;
    std::string key;
};

} // namespace

namespace arg_text {

std::string unexpected(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    // Unsigned and signed integers are read through their own types, since 18446744073709551615
    // taken as a signed number would print as -1.
    case Json::value_t::number_unsigned:
        return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer:
        return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_float:
        return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
        return "string " + quoted(value.get_ref<const std::string&>());
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    case Json::value_t::binary:
        return "byte array";
    case Json::value_t::discarded:
        break;
    }
    return "unknown value";
}

Error invalid_type(const Json& value, std::string_view expected) {
    return Error{"invalid type: " + unexpected(value) + ", expected " + std::string(expected)};
}

Error invalid_value(const Json& value, std::string_view expected) {
    return Error{"invalid value: " + unexpected(value) + ", expected " + std::string(expected)};
}

Error missing_field(std::string_view name) {
    return Error{"missing field `" + std::string(name) + "`"};
}

Error duplicate_field(std::string_view name) {
    return Error{"duplicate field `" + std::string(name) + "`"};
}

Error invalid_length(std::size_t length, std::string_view expected) {
    return Error{"invalid length " + std::to_string(length) + ", expected " +
                 std::string(expected)};
}

} // namespace arg_text

Result<std::string> ArgReader<std::string>::read(const Json& value) {
    if (!value.is_string())
        return arg_text::invalid_type(value, "a string");
    return value.get<std::string>();
}

Result<SecretText> ArgReader<SecretText>::read(const Json& value) {
    if (value.is_string())
        return SecretText{value.get<std::string>()};
    // The message names the kind of value but not its content, because unexpected would print a
    // number or boolean in full. The float test must come before is_number, which is true for
    // floats too.
    std::string found = value.is_boolean()        ? "boolean"
                        : value.is_number_float() ? "floating point"
                        : value.is_number()       ? "integer"
                                                  : arg_text::unexpected(value);
    return Error{"invalid type: " + found + ", expected a string"};
}

Result<bool> ArgReader<bool>::read(const Json& value) {
    if (!value.is_boolean())
        return arg_text::invalid_type(value, "a boolean");
    return value.get<bool>();
}

Result<std::int64_t> ArgReader<std::int64_t>::read(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    // The parser stores non-negative integers as unsigned, so an ordinary 5 arrives here.
    // 9223372036854775807 still fits; one more is refused, as the conversion would turn it
    // negative.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return arg_text::invalid_value(value, "i64");
        return value.get<std::int64_t>();
    }
    return arg_text::invalid_type(value, "i64");
}

Result<std::uint8_t> ArgReader<std::uint8_t>::read(const Json& value) {
    return read_unsigned<std::uint8_t>(value, "u8");
}

Result<std::uint16_t> ArgReader<std::uint16_t>::read(const Json& value) {
    return read_unsigned<std::uint16_t>(value, "u16");
}

Result<std::uint32_t> ArgReader<std::uint32_t>::read(const Json& value) {
    return read_unsigned<std::uint32_t>(value, "u32");
}

Result<std::uint64_t> ArgReader<std::uint64_t>::read(const Json& value) {
    return read_unsigned<std::uint64_t>(value, "u64");
}

// Integers are accepted as well, so 3 reads as 3.0; those beyond 2^53 may be rounded to the
// nearest double.
Result<double> ArgReader<double>::read(const Json& value) {
    if (!value.is_number())
        return arg_text::invalid_type(value, "f64");
    return value.get<double>();
}

std::variant<Json, ParseFailure> parse_arguments(std::string_view text) {
    // Bounded before parsing: a parsed value is copied and printed by recursion, one stack frame
    // per level, and no command takes anything near this size.
    if (text.size() > max_argument_bytes)
        return ParseFailure{"", "the arguments are larger than " +
                                    std::to_string(max_argument_bytes / (1024 * 1024)) + " MB"};
    if (nests_deeper_than(text))
        return ParseFailure{"", "the arguments are nested deeper than " +
                                    std::to_string(max_json_nesting) + " levels"};
    // One set of seen keys for each object that is open at this point of the parse, the innermost
    // at the back.
    std::vector<std::set<std::string>> open_objects;
    std::string top_level_key;
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            open_objects.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            open_objects.pop_back();
            break;
        case Json::parse_event_t::key: {
            const auto& key = parsed.get_ref<const std::string&>();
            // With a single object open, the key is a member of the outermost one. It is
            // remembered so that a failure deeper down can be filed under it.
            if (open_objects.size() == 1)
                top_level_key = key;
            // Each object has its own set, so {"a":{"x":1},"b":{"x":2}} passes while {"x":1,"x":2}
            // does not. Throwing stops the parse; returning false would merely drop the member and
            // go on.
            if (!open_objects.back().insert(key).second)
                throw DuplicateKey{top_level_key, key};
            break;
        }
        default:
            break;
        }
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), watch);
    } catch (const DuplicateKey& duplicate) {
        return ParseFailure{duplicate.top_level_key, arg_text::duplicate_field(duplicate.key).text};
    } catch (const Json::exception& error) {
        // A syntax error, and also a number too large for a double ("1e999"), which the library
        // reports as out of range. It prefixes its own error id; the page needs only the cause.
        std::string message = error.what();
        // An id such as "[json.exception.parse_error.101] " is cut at the first "] ", so brackets
        // later in the message survive.
        if (auto end = message.find("] ");
            message.starts_with("[json.exception.") && end != std::string::npos)
            message.erase(0, end + 2);
        return ParseFailure{top_level_key, message};
    }
}

} // namespace orvane
