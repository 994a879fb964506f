// The Linux window shell: one GTK 3 window holding a WebKitGTK web view. This is the only file
// that includes GTK or WebKit headers.

#include "core/base/hex.hpp"
#include "platform/shell/content_type.hpp"
#include "platform/shell/page_bridge.hpp"
#include "platform/shell/save_dialog.hpp"
#include "platform/shell/shell.hpp"
#include "platform/shell/url_policy.hpp"
#include "platform/shell/window_icon.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <gtk/gtk.h>
#include <iostream>
#include <libsoup/soup.h>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/random.h>
#include <utility>
#include <webkit2/webkit2.h>

namespace orvane::platform {

namespace {

class ShellCore;

// Every hop onto the GTK main thread goes through here. The task runs only while the shell that
// queued it still exists, so an answer that arrives after the window closed is dropped, and no
// exception may unwind through GLib's C frames.
void post_to_main(std::weak_ptr<ShellCore> core, std::function<void(ShellCore&)> task) {
    struct Hop {
        std::weak_ptr<ShellCore> core;
        std::function<void(ShellCore&)> task;
    };
    // GLib carries one raw pointer, so the hop lives on the heap and the destroy callback passed
    // with it deletes it once the source is removed, whether or not the task ran.
    auto* hop = new Hop{std::move(core), std::move(task)};
    // The default priority is higher than the usual idle priority, so redrawing cannot hold these
    // tasks back, and tasks of equal priority run in the order they were queued.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            auto* queued = static_cast<Hop*>(data);
            try {
                // The locked pointer keeps the shell alive until the task returns.
                if (auto alive = queued->core.lock()) {
                    queued->task(*alive);
                }
            } catch (const std::exception& error) {
                std::cerr << "[Orvane] Window shell task failed: " << error.what() << '\n';
            } catch (...) {
                std::cerr << "[Orvane] Window shell task failed\n";
            }
            return G_SOURCE_REMOVE;
        },
        hop, [](gpointer data) { delete static_cast<Hop*>(data); });
}

enum class Outcome { resolved, rejected };

// A random secret of this run, in hexadecimal, for the page bridge.
std::string random_token() {
    std::array<unsigned char, 16> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom may return fewer bytes than asked, or fail when a signal interrupts it; only a
        // positive count moves `filled` on, so the loop asks again for just the bytes still
        // missing.
        const auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        }
    }
    return hex_text(bytes);
}

// The rejection for a shell operation that the `allowed` hook refuses, such as "Command
// window:close not allowed by ACL".
std::string not_allowed_text(std::string_view name) {
    return "Command " + std::string(name) + " not allowed by ACL";
}

