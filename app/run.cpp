/*
 * Starts the program: makes the shared state, builds the shell context on its own thread, then
 * enters the shell with hooks that lead to the command table, the media proxy, the interface
 * assets and the capability check. The hooks hold copies of the state's handles, so commands and
 * proxy work on the same guarded values. A context that cannot be built ends the run before the
 * shell is entered.
 */
#include "app/run.hpp"

#include "app/app_state.hpp"
#include "app/command_table.hpp"
#include "app/context_thread.hpp"
#include "app/setup_hook.hpp"
#include "core/config/app_config.hpp"
#include "core/config/main_capability.hpp"
#include "core/config/ui_assets.hpp"
#include "platform/known_folders.hpp"
#include "platform/shell/save_dialog.hpp"
#include "platform/shell/shell.hpp"

#include <cstdlib>
#include <iostream>
#include <string>

namespace orvane {

namespace {

constexpr int start_up_failed = 101;

// An empty text means that no user data folder was found; run() hands it to the shell as it is.
std::string web_data_dir() {
    auto base = user_data_dir();
    if (!base)
        return {};
    return *base + "/" + std::string(app_identity.identifier);
}

// Where downloads are saved: the window's save dialog. Under --automation the environment
// variable ORVANE_SAVE_DIALOG_ANSWER answers in its place, for the end-to-end tests: an
// absolute file is the choice, an empty text a cancel.
platform::SaveDialog save_dialog_for(bool automation) {
    // Without --automation the variable is not even read, so the dialog is used whatever the
    // environment holds.
    const char* preset = automation ? std::getenv("ORVANE_SAVE_DIALOG_ANSWER") : nullptr;
    if (preset != nullptr) {
        // Copied into the lambda, which outlives this function: the text behind getenv's pointer
        // may change with the environment.
        std::string file = preset;
        return {[file](std::string, platform::SaveFileAnswer give) {
            give(file.empty() ? std::nullopt : std::optional<std::string>(file));
        }};
    }
    return {[](std::string name, platform::SaveFileAnswer give) {
        platform::save_file_with_shell(std::move(name), std::move(give));
    }};
}

platform::ShellHooks make_hooks(const AppState& state) {
    platform::ShellHooks hooks;
    // The handles are gathered once and captured by value, so a call does not rebuild them and the
    // hook does not depend on the lifetime of `state`.
    hooks.dispatch = [shared = shared_state(state)](platform::PageCall& call) {
        return dispatch_command(command_index(), call, shared);
    };
    hooks.setup = [state] { setup_hook(state); };
    hooks.resolve_asset = [](std::string_view path) -> std::optional<platform::AssetAnswer> {
        auto asset = resolve_ui_asset(path);
        if (!asset)
            return std::nullopt;
        return std::move(asset).value();
    };
    hooks.allowed = [](std::string_view operation, std::string_view window_label) {
        return main_capability_allows(operation, window_label);
    };
    return hooks;
}

} // namespace

int run(const StartOptions& start) {
    // One proxy target slot, seen alike by the commands and by the proxy.
    AppState state = make_app_state(save_dialog_for(start.automation));

    auto built = build_on_context_thread([] { return build_context(); });
    if (auto* error = std::get_if<ContextError>(&built)) {
        if (error->kind == ContextFailure::thread_not_created) {
            std::cerr << "[Orvane] " << error->text << std::endl;
        } else {
            std::cerr << "[Orvane] Building the shell context failed: " << error->text << std::endl;
            std::cerr << "[Orvane] The generated shell context failed fatally during its creation"
                      << std::endl;
        }
        return start_up_failed;
    }
    // Reached only when no error is held; std::get would throw otherwise.
    auto context = std::get<ShellContext>(std::move(built));

    platform::ShellOptions options;
    options.automation = start.automation;
    options.data_dir = web_data_dir();
    options.content_security_policy = context.content_security_policy;
    return platform::run_shell(context.window, options, make_hooks(state));
}

} // namespace orvane
