#include "core/app_config.hpp"

namespace orvane {
namespace {

platform::WindowSpec main_window() {
    platform::WindowSpec window;
    window.label = "main";
    window.title = std::string(app_identity.product_name);
    window.width = 1280;
    window.height = 800;
    window.min_width = 960;
    window.min_height = 640;
    window.centered = true;
    window.resizable = true;
    window.decorations = false; // the page draws its own title bar
    return window;
}

// The media proxy listens on 127.0.0.1 at a port chosen at start-up, and the page addresses it
// as localhost; both names are allowed on any port. The in-page video player feeds the video
// element through Media Source Extensions, whose source is a blob: address.
constexpr std::string_view loopback_proxy = "http://localhost:* http://127.0.0.1:*";

} // namespace

std::string content_security_policy() {
    const std::string proxy(loopback_proxy);
    // Posters come from the film database's image service, share-link QR codes from a QR-code
    // image service and package icons from whatever address the package catalogue names;
    // thumbnails arrive as data: addresses.
    return "default-src 'self'; "
           "script-src 'self'; "
           "style-src 'self' 'unsafe-inline'; "
           "img-src 'self' data: blob: https:; "
           "font-src 'self'; "
           "media-src 'self' blob: " +
           proxy +
           "; "
           "connect-src 'self' " +
           proxy +
           "; "
           "object-src 'none'; "
           "base-uri 'self'; "
           "form-action 'self'; "
           "frame-ancestors 'none'";
}

ShellContext build_context() {
    ShellContext context;
    context.window = main_window();
    context.content_security_policy = content_security_policy();
    return context;
}

} // namespace orvane
