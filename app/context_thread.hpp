#pragma once

#include "core/base/result.hpp"
#include "core/config/app_config.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <variant>

namespace orvane {

inline constexpr std::size_t context_thread_stack_bytes = 8 * 1024 * 1024;

enum class ContextFailure {
    thread_not_created, // the thread with the large stack could not be started
    builder_failed,     // the builder threw on its thread
};

struct ContextError {
    ContextFailure kind;
    std::string text;
};

// Runs `builder` on a thread of its own with an 8 MiB stack and waits for it. Building the
// context is deep recursive work that must not depend on the platform's default thread stack.
std::variant<ShellContext, ContextError>
build_on_context_thread(const std::function<ShellContext()>& builder);

} // namespace orvane
