#include "core/config/app_config.hpp"

#include <array>
#include <utility>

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

// Each directive with its sources, in the order they are sent.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> policy_directives{{
    {"default-src", "'self'"},
    {"script-src", "'self'"},
    // The page asks the web-font service for its two faces; without network the font stacks
    // fall back to the system's fonts.
    {"style-src", "'self' 'unsafe-inline' https://fonts.googleapis.com"},
    {"font-src", "'self' https://fonts.gstatic.com"},
    // Posters come from the film database's image service, share-link QR codes from a QR-code
    // image service and package icons from whatever address the package catalogue names;
    // photo thumbnails come from the media proxy on 127.0.0.1, others as data: addresses.
    {"img-src", "'self' data: blob: https: http://127.0.0.1:*"},
    // The media proxy listens on 127.0.0.1 at a port chosen at start-up and the page addresses
    // it as localhost. The in-page video player fetches the stream itself and feeds the video
    // element through Media Source Extensions, whose source is a blob: address.
    {"media-src", "'self' blob: http://localhost:* http://127.0.0.1:*"},
    {"connect-src", "'self' http://localhost:* http://127.0.0.1:*"},
    {"object-src", "'none'"},
    {"base-uri", "'self'"},
    {"form-action", "'self'"},
    {"frame-ancestors", "'none'"},
}};

} // namespace

std::string content_security_policy() {
    std::string policy;
    for (const auto& [directive, sources] : policy_directives) {
        if (!policy.empty())
            policy += "; ";
        policy.append(directive).append(" ").append(sources);
    }
    return policy;
}

ShellContext build_context() {
    ShellContext context;
    context.window = main_window();
    context.content_security_policy = content_security_policy();
    return context;
}

} // namespace orvane
