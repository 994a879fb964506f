// The yardstick for the program's start-up: the least a WebKitGTK window needs to show the same
// page. It serves the files of a folder (the built UI) under a scheme of its own, with the same
// fallback to index.html, and gives the page a bridge that answers nothing but refusals, so the
// UI starts as it would with the program behind it. --automation lets WebKitWebDriver drive it.
//
//   bench_bare_window [--automation] <folder>

#include <cstring>
#include <gtk/gtk.h>
#include <iostream>
#include <string>
#include <webkit2/webkit2.h>

namespace {

// The property is read-only and its object frozen, so page scripts cannot swap the bridge out.
// invoke('ping') gives a promise rejected with the plain string "Command ping not found".
constexpr const char* bridge_stub = R"js(
Object.defineProperty(window, 'orvane', { value: Object.freeze({
  invoke: (name) => Promise.reject(`Command ${name} not found`),
}) });
)js";

std::string folder;

// Goes by the text after the last dot of the whole path, case-sensitively. A dot in a folder name
// does no harm: "ui.v2/LICENSE" yields "v2/LICENSE", which matches nothing and falls through to
// the generic type.
const char* content_type(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (extension == "html")
        return "text/html";
    if (extension == "js")
        return "text/javascript";
    if (extension == "css")
        return "text/css";
    if (extension == "svg")
        return "image/svg+xml";
    if (extension == "png")
        return "image/png";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpeg";
    if (extension == "woff2")
        return "font/woff2";
    return "application/octet-stream";
}

// The regular-file test makes a directory count as missing, so the caller falls back to
// index.html. On success the caller owns the bytes and must release them with g_free.
bool read_file(const std::string& path, gchar** bytes, gsize* size) {
    return g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR) &&
           g_file_get_contents(path.c_str(), bytes, size, nullptr);
}

void answer(WebKitURISchemeRequest* request, gpointer) {
    std::string path = webkit_uri_scheme_request_get_path(request);
    if (path.empty() || path == "/")
        path = "/index.html";
    gchar* bytes = nullptr;
    gsize size = 0;
    std::string found = folder + path;
    if (!read_file(found, &bytes, &size)) {
        // Reassigning the path matters for the type too: a route such as "/settings" with no file
        // behind it is then sent as text/html, not as application/octet-stream.
        found = folder + "/index.html";
        if (!read_file(found, &bytes, &size)) {
            GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
    }
    // The stream takes over the bytes and frees them with g_free when it goes. The request holds
    // its own reference, so the one held here is dropped below.
    GInputStream* stream =
        g_memory_input_stream_new_from_data(bytes, static_cast<gssize>(size), g_free);
    webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(size),
                                     content_type(found));
    g_object_unref(stream);
}

// Global because the automation callback must be a plain C function pointer and so cannot capture
// it. It is set before the main loop starts.
WebKitWebView* view = nullptr;

} // namespace

int main(int argc, char** argv) {
    bool automation = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--automation") == 0)
            automation = true;
        else
            folder = argv[i];
    }
    if (folder.empty()) {
        std::cerr << "usage: bench_bare_window [--automation] <folder>\n";
        return 2;
    }
    // Unlike gtk_init, this returns when there is no display, which leaves the message and the
    // exit code to this program.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "bench_bare_window: no display\n";
        return 101;
    }
    auto* context = webkit_web_context_new();
    auto* security = webkit_web_context_get_security_manager(context);
    // The scheme must count as secure and take part in CORS for the page to load module scripts
    // and use fetch as it would from https.
    webkit_security_manager_register_uri_scheme_as_secure(security, "bench");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "bench");
    webkit_web_context_register_uri_scheme(context, "bench", answer, nullptr, nullptr);
    if (automation) {
        // Automation needs both this permission and a view created as controlled by automation;
        // the driver's session is then handed the one existing view instead of a new one.
        webkit_web_context_set_automation_allowed(context, TRUE);
        g_signal_connect(
            context, "automation-started",
            G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer) {
                g_signal_connect(
                    session, "create-web-view",
                    G_CALLBACK(+[](WebKitAutomationSession*, gpointer) { return view; }), nullptr);
            }),
            nullptr);
    }
    auto* content = webkit_user_content_manager_new();
    auto* script =
        webkit_user_script_new(bridge_stub, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    // The context and the automation flag can only be set at construction, hence g_object_new with
    // properties.
    view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content,
                                        "is-controlled-by-automation", automation, nullptr));
    auto* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // A page or driver closing the view destroys the window, whose "destroy" handler ends the main
    // loop.
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                         gtk_widget_destroy(GTK_WIDGET(data));
                     }),
                     window);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(view, "bench://app/");
    gtk_main();
    return 0;
}
