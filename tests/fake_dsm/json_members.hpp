#pragma once

// Reading members of scenario records that may hold anything: a member of another type counts
// as missing instead of throwing.

#include <nlohmann/json.hpp>
#include <string>

namespace orvane::fake_dsm {

inline std::string text_member(const nlohmann::json& object, const char* key,
                               std::string fallback = {}) {
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

inline bool flag_member(const nlohmann::json& object, const char* key) {
    if (!object.is_object())
        return false;
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

inline double number_member(const nlohmann::json& object, const char* key, double fallback) {
    if (!object.is_object())
        return fallback;
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : fallback;
}

inline const nlohmann::json& object_member(const nlohmann::json& object, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!object.is_object())
        return empty;
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : empty;
}

// The record without the members that steer the fake (names beginning with "_").
inline nlohmann::json without_fake_members(nlohmann::json record) {
    if (!record.is_object())
        return record;
    for (auto it = record.begin(); it != record.end();)
        it = it.key().starts_with('_') ? record.erase(it) : std::next(it);
    return record;
}

} // namespace orvane::fake_dsm
