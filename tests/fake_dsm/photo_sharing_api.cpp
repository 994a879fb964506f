// SYNO.Foto.Sharing.Passphrase (and SYNO.FotoTeam's): a share link for items. The NAS answers a
// passphrase, and the link's page is served under /mo/sharing/ followed by it.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/photo_api.hpp"
#include "tests/fake_dsm/photo_api_support.hpp"

namespace orvane::fake_dsm {

namespace {

// Handles "set", the one method offered: checks the requested ids, stores a share and answers with
// its new passphrase, which photo_sharing_page() later looks up.
nlohmann::json share(ApiCall& call) {
    if (call.method != "set")
        return dsm_failure(dsm_error::no_such_method);
    auto ids = id_array_param(call, "item_id");
    if (!ids || ids->empty())
        return dsm_failure(dsm_error::invalid_parameter);
    // Every id is checked before the share is stored, so one unknown item fails the call and
    // leaves no link behind.
    for (auto id : *ids)
        if (!own_photo_space(call).find_item(id))
            return dsm_failure(dsm_error::invalid_parameter);
    // The kind and account are stored with the ids because the link's page is asked for with the
    // passphrase alone and has to find the space again.
    const PhotoShare& made = photo_library(call.state)
                                 .add_share({.passphrase = random_token(9),
                                             .kind = photo_space_of(call),
                                             .account = call.session->account,
                                             .items = *ids});
    return dsm_success({{"expiration", 0}, {"passphrase", made.passphrase}});
}

// Makes text fit for HTML. Each character is looked at once, so the ampersands it adds are not
// escaped again: "a<b&c" becomes "a&lt;b&amp;c".
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

HttpReply photo_sharing_page(DsmState& state, std::string_view passphrase) {
    PhotoLibrary& library = photo_library(state);
    const PhotoShare* found = library.find_share(std::string(passphrase));
    if (!found)
        return html_reply(404, "<!DOCTYPE html><html><body><h1>This link is not available"
                               "</h1></body></html>\n");
    std::string names;
    PhotoSpace& space = library.space(found->kind, found->account);
    // The ids are looked up when the page is asked for, so a renamed item shows its current name
    // and an item removed since then gets no row.
    for (auto id : found->items)
        if (const PhotoEntry* item = space.find_item(id))
            names += "<li>" + escaped(item->filename) + "</li>";
    return html_reply(200, "<!DOCTYPE html><html><head><title>Shared photos</title></head><body>"
                           "<h1>" +
                               std::to_string(found->items.size()) + " shared items</h1><ul>" +
                               names + "</ul></body></html>\n");
}

void register_photo_sharing_apis(ApiTable& table) {
    // Both names lead to the same handler, which learns from the call which space is meant.
    for (const char* space : {"SYNO.Foto.", "SYNO.FotoTeam."})
        table.add({.name = std::string(space) + "Sharing.Passphrase",
                   .path = "entry.cgi",
                   .min_version = 1,
                   .max_version = 1,
                   .handler = share});
}

} // namespace orvane::fake_dsm