// Used both for a command the dispatch hook does not handle and for a shell operation without a
// branch of its own.
std::string not_found_text(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

// The latest primary-button event on the web view. GTK wants the button, the screen position and
// the event time to start a window move, but the page's request to drag arrives later as a message
// that has none of them.
struct PointerPress {
    bool held = false;
    guint button = 0;
    gdouble x_root = 0;
    gdouble y_root = 0;
    guint32 time = 0;
};

// Owns the web context and content manager and drives the window. A page call comes in through
// on_script_message, is checked in receive_page_message and, one main-loop turn later, goes
// through deliver to a shell operation or the dispatch hook. Its answer returns through PageReply
// and settle_page_call. GTK and the members here are used on the main thread; other threads reach
// them by post_to_main. It must be held by a shared_ptr, since queued tasks keep only weak
// references to it.
class ShellCore : public std::enable_shared_from_this<ShellCore> {
  public:
    ShellCore(const WindowSpec& spec, const ShellOptions& options, ShellHooks hooks)
        : spec_(spec), options_(options), hooks_(std::move(hooks)), token_(random_token()) {}

    ShellCore(const ShellCore&) = delete;
    ShellCore& operator=(const ShellCore&) = delete;

    // Only the two objects this class holds references to are released. Their signal handlers
    // carry a raw `this`, so they are disconnected first, in case something else still keeps the
    // object alive.
    ~ShellCore() {
        if (context_ != nullptr) {
            g_signal_handlers_disconnect_by_data(context_, this);
            g_object_unref(context_);
        }
        if (content_ != nullptr) {
            g_signal_handlers_disconnect_by_data(content_, this);
            g_object_unref(content_);
        }
    }

    // Must run after the shared_ptr exists, because weak_from_this yields nothing inside the
    // constructor. The context and content manager come first, as the view takes both when it is
    // created. The setup hook is queued, so it runs once the main loop turns, and an exception
    // from it is logged there.
    void start() {
        create_web_context();
        create_content_manager();
        create_window();
        webkit_web_view_load_uri(view_, std::string(app_start_uri).c_str());
        post_to_main(weak_from_this(), [](ShellCore& core) { core.run_setup_hook(); });
    }

    // Meaningful once the main loop has ended: 0, or 101 when the web process ended before any
    // page was committed.
    int exit_code() const { return exit_code_; }

    // Hands one answer to the page's script. It is dropped when the window is gone or when the
    // page that asked has been replaced: a call made in generation 1 is not answered once the
    // count is 2, where the same id could belong to another call.
    void settle_page_call(std::uint64_t generation, std::uint64_t id, Outcome outcome,
                          const std::string& payload) {
        if (view_ == nullptr || generation != generation_) {
            return;
        }
        GVariantDict arguments;
        g_variant_dict_init(&arguments, nullptr);
        g_variant_dict_insert(&arguments, "key", "s", token_.c_str());
        // Sent as a double because that is what a JavaScript number is; ids are exact up to 2^53.
        g_variant_dict_insert(&arguments, "id", "d", static_cast<double>(id));
        g_variant_dict_insert(&arguments, "outcome", "s",
                              outcome == Outcome::resolved ? "resolved" : "rejected");
        // GVariant strings must be UTF-8; a text that is not is mended rather than lost.
        g_variant_dict_insert_value(&arguments, "payload",
                                    g_variant_new_take_string(g_utf8_make_valid(
                                        payload.c_str(), static_cast<gssize>(payload.size()))));
        const auto body = settle_function_body();
        // Nothing waits for the script's result, so no callback is given and a failure in it is
        // not reported here.
        webkit_web_view_call_async_javascript_function(
            view_, body.data(), static_cast<gssize>(body.size()), g_variant_dict_end(&arguments),
            nullptr, nullptr, nullptr, nullptr, nullptr);
    }

  private:
    // One call's answer. The first of resolve/reject wins; it may come from any thread.
    class PageReply final : public Reply {
      public:
        // Remembers which page generation and call id to answer. Nothing is sent when a reply is
        // destroyed unanswered, so whoever accepts a call has to resolve or reject it.
        PageReply(std::weak_ptr<ShellCore> core, std::uint64_t generation, std::uint64_t id)
            : core_(std::move(core)), generation_(generation), id_(id) {}

        void resolve(std::string json_text) override {
            settle(Outcome::resolved, std::move(json_text));
        }
        void reject(std::string text) override { settle(Outcome::rejected, std::move(text)); }

      private:
        void settle(Outcome outcome, std::string payload) {
            // The exchange is atomic, so of two threads answering at once exactly one sees false
            // and goes on.
            if (answered_.exchange(true)) {
                return;
            }
            post_to_main(core_, [generation = generation_, id = id_, outcome,
                                 payload = std::move(payload)](ShellCore& core) {
                core.settle_page_call(generation, id, outcome, payload);
            });
        }

        // Weak, so a worker that holds a reply for long does not keep a closed shell alive.
        std::weak_ptr<ShellCore> core_;
        std::uint64_t generation_;
        std::uint64_t id_;
        std::atomic<bool> answered_{false};
    };

    // The folder beside the program that holds the extension WebKit loads into the web view's
    // process; none when the program was built without it.
    static std::optional<std::string> web_process_extension_folder() {
        std::error_code error;
        // The link names the running executable whatever the working directory is or however the
        // program was started.
        auto program = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return std::nullopt;
        auto folder = program.parent_path() / ORVANE_WEB_PROCESS_FOLDER;
        // With an error code given, a missing folder yields false instead of throwing.
        if (!std::filesystem::is_directory(folder, error))
            return std::nullopt;
        return folder.string();
    }

    // Sets up all that the context needs before a view exists, so that the first web process
    // already starts with the data folders, the extension folder and the app scheme in place.
    void create_web_context() {
        WebKitWebsiteDataManager* data = nullptr;
        // With a data folder of "/d" the cache goes to "/d/cache"; with an empty one WebKit's
        // default locations are used.
        if (!options_.data_dir.empty()) {
            const auto cache = options_.data_dir + "/cache";
            data = webkit_website_data_manager_new("base-data-directory", options_.data_dir.c_str(),
                                                   "base-cache-directory", cache.c_str(), nullptr);
            context_ = webkit_web_context_new_with_website_data_manager(data);
            // The context holds its own reference to the manager, so this one is given up.
            g_object_unref(data);
        } else {
            context_ = webkit_web_context_new();
        }
        // The page is the program's own, from its own scheme, and never goes back to a page it
        // left: a browser's cache of resources no longer shown only costs memory. A browser keeps
        // hundreds of megabytes of them, the decoded pictures of every thumbnail scrolled past.
        webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        if (auto folder = web_process_extension_folder())
            webkit_web_context_set_web_extensions_directory(context_, folder->c_str());
        const auto scheme = std::string(app_scheme);
        auto* security = webkit_web_context_get_security_manager(context_);
        // Pages from a custom scheme are not treated as secure by default, and web features
        // limited to secure contexts would be unavailable to them.
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
        webkit_web_context_register_uri_scheme(
            context_, scheme.c_str(),
            [](WebKitURISchemeRequest* request, gpointer self) {
                static_cast<ShellCore*>(self)->answer_asset_request(request);
            },
            this, nullptr);
        // Both this permission and the view's "is-controlled-by-automation" property depend on the
        // same option; a driver needs the two together to use the view.
        if (options_.automation) {
            webkit_web_context_set_automation_allowed(context_, TRUE);
            g_signal_connect(context_, "automation-started", G_CALLBACK(on_automation_started),
                             this);
        }
    }

    void create_content_manager() {
        content_ = webkit_user_content_manager_new();
        const auto channel = std::string(bridge_channel);
        const auto signal = "script-message-received::" + channel;
        // Connected before the handler is registered, so no message can arrive while nobody
        // listens. The signal's detail has to equal the registered channel name.
        g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_script_message), this);
        webkit_user_content_manager_register_script_message_handler(content_, channel.c_str());

        const auto pattern = std::string(app_start_uri) + "*";
        // WebKit reads this list up to its null entry. Together with the top-frame setting it
        // keeps the script, and the token inside it, out of subframes and pages at other
        // addresses.
        const gchar* const allow_list[] = {pattern.c_str(), nullptr};
        const auto source = page_script(token_);
        auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                              allow_list, nullptr);
        webkit_user_content_manager_add_script(content_, script);
        // The content manager keeps its own reference to the script.
        webkit_user_script_unref(script);
    }

    // Builds the view first and then the window around it. Handlers are connected before start
    // loads a page, so the first commit and an early end of the web process are both noticed.
    void create_window() {
        auto* settings = webkit_settings_new_with_settings(
            "enable-developer-extras", FALSE, "enable-write-console-messages-to-stdout", FALSE,
            "javascript-can-open-windows-automatically", FALSE,
            "enable-back-forward-navigation-gestures", FALSE, nullptr);
        // The context, the content manager and the automation flag can only be set while the view
        // is constructed, hence one g_object_new call with all of them.
        auto* view =
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                         content_, "settings", settings, "is-controlled-by-automation",
                         static_cast<gboolean>(options_.automation), nullptr);
        g_object_unref(settings);
        view_ = WEBKIT_WEB_VIEW(view);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
        g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), this);
        g_signal_connect(view_, "create", G_CALLBACK(on_create), this);
        g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                         this);
        // Press and release share one handler, which tells them apart by event type.
        g_signal_connect(view_, "button-press-event", G_CALLBACK(on_button_event), this);
        g_signal_connect(view_, "button-release-event", G_CALLBACK(on_button_event), this);

        window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
        gtk_window_set_title(window_, spec_.title.c_str());
        gtk_window_set_default_size(window_, spec_.width, spec_.height);
        GdkGeometry minimum{};
        minimum.min_width = spec_.min_width;
        minimum.min_height = spec_.min_height;
        // Sets the smallest size the user can shrink the window to, apart from the default size it
        // opens with.
        gtk_window_set_geometry_hints(window_, nullptr, &minimum, GDK_HINT_MIN_SIZE);
        if (spec_.centered) {
            gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
        }
        gtk_window_set_resizable(window_, spec_.resizable ? TRUE : FALSE);
        gtk_window_set_decorated(window_, spec_.decorations ? TRUE : FALSE);
        set_window_icon();
        // The container takes over the view's floating reference, so the view lives as long as the
        // window and is not released by this class.
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        g_signal_connect(window_, "destroy", G_CALLBACK(on_window_destroy), this);
        gtk_widget_show_all(GTK_WIDGET(window_));
        // Lets keys reach the page without a first click.
        gtk_widget_grab_focus(GTK_WIDGET(view_));
    }

    // The icon is optional: empty or undecodable data leaves the window without one and stops
    // nothing.
    void set_window_icon() {
        const auto icon = window_icon_png();
        if (icon.empty()) {
            return;
        }
        auto* loader = gdk_pixbuf_loader_new();
        if (gdk_pixbuf_loader_write(loader, icon.data(), icon.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader, nullptr)) {
            // The pixbuf belongs to the loader; the window takes its own reference before the
            // loader is released.
            if (auto* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
                gtk_window_set_icon(window_, pixbuf);
            }
        } else {
            // A loader has to be closed before its last reference goes, also after a failed write;
            // closing it twice does no harm.
            gdk_pixbuf_loader_close(loader, nullptr);
        }
        g_object_unref(loader);
    }

    void run_setup_hook() {
        if (hooks_.setup) {
            hooks_.setup();
        }
    }

    // Serves one request for the app scheme. Another host, no hook, no such file and a hook that
    // throws all end in the same "asset not found" error, so each request gets an answer.
    void answer_asset_request(WebKitURISchemeRequest* request) {
        const char* uri = webkit_uri_scheme_request_get_uri(request);
        // The encoded flag leaves percent escapes as they are: a request for "/a%20b.png" reaches
        // the hook with "%20" still in its path.
        GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr);
        const bool own = parsed != nullptr && g_uri_get_host(parsed) != nullptr &&
                         std::string_view(g_uri_get_host(parsed)) == app_host;
        // Copied, because the parsed address that owns the text is released next.
        const std::string path = own ? g_uri_get_path(parsed) : "";
        if (parsed != nullptr) {
            g_uri_unref(parsed);
        }
        std::optional<AssetAnswer> asset;
        if (own && hooks_.resolve_asset) {
            try {
                asset = hooks_.resolve_asset(path);
            } catch (const std::exception& error) {
                std::cerr << "[Orvane] Reading a UI file failed: " << error.what() << '\n';
            } catch (...) {
                std::cerr << "[Orvane] Reading a UI file failed\n";
            }
        }
        if (!asset) {
            GError* error =
                g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path.c_str());
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        finish_with_asset(request, std::move(*asset));
    }

    // Wraps the file in a response without copying its bytes. Each layer holds the one below: the
    // response keeps the stream, the stream the GBytes, and the GBytes the string. The local
    // references can therefore be dropped along the way.
    void finish_with_asset(WebKitURISchemeRequest* request, AssetAnswer asset) {
        const auto type = std::string(content_type_for_key(asset.key));
        // Read before the bytes are moved out of the asset on the next line.
        const auto size = static_cast<gint64>(asset.bytes.size());
        auto* owned = new std::string(std::move(asset.bytes));
        GBytes* bytes = g_bytes_new_with_free_func(
            owned->data(), owned->size(),
            [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        g_bytes_unref(bytes);
        auto* response = webkit_uri_scheme_response_new(stream, size);
        g_object_unref(stream);
        webkit_uri_scheme_response_set_status(response, 200, nullptr);
        webkit_uri_scheme_response_set_content_type(response, type.c_str());
        auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        // Text types name their charset so that WebKit need not guess it: a key ending in ".html"
        // gives "text/html; charset=utf-8", one ending in ".png" plain "image/png".
        const auto text_like = type.starts_with("text/") || type == "application/json" ||
                               type == "image/svg+xml" || type == "application/manifest+json";
        const auto full_type = text_like ? type + "; charset=utf-8" : type;
        soup_message_headers_append(headers, "Content-Type", full_type.c_str());
        soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
        if (!options_.content_security_policy.empty()) {
            soup_message_headers_append(headers, "Content-Security-Policy",
                                        options_.content_security_policy.c_str());
        }
        // The response takes ownership of the headers, so they are not released here.
        webkit_uri_scheme_response_set_http_headers(response, headers);
        webkit_uri_scheme_request_finish_with_response(request, response);
        g_object_unref(response);
    }

    // Only the main frame of the program's own page knows the token (its script is injected
    // there alone), and the view must still show that page.
    void receive_page_message(JSCValue* value) {
        if (!jsc_value_is_string(value)) {
            return;
        }
        // The returned text is a new allocation that the caller has to free.
        gchar* text = jsc_value_to_string(value);
        auto message = read_page_message(text, token_);
        g_free(text);
        const char* shown = webkit_web_view_get_uri(view_);
        if (!message || shown == nullptr || !is_app_origin(shown)) {
            std::cerr << "[Orvane] Refused a call that did not come from the program's page\n";
            return;
        }
        // The generation is captured on arrival, not on delivery. If another page is committed
        // before the queued task runs, the answer still belongs to the old page and is dropped.
        post_to_main(weak_from_this(), [message = std::move(*message), generation = generation_](
                                           ShellCore& core) { core.deliver(message, generation); });
    }

    // Routes one checked call. Shell operations are carried out here after the `allowed` hook
    // agrees; any other name goes to the dispatch hook, which may keep the shared reply and answer
    // later from another thread.
    void deliver(const PageMessage& message, std::uint64_t generation) {
        auto reply = std::make_shared<PageReply>(weak_from_this(), generation, message.id);
        if (is_shell_operation(message.name)) {
            run_shell_operation(message, *reply);
            return;
        }
        PageCall call{message.name, message.args_json, message.args_are_bytes, spec_.label, reply};
        bool handled = false;
        try {
            // A missing hook counts as not handled, which ends in the "not found" rejection below.
            handled = hooks_.dispatch && hooks_.dispatch(call);
        } catch (const std::exception& error) {
            std::cerr << "[Orvane] Command " << message.name << " failed: " << error.what() << '\n';
            // Rejected so the page does not wait forever. If the hook had already answered before
            // it threw, this second answer is ignored.
            reply->reject("Command " + message.name + " failed: " + error.what());
            return;
        } catch (...) {
            std::cerr << "[Orvane] Command " << message.name << " failed\n";
            reply->reject("Command " + message.name + " failed");
            return;
        }
        if (!handled) {
            reply->reject(not_found_text(message.name));
        }
    }

    // Runs a window or opener operation. A branch that returns has already answered by itself; the
    // others fall through to the final resolve with "null", the JSON for no value.
    void run_shell_operation(const PageMessage& message, Reply& reply) {
        const auto& name = message.name;
        // Without an `allowed` hook every shell operation is refused.
        if (!hooks_.allowed || !hooks_.allowed(name, spec_.label)) {
            reply.reject(not_allowed_text(name));
            return;
        }
        if (name == "window:minimize") {
            gtk_window_iconify(window_);
        } else if (name == "window:maximize") {
            gtk_window_maximize(window_);
        } else if (name == "window:unmaximize") {
            gtk_window_unmaximize(window_);
        } else if (name == "window:toggle_maximize") {
            toggle_maximized();
        } else if (name == "window:is_maximized") {
            reply.resolve(gtk_window_is_maximized(window_) ? "true" : "false");
            return;
        } else if (name == "window:close") {
            // Queued, so that the window is not asked to close while this call is still being
            // handled.
            post_to_main(weak_from_this(), [](ShellCore& core) { core.close_window(); });
        } else if (name == "window:start_dragging") {
            if (!start_dragging()) {
                reply.reject("No mouse button is held to drag the window with");
                return;
            }
        } else if (name == "window:release_memory") {
            // Heard by the extension in the web view's process; without it, by no one.
            webkit_web_context_send_message_to_all_extensions(
                context_, webkit_user_message_new("release-memory", nullptr));
        } else if (name == "opener:open_url") {
            // Answers the call itself, since opening can fail with a text of its own.
            open_url(message, reply);
            return;
        } else {
            reply.reject(not_found_text(name));
            return;
        }
        reply.resolve("null");
    }

    void toggle_maximized() {
        if (gtk_window_is_maximized(window_)) {
            gtk_window_unmaximize(window_);
        } else {
            gtk_window_maximize(window_);
        }
    }

    // Turns a held press into a window move led by the window manager. False means there is no
    // press to start from.
    bool start_dragging() {
        if (!last_press_.held) {
            return false;
        }
        gtk_window_begin_move_drag(window_, static_cast<gint>(last_press_.button),
                                   static_cast<gint>(last_press_.x_root),
                                   static_cast<gint>(last_press_.y_root), last_press_.time);
        // The window manager now has the pointer, and the release may never reach the view. Left
        // set, the old press would let a later request start a drag with no button down.
        last_press_.held = false;
        return true;
    }

    static void open_url(const PageMessage& message, Reply& reply) {
        // The last argument turns parse exceptions off: malformed JSON gives a discarded value,
        // which is not an object and so ends in the rejection below.
        const auto args = nlohmann::json::parse(message.args_json, nullptr, false);
        const auto url = args.is_object() ? args.find("url") : args.end();
        // The order matters: `url` is dereferenced only after the arguments are known to be an
        // object that has the key. Arguments like {"url": 5} are rejected because the value is not
        // a string.
        if (message.args_are_bytes || !args.is_object() || url == args.end() || !url->is_string()) {
            reply.reject("invalid args `url` for command `" + message.name + "`: command " +
                         message.name + " missing required key url");
            return;
        }
        const auto error = open_url_with_system(url->get_ref<const std::string&>());
        if (error.empty()) {
            reply.resolve("null");
        } else {
            reply.reject(error);
        }
    }

    // Asks for the close as a click on the window's close button would; the destroy handler then
    // ends the main loop. The check covers tasks that run after the window has gone.
    void close_window() {
        if (window_ != nullptr) {
            gtk_window_close(window_);
        }
    }

    // The web view never leaves the program's origin: other addresses the system can open go
    // to the system, the rest are dropped. Nothing ever opens a second window.
    gboolean decide_policy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
        // Left to WebKit's default handling. This must come first, as a response decision is not a
        // navigation decision and the cast below would not hold for it.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            return FALSE;
        }
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const std::string uri = raw != nullptr ? raw : "";
        // A request for a new window fails this test even when it names the program's own page, so
        // it is ignored below.
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && is_app_origin(uri)) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        webkit_policy_decision_ignore(decision);
        if (is_system_openable(uri)) {
            // Queued so the policy signal returns at once instead of waiting for the launch. The
            // address is captured by value because `raw` belongs to the request.
            post_to_main(weak_from_this(), [uri](ShellCore&) {
                if (const auto error = open_url_with_system(uri); !error.empty()) {
                    std::cerr << "[Orvane] " << error << '\n';
                }
            });
        }
        // True tells WebKit that the decision has been made here.
        return TRUE;
    }

    // A newly committed page has none of the earlier page's pending calls, so raising the count
    // makes their late answers be dropped.
    void on_committed() {
        ++generation_;
        page_committed_ = true;
    }

    // Tells a failed start from a later crash by whether any page was ever committed. A failed
    // start closes the window with exit code 101, since reloading could fail the same way without
    // end; a later crash reloads the start page.
    void on_web_process_gone(WebKitWebProcessTerminationReason reason) {
        // This reason means that the program itself asked for the process to end.
        if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
            return;
        }
        if (!page_committed_) {
            std::cerr << "[Orvane] The web view could not be started\n";
            exit_code_ = 101;
            close_window();
            return;
        }
        // A page whose process is gone shows nothing; loading it again is the only way back.
        std::cerr << "[Orvane] The web view's process ended; reloading the page\n";
        // Raised already here, so answers that arrive before the reload commits are dropped too. A
        // crash in generation 1 gives 2 now and 3 once the new page is committed.
        ++generation_;
        webkit_web_view_load_uri(view_, std::string(app_start_uri).c_str());
    }

    void record_button(GdkEventButton* event) {
        if (event->button != GDK_BUTTON_PRIMARY) {
            return;
        }
        // A release clears the flag, and so does the extra event GDK sends for a double click,
        // whose type is GDK_2BUTTON_PRESS.
        last_press_.held = event->type == GDK_BUTTON_PRESS;
        last_press_.button = event->button;
        last_press_.x_root = event->x_root;
        last_press_.y_root = event->y_root;
        last_press_.time = event->time;
    }

    // Names the program to the automation session and answers its request for a web view.
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self) {
        auto* core = static_cast<ShellCore*>(self);
        auto* info = webkit_application_info_new();
        webkit_application_info_set_name(info, core->spec_.title.c_str());
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) -> WebKitWebView* {
                             // Hands over the existing view, so automation drives the window the
                             // user sees and not a new one.
                             return static_cast<ShellCore*>(data)->view_;
                         }),
                         self);
    }

    static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer self) {
        // WebKit calls this directly, not through post_to_main, so it has to stop exceptions
        // itself before they reach C frames.
        try {
            static_cast<ShellCore*>(self)->receive_page_message(
                webkit_javascript_result_get_js_value(result));
        } catch (const std::exception& error) {
            std::cerr << "[Orvane] Reading a page call failed: " << error.what() << '\n';
        } catch (...) {
            std::cerr << "[Orvane] Reading a page call failed\n";
        }
    }

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
        return static_cast<ShellCore*>(self)->decide_policy(decision, type);
    }

    static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                    WebKitHitTestResult*, gpointer) {
        // True suppresses WebKit's own context menu.
        return TRUE;
    }

    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
        return nullptr;
    }

    static void on_view_close(WebKitWebView*, gpointer self) {
        static_cast<ShellCore*>(self)->close_window();
    }

    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        // The other load events do not change which page is shown, so they leave the generation
        // alone.
        if (event == WEBKIT_LOAD_COMMITTED) {
            static_cast<ShellCore*>(self)->on_committed();
        }
    }

    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                          gpointer self) {
        static_cast<ShellCore*>(self)->on_web_process_gone(reason);
    }

    static gboolean on_button_event(GtkWidget*, GdkEventButton* event, gpointer self) {
        static_cast<ShellCore*>(self)->record_button(event);
        // False lets the event go on to WebKit, so the page still receives its clicks.
        return FALSE;
    }

    // The view is destroyed along with its window, so both pointers are cleared together;
    // settle_page_call, close_window and ask_save_file rely on null to mean gone. Ending the main
    // loop lets run_shell return.
    static void on_window_destroy(GtkWidget*, gpointer self) {
        auto* core = static_cast<ShellCore*>(self);
        core->window_ = nullptr;
        core->view_ = nullptr;
        gtk_main_quit();
    }

  public:
    // The save dialog over the window; the answer is the chosen file or none.
    void ask_save_file(const std::string& suggested_name,
                       const std::shared_ptr<AnswerOnce>& answer) {
        if (window_ == nullptr)
            return answer->give(std::nullopt);
        // A native chooser is a plain object, not a widget owned by its parent window. The
        // reference made here is released in on_save_response.
        GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
            "Save File", window_, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), suggested_name.c_str());
        // The answer travels with the chooser as attached data, and the callback deletes this
        // holder when the chooser is finalized.
        auto* held = new std::shared_ptr<AnswerOnce>(answer);
        g_object_set_data_full(G_OBJECT(chooser), "orvane-answer", held, [](gpointer data) {
            delete static_cast<std::shared_ptr<AnswerOnce>*>(data);
        });
        g_signal_connect(chooser, "response", G_CALLBACK(on_save_response), nullptr);
        // Returns at once; the choice arrives later in on_save_response.
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
    }

  private:
    static void on_save_response(GtkNativeDialog* dialog, gint response, gpointer) {
        auto* held = static_cast<std::shared_ptr<AnswerOnce>*>(
            g_object_get_data(G_OBJECT(dialog), "orvane-answer"));
        std::optional<std::string> file;
        if (response == GTK_RESPONSE_ACCEPT) {
            // Null when the choice has no local path; the answer is then none, just as for a
            // cancelled dialog.
            if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
                file = name;
                g_free(name);
            }
        }
        if (held != nullptr)
            (*held)->give(std::move(file));
        // Comes last, because dropping the chooser's last reference also deletes the `held`
        // answer.
        g_object_unref(dialog);
    }

    WindowSpec spec_;
    ShellOptions options_;
    ShellHooks hooks_;
    // Made once per shell and kept across reloads; a new page is told apart by generation_, not by
    // a new token.
    std::string token_;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    // The view and the window are borrowed from GTK and null before create_window and after the
    // window is destroyed.
    WebKitWebView* view_ = nullptr;
    GtkWindow* window_ = nullptr;
    // Starts at 0 and rises with each committed page and each crash that leads to a reload. Calls
    // and answers carry the value they began with.
    std::uint64_t generation_ = 0;
    bool page_committed_ = false;
    int exit_code_ = 0;
    PointerPress last_press_;
};

