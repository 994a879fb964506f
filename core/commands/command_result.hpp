#pragma once

#include "core/base/result.hpp"

#include <concepts>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvane {

// What a command answers: a JSON value (null where it has no result) or one error text.
// NAS replies and other built values are nlohmann::json (keys in ascending order) and are
// answered as they were parsed or built; only the program's own records that keep their member
// order are ordered_json.
class CommandValue {
  public:
    CommandValue() = default;
    CommandValue(nlohmann::json value) : m_value(std::move(value)) {}
    CommandValue(nlohmann::ordered_json record) : m_value(std::move(record)) {}
    // Anything else that converts to JSON: texts, numbers, null.
    template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, CommandValue> &&
             !std::same_as<std::remove_cvref_t<T>, nlohmann::json> &&
             !std::same_as<std::remove_cvref_t<T>, nlohmann::ordered_json> &&
             std::constructible_from<nlohmann::json, T>) CommandValue(T&& value)
        : m_value(std::in_place_index<0>, std::forward<T>(value)) {}

    // The JSON text; a text from the NAS that is not valid UTF-8 must not turn a good answer
    // into a failure, so such bytes become U+FFFD.
    std::string dump() const {
        return std::visit(
            [](const auto& value) {
                return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            },
            m_value);
    }

    // A copy with keys in ascending order, for readers of the value such as tests.
    explicit operator nlohmann::json() const {
        if (const auto* value = std::get_if<nlohmann::json>(&m_value))
            return *value;
        return nlohmann::json(std::get<nlohmann::ordered_json>(m_value));
    }

    friend bool operator==(const CommandValue& left, const CommandValue& right) {
        return nlohmann::json(left) == nlohmann::json(right);
    }
    friend void PrintTo(const CommandValue& value, std::ostream* out) { *out << value.dump(); }

  private:
    std::variant<nlohmann::json, nlohmann::ordered_json> m_value;
};

using CommandResult = Result<CommandValue>;

inline CommandResult answer(nlohmann::json value) {
    return CommandValue(std::move(value));
}

inline Error not_connected() {
    return Error{"Not connected"};
}

} // namespace orvane
