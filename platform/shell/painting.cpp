/*
 * Decides how WebKit paints and records it in the environment: choose_painting gathers the user's
 * setting and the result of find_gpu, and wants_cpu_painting judges them without touching the
 * system.
 */
#include "platform/shell/painting.hpp"

#include <cstdlib>
#include <system_error>

namespace orvane::platform {

namespace {

constexpr const char* cpu_painting_variable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

} // namespace

bool find_gpu(const std::filesystem::path& folder) {
    std::error_code error;
    // A missing or unreadable folder sets `error` and ends the loop before an entry is used, so it
    // counts as no GPU; increment(error) reports a failure midway without throwing.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
}

bool wants_cpu_painting(bool has_gpu, std::optional<std::string_view> user_choice) {
    return !has_gpu && !user_choice.has_value();
}

void choose_painting() {
    const char* set = std::getenv(cpu_painting_variable);
    // A variable set to empty text still counts as a choice, because only a null pointer means
    // unset.
    const auto user_choice = set != nullptr ? std::optional<std::string_view>(set) : std::nullopt;
    if (wants_cpu_painting(find_gpu(device_folder), user_choice)) {
        setenv(cpu_painting_variable, "1", 0);
    }
}

} // namespace orvane::platform
