// A stand-in program for the window shell: the real shell with a fake dispatcher and a tiny page,
// so the end-to-end suite can exercise the bridge (threads, ordering, payloads, failures)
// without the program's commands.

#include "platform/shell/shell.hpp"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using orvane::platform::PageCall;

// Holds one element for each behaviour of the page script: a drag region, a button inside it that
// keeps its own presses, a link for a new window and a plain one. The inline script is there to be
// blocked: the policy set in main allows scripts from 'self' only, so inlineScriptRan should stay
// unset while /probe.js runs.
constexpr std::string_view page = R"html(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Shell probe</title>
<script src="/probe.js"></script>
<script>window.inlineScriptRan = true;</script>
</head>
<body>
<div id="root"><header id="bar" data-drag-region><span id="brand">Probe ✓</span><button id="button">B</button></header>
<a id="external" href="https://example.invalid/page" target="_blank">external</a>
<a id="inside" href="/second">inside</a></div>
</body>
</html>
)html";

constexpr std::string_view script = "window.probeScriptRan = true;\n";

// Any path but /probe.js gets the page, so following the link to /second loads it again. The key
// stays /index.html because its extension gives the content type.
std::optional<orvane::platform::AssetAnswer> resolve(std::string_view path) {
    if (path == "/probe.js") {
        return orvane::platform::AssetAnswer{std::string(script), "/probe.js"};
    }
    return orvane::platform::AssetAnswer{std::string(page), "/index.html"};
}

// Text that does not parse gives a discarded value instead of an exception. Callers that go on to
// use value() need an object, since it throws on any other kind.
nlohmann::json args_of(const PageCall& call) {
    return nlohmann::json::parse(call.args_json, nullptr, false);
}

// The order in which the synchronous "push" calls ran.
std::vector<nlohmann::json>& pushed() {
    // Lives until the program ends, so values pile up across calls. No lock guards it: "push" and
    // "pushed" must be handled on the same thread.
    static std::vector<nlohmann::json> values;
    return values;
}

void answer_later(std::shared_ptr<orvane::platform::Reply> reply, std::string json,
                  std::chrono::milliseconds delay) {
    // The thread owns its share of the reply and the text, so both outlive the PageCall. It is
    // detached, and nothing waits for it when the program ends.
    std::thread([reply = std::move(reply), json = std::move(json), delay] {
        std::this_thread::sleep_for(delay);
        reply->resolve(json);
    }).detach();
}

// Returns true for each name it knows and false for others, leaving their reply untouched so that
// the shell can reject the call.
bool dispatch(PageCall& call) {
    const auto& name = call.name;
    if (name == "echo") {
        // Answered from another thread, as the program's asynchronous commands are.
        answer_later(call.reply, args_of(call).dump(), std::chrono::milliseconds(5));
    } else if (name == "echo_sync") {
        // The inner quotes belong to the answer: the page parses the payload as JSON, so a bare
        // word would fail there.
        call.reply->resolve(call.args_are_bytes ? "\"bytes\"" : args_of(call).dump());
    } else if (name == "fail") {
        call.reply->reject(args_of(call).value("text", std::string("failed")));
    } else if (name == "answer_twice") {
        // The first answer must win, so the page should see 1 and neither the rejection nor the 2.
        call.reply->resolve("1");
        call.reply->reject("second answer");
        call.reply->resolve("2");
    } else if (name == "throws") {
        // Leaves without answering, which puts the shell's handling of a throwing dispatcher to
        // the test.
        throw std::runtime_error("probe handler threw");
    } else if (name == "bad_json") {
        // Resolved here, yet rejected in the page: `settle` cannot parse the text and rejects with
        // "JSON parse error: ...".
        call.reply->resolve("{not json");
    } else if (name == "push") {
        // A call without `value` is recorded as null, so it still takes its place in the order.
        pushed().push_back(args_of(call).value("value", nlohmann::json()));
        call.reply->resolve("null");
    } else if (name == "pushed") {
        call.reply->resolve(nlohmann::json(pushed()).dump());
    } else if (name == "late") {
        // Still running when the window closes: its answer must be dropped quietly.
        answer_later(call.reply, "\"late\"", std::chrono::milliseconds(1500));
    } else {
        return false;
    }
    return true;
}

// An empty variable is treated like an unset one. With only HOME=/home/u the result is
// /home/u/.local/share/com.orvane.shell-probe; with neither variable it is an empty text.
std::string data_dir() {
    if (const char* dir = std::getenv("XDG_DATA_HOME"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/com.orvane.shell-probe";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/com.orvane.shell-probe";
    }
    return {};
}

} // namespace

int main(int argc, char** argv) {
    orvane::platform::WindowSpec window;
    window.title = "Shell probe";
    window.width = 1280;
    window.height = 800;
    window.min_width = 960;
    window.min_height = 640;

    orvane::platform::ShellOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--automation") {
            options.automation = true;
        }
    }
    options.data_dir = data_dir();
    options.content_security_policy =
        "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
        "img-src 'self' data:; media-src 'self' http://localhost:* http://127.0.0.1:*";

    orvane::platform::ShellHooks hooks;
    hooks.dispatch = dispatch;
    hooks.resolve_asset = resolve;
    hooks.setup = [] { std::cout << "[Probe] Window ready" << std::endl; };
    // Grants everything but one operation to the window labelled "main", the default label that
    // main keeps, so both a granted and a refused operation can be tried.
    hooks.allowed = [](std::string_view operation, std::string_view label) {
        return label == "main" && operation != "window:set_title";
    };
    return orvane::platform::run_shell(window, options, std::move(hooks));
}
