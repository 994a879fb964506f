#pragma once

// Typed reading of command arguments out of parsed JSON. Failure texts follow the wording of a
// strict typed JSON deserialiser ("invalid type: string \"5\", expected u32"), because the page
// shows them unchanged and the UI's own tests match on them.
//
// Every reader also gives an example of a value it accepts (`example()`), from which the
// command table builds arguments that a command accepts, for the tests that run every command.
//
// A module makes its record readable with a few lines:
//
//   template <> struct ArgReader<AlbumRequest> {
//       static constexpr auto fields = std::tuple{field("id", &AlbumRequest::id),
//                                                 field("name", &AlbumRequest::name)};
//       static Result<AlbumRequest> read(const nlohmann::json& value) {
//           return read_record<AlbumRequest>(value, "AlbumRequest", fields);
//       }
//       static nlohmann::json example() { return record_example(fields); }
//   };
//
// Objects in a JSON document can not carry a key twice here: parse_arguments refuses the whole
// document before any reader sees it.

#include "core/base/result.hpp"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace orvane {

template <class T> struct ArgReader;

namespace arg_text {

// How a JSON value is named in a failure text: `integer `5``, `string "a"`, `sequence`, ...
std::string unexpected(const nlohmann::json& value);
Error invalid_type(const nlohmann::json& value, std::string_view expected);
Error invalid_value(const nlohmann::json& value, std::string_view expected);
Error missing_field(std::string_view name);
Error duplicate_field(std::string_view name);
Error invalid_length(std::size_t length, std::string_view expected);

} // namespace arg_text

template <> struct ArgReader<std::string> {
    static Result<std::string> read(const nlohmann::json& value);
    static nlohmann::json example() { return "example"; }
};
template <> struct ArgReader<bool> {
    static Result<bool> read(const nlohmann::json& value);
    static nlohmann::json example() { return false; }
};
template <> struct ArgReader<std::int64_t> {
    static Result<std::int64_t> read(const nlohmann::json& value);
    static nlohmann::json example() { return 1; }
};
template <> struct ArgReader<std::uint8_t> {
    static Result<std::uint8_t> read(const nlohmann::json& value);
    static nlohmann::json example() { return 1; }
};
template <> struct ArgReader<std::uint16_t> {
    static Result<std::uint16_t> read(const nlohmann::json& value);
    static nlohmann::json example() { return 1; }
};
template <> struct ArgReader<std::uint32_t> {
    static Result<std::uint32_t> read(const nlohmann::json& value);
    static nlohmann::json example() { return 1; }
};
template <> struct ArgReader<std::uint64_t> {
    static Result<std::uint64_t> read(const nlohmann::json& value);
    static nlohmann::json example() { return 1; }
};
template <> struct ArgReader<double> {
    static Result<double> read(const nlohmann::json& value);
    static nlohmann::json example() { return 1.5; }
};
template <> struct ArgReader<nlohmann::json> {
    static Result<nlohmann::json> read(const nlohmann::json& value) { return value; }
    static nlohmann::json example() { return nlohmann::json::object(); }
};

template <class T> struct ArgReader<std::optional<T>> {
    static nlohmann::json example() { return nullptr; }
    static Result<std::optional<T>> read(const nlohmann::json& value) {
        if (value.is_null())
            return std::optional<T>();
        auto inner = ArgReader<T>::read(value);
        if (!inner)
            return std::move(inner).take_error();
        return std::optional<T>(std::move(inner).value());
    }
};

template <class T> struct ArgReader<std::vector<T>> {
    static nlohmann::json example() { return nlohmann::json::array({ArgReader<T>::example()}); }
    static Result<std::vector<T>> read(const nlohmann::json& value) {
        if (!value.is_array())
            return arg_text::invalid_type(value, "a sequence");
        std::vector<T> items;
        items.reserve(value.size());
        for (const auto& element : value) {
            auto item = ArgReader<T>::read(element);
            if (!item)
                return std::move(item).take_error();
            items.push_back(std::move(item).value());
        }
        return items;
    }
};

template <class T> inline constexpr bool is_optional_v = false;
template <class T> inline constexpr bool is_optional_v<std::optional<T>> = true;

