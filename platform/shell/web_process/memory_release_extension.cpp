// Loaded by WebKit into the web view's process. Asked by the window (once a long scroll through
// thousands of pictures has settled), it gives the C library's free memory back to the system:
// the pictures, their paintings and layouts leave the allocator's heap full of small holes that
// it keeps for itself, about a third of the process's growth after 10,000 thumbnails.

#include <glib.h>
#include <gmodule.h>
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

namespace {

constexpr const char* release_memory_message = "release-memory";

gboolean on_user_message(WebKitWebExtension*, WebKitUserMessage* message, gpointer) {
    if (g_strcmp0(webkit_user_message_get_name(message), release_memory_message) != 0)
        return FALSE;
    malloc_trim(0);
    return TRUE;
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    g_signal_connect(extension, "user-message-received", G_CALLBACK(on_user_message), nullptr);
}
