#pragma once

// The narrow interface between the program and its window shell. The GTK/WebKit implementation
// lives in platform/gtk_shell.cpp alone; tests use platform/fake_shell.hpp. Nothing here
// includes a GTK header.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::platform {

// The one-shot answer of one page call. Safe to complete from any thread; the first of
// resolve/reject wins and later ones are ignored. An answer that arrives after the window has
// closed is dropped.
class Reply {
  public:
    virtual ~Reply() = default;
    virtual void resolve(std::string json_text) = 0;
    virtual void reject(std::string text) = 0;
};

// One call from the page to a named command.
struct PageCall {
    std::string name;
    // The arguments as the page sent them: the JSON text of one object, unless the page sent
    // raw bytes, in which case args_are_bytes is set and args_json is empty.
    std::string args_json;
    bool args_are_bytes = false;
    std::string window_label;
    std::shared_ptr<Reply> reply;
};

struct WindowSpec {
    std::string label = "main";
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    bool centered = true;
    bool resizable = true;
    bool decorations = false;
};

struct AssetAnswer {
    std::string bytes;
    std::string key; // the key the bytes were found under; its extension gives the content type
};

struct ShellHooks {
    // The program's command dispatcher; true when the call belongs to the program and will be
    // answered. On false the shell rejects the call with "Command {} not found".
    std::function<bool(PageCall&)> dispatch;
    // Called once on the main thread when the window is ready.
    std::function<void()> setup;
    // Answers the web view's request for a UI file of the program's own origin.
    std::function<std::optional<AssetAnswer>(std::string_view path)> resolve_asset;
    // The permission check for the shell's own operations (window operations, URL opener):
    // true when the operation's full name is granted to the calling window.
    std::function<bool(std::string_view operation, std::string_view window_label)> allowed;
};

struct ShellOptions {
    bool automation = false; // accept WebDriver sessions; only under --automation
    std::string data_dir;    // where the web view keeps its local storage
    std::string content_security_policy;
};

// Opens an http, https, mailto or tel address in the system's program for it. Returns an error
// text, or an empty text on success.
std::string open_url_with_system(std::string_view url);

// Runs the window and its event loop on the calling thread. Returns the process exit code:
// 0 after the window was closed, 101 when the shell could not start.
int run_shell(const WindowSpec& window, const ShellOptions& options, ShellHooks hooks);

} // namespace orvane::platform
