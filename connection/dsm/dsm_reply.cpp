/*
 * Looks up members of a parsed reply without throwing on an unexpected shape. The lookups go
 * through member, which answers null for a non-object, so nested reads stop at the first missing
 * level. The pointers it returns point into the caller's JSON value and hold only while that value
 * lives unchanged.
 */
#include "connection/dsm/dsm_reply.hpp"

#include <limits>

namespace orvane {

bool reply_succeeded(const nlohmann::json& reply) {
    const auto* success = member(reply, "success");
    return success != nullptr && success->is_boolean() && success->get<bool>();
}

const nlohmann::json* member(const nlohmann::json& value, std::string_view key) {
    if (!value.is_object())
        return nullptr;
    auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

std::optional<std::string> text_member(const nlohmann::json& value, std::string_view key) {
    const auto* found = member(value, key);
    if (found == nullptr || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::int64_t> reply_error_code(const nlohmann::json& reply) {
    const auto* error = member(reply, "error");
    const auto* code = error != nullptr ? member(*error, "code") : nullptr;
    if (code == nullptr)
        return std::nullopt;
    // Tested first because is_number_integer is also true for unsigned values.
    // 9223372036854775808, one above the signed maximum, gives none instead of wrapping to a
    // negative code.
    if (code->is_number_unsigned()) {
        auto value = code->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(value);
    }
    if (code->is_number_integer())
        return code->get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::string> handed_out_device_token(const nlohmann::json& reply) {
    const auto* data = member(reply, "data");
    if (data == nullptr)
        return std::nullopt;
    // A "did" that is present but not text falls through to "device_id".
    if (auto did = text_member(*data, "did"))
        return did;
    return text_member(*data, "device_id");
}

} // namespace orvane
