/*
 * Writes a JSON value, or the outcome of a request, as one line of text for people to read.
 * debug_notation descends through arrays and objects by calling itself and leaves strings and
 * object keys to debug_string, which escapes line feeds so that a reply stays on its line. The
 * overload for a Result wraps the same notation in Ok or Err.
 */
#include "packages/debug_notation.hpp"

#include <cstdio>

namespace orvane {

std::string debug_string(std::string_view text) {
    std::string out = "\"";
    // Unsigned, because bytes of UTF-8 text from 0x80 up could be negative as plain char and would
    // then be taken for control characters.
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
        default:
            if (c < 0x20 || c == 0x7f) {
                char code[16];
                std::snprintf(code, sizeof code, "\\u{%x}", c);
                out += code;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string debug_notation(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "Null";
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "Bool(true)" : "Bool(false)";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "Number(" + value.dump() + ")";
    case nlohmann::json::value_t::string:
        return "String(" + debug_string(value.get_ref<const std::string&>()) + ")";
    case nlohmann::json::value_t::array: {
        std::string out = "Array [";
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ", ";
            first = false;
            out += debug_notation(element);
        }
        return out + "]";
    }
    case nlohmann::json::value_t::object: {
        // nlohmann::json keeps its keys in ascending order.
        std::string out = "Object {";
        // For example, {"a":[1,null]} gives Object {"a": Array [Number(1), Null]}.
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ", ";
            first = false;
            out += debug_string(key) + ": " + debug_notation(member);
        }
        return out + "}";
    }
    // Binary and discarded values have no JSON form.
    default:
        return "Null";
    }
}

std::string debug_notation(const Result<nlohmann::json>& outcome) {
    if (outcome)
        return "Ok(" + debug_notation(*outcome) + ")";
    return "Err(" + debug_string(outcome.error()) + ")";
}

} // namespace orvane