// The shell that runs now, for operations asked from other threads.
std::mutex running_shell_mutex;
// Guarded by the mutex above, since run_shell writes it while other threads may read it. Being
// weak, it does not prolong the shell's life.
std::weak_ptr<ShellCore> running_shell;

} // namespace

// May be called from any thread. The lock is held only to copy the weak pointer; the dialog itself
// is opened later on the main thread.
void save_file_with_shell(std::string suggested_name, SaveFileAnswer answer) {
    auto once = std::make_shared<AnswerOnce>(std::move(answer));
    std::weak_ptr<ShellCore> shell;
    {
        std::lock_guard lock(running_shell_mutex);
        shell = running_shell;
    }
    // Dropped unasked when the window has gone: `once` then answers none.
    post_to_main(shell, [once, name = std::move(suggested_name)](ShellCore& core) {
        core.ask_save_file(name, once);
    });
}

// Gives an empty text on success and otherwise the reason. The page's open_url and ignored
// navigations both come through here, so the address check applies to either.
std::string open_url_with_system(std::string_view url) {
    // The GLib call needs a terminated string, which a string_view does not promise.
    const std::string address(url);
    if (!is_system_openable(address)) {
        return "Not allowed to open url " + address;
    }
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
        return {};
    }
    std::string text = "Failed to open url " + address;
    if (error != nullptr) {
        text += ": ";
        text += error->message;
        g_error_free(error);
    }
    return text;
}

// Blocks until the window is closed and gives the process's exit code. It has to be called on the
// thread that is to be the GTK main thread.
int run_shell(const WindowSpec& window, const ShellOptions& options, ShellHooks hooks) {
    // Unlike gtk_init, this returns false without a display instead of ending the process.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "[Orvane] Failed to run the application: no display could be opened\n";
        return 101;
    }
    // Stays 101 if creating or starting the shell throws before the main loop has finished.
    int code = 101;
    try {
        auto core = std::make_shared<ShellCore>(window, options, std::move(hooks));
        {
            std::lock_guard lock(running_shell_mutex);
            // Published before start, so a save request made as early as the setup hook finds the
            // shell.
            running_shell = core;
        }
        core->start();
        gtk_main();
        code = core->exit_code();
    } catch (const std::exception& error) {
        std::cerr << "[Orvane] Failed to run the application: " << error.what() << '\n';
    }
    return code;
}

} // namespace orvane::platform