// One member of a record: its JSON name and where it lives in the record.
template <class Record, class T> struct RecordField {
    using Value = T;
    std::string_view name;
    T Record::*member;
};

template <class Record, class T>
constexpr RecordField<Record, T> field(std::string_view name, T Record::*member) {
    return {name, member};
}

namespace detail {

template <class Record, class T>
Status read_field_into(Record& record, const RecordField<Record, T>& field,
                       const nlohmann::json& value) {
    auto read = ArgReader<T>::read(value);
    if (!read)
        return std::move(read).take_error();
    record.*(field.member) = std::move(read).value();
    return done();
}

template <class Record, class... Fields>
Result<Record> read_record_object(const nlohmann::json& object, const Fields&... fields) {
    Record record{};
    std::optional<Error> failure;
    // Members are visited in the document's key order, as a streaming reader meets them.
    for (const auto& [key, value] : object.items()) {
        auto visit = [&](const auto& field) {
            if (failure || key != field.name)
                return;
            if (auto read = read_field_into(record, field, value); !read)
                failure = std::move(read).take_error();
        };
        (visit(fields), ...);
        if (failure)
            return *failure;
    }
    auto check_present = [&](const auto& field) {
        using T = std::remove_cvref_t<decltype(record.*(field.member))>;
        if (failure || is_optional_v<T>)
            return;
        if (!object.contains(field.name))
            failure = arg_text::missing_field(field.name);
    };
    (check_present(fields), ...);
    if (failure)
        return *failure;
    return record;
}

template <class Record, class... Fields>
Result<Record> read_record_array(const nlohmann::json& array, std::string_view expected,
                                 const Fields&... fields) {
    constexpr std::size_t count = sizeof...(Fields);
    if (array.size() < count)
        return arg_text::invalid_length(array.size(), expected);
    if (array.size() > count)
        return arg_text::invalid_length(array.size(), "fewer elements in array");
    Record record{};
    std::optional<Error> failure;
    std::size_t index = 0;
    auto visit = [&](const auto& field) {
        if (!failure) {
            if (auto read = read_field_into(record, field, array[index]); !read)
                failure = std::move(read).take_error();
        }
        ++index;
    };
    (visit(fields), ...);
    if (failure)
        return *failure;
    return record;
}

} // namespace detail

// Reads a record given as a JSON object (unknown members ignored, a required member missing
// refused; std::optional members may be absent or null) or as a JSON array of exactly its
// fields in order.
template <class Record, class... Fields>
Result<Record> read_record(const nlohmann::json& value, std::string_view record_name,
                           const Fields&... fields) {
    if (value.is_object())
        return detail::read_record_object<Record>(value, fields...);
    if (value.is_array()) {
        auto expected = "struct " + std::string(record_name) + " with " +
                        std::to_string(sizeof...(Fields)) + " elements";
        return detail::read_record_array<Record>(value, expected, fields...);
    }
    return arg_text::invalid_type(value, "struct " + std::string(record_name));
}

// The same with the fields given as one tuple, so that a reader names them once.
template <class Record, class... Fields>
Result<Record> read_record(const nlohmann::json& value, std::string_view record_name,
                           const std::tuple<Fields...>& fields) {
    return std::apply(
        [&](const auto&... each) { return read_record<Record>(value, record_name, each...); },
        fields);
}

// An object holding an example of each field.
template <class... Fields> nlohmann::json record_example(const std::tuple<Fields...>& fields) {
    nlohmann::json object = nlohmann::json::object();
    std::apply(
        [&](const auto&... each) {
            ((object[std::string(each.name)] =
                  ArgReader<typename std::remove_cvref_t<decltype(each)>::Value>::example()),
             ...);
        },
        fields);
    return object;
}

// A JSON document of arguments or of a value inside them that could not be accepted.
struct ParseFailure {
    // The top-level member in which the failure lies; empty when it is not inside one.
    std::string top_level_key;
    std::string message;
};

// Parses JSON text and refuses any object that carries a key twice, at any depth: a repeated
// key is ambiguous and the usual last-one-wins reading would let a second value slip past
// whatever looked at the first.
std::variant<nlohmann::json, ParseFailure> parse_arguments(std::string_view text);

} // namespace orvane
