// SYNO.Foto.Thumbnail and SYNO.Foto.Download (and SYNO.FotoTeam's): the pictures and files of
// items. A thumbnail wants the item's cache key and a size that is ready; a download of one
// item is its file, of several a ZIP archive. A refusal is a JSON envelope with status 200, as
// the NAS sends it.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/params.hpp"
#include "tests/fake_dsm/photo_api_support.hpp"
#include "tests/fake_dsm/photo_files.hpp"

namespace orvane::fake_dsm {

namespace {

// Checks the parameters first, then whether the account may reach the item, then the cache key and
// the size. A shared item without its passphrase therefore answers 801 even when the cache key is
// wrong too.
ApiAnswer thumbnail(ApiCall& call) {
    if (call.method != "get")
        return dsm_failure(dsm_error::no_such_method);
    auto id = integer_param(call, "id");
    auto cache_key = call.text("cache_key");
    auto size = call.text("size").value_or("");
    // A missing type differs from "unit" and is refused as well. A long side of 0 marks an unknown
    // size, so the drawing below gets a size above 0.
    if (!id || !cache_key || call.text("type") != "unit" || thumbnail_long_side(size) == 0)
        return dsm_failure(dsm_error::invalid_parameter);
    auto reached = reachable_item(call, *id);
    if (auto* code = std::get_if<int>(&reached))
        return dsm_failure(*code);
    const PhotoEntry& item = *std::get<PhotoEntry*>(reached);
    if (*cache_key != item.cache_key() || item.thumbnail.of(size) != "ready")
        return dsm_failure(dsm_error::invalid_parameter);
    HttpReply reply;
    reply.content_type = "image/jpeg";
    reply.body = item_picture_jpeg(item, thumbnail_long_side(size));
    // Zero bytes after the picture bring the body up to the wanted size; it is never cut. With
    // thumbnail_bytes at 500000, a picture of 20000 bytes grows to 500000, while a value of 1000
    // leaves it as it is.
    if (item.thumbnail_bytes > 0 &&
        static_cast<std::size_t>(item.thumbnail_bytes) > reply.body.size())
        reply.body.resize(static_cast<std::size_t>(item.thumbnail_bytes), '\0');
    reply.headers.emplace_back("Cache-Control", "max-age=3600, private");
    return reply;
}

// Gives the name twice: as it stands for clients that know only filename, and encoded for those
// that read filename*, which can carry letters outside ASCII.
std::string attachment(const std::string& name) {
    return "attachment; filename=\"" + name + "\"; filename*=UTF-8''" + form_encode(name);
}

ApiAnswer download(ApiCall& call) {
    if (call.method != "download")
        return dsm_failure(dsm_error::no_such_method);
    auto ids = id_array_param(call, "unit_id");
    if (!ids || ids->empty())
        return dsm_failure(dsm_error::invalid_parameter);
    std::vector<const PhotoEntry*> items;
    // The first id that is refused ends the request with its code, so no partial archive goes out.
    // One passphrase serves the whole request, and each shared item must be in an album which that
    // passphrase opens.
    for (auto id : *ids) {
        auto reached = reachable_item(call, id);
        if (auto* code = std::get_if<int>(&reached))
            return dsm_failure(*code);
        items.push_back(std::get<PhotoEntry*>(reached));
    }
    HttpReply reply;
    // The number of ids decides the form, not the number of different items: [5,5] gives an
    // archive with the same file twice.
    if (items.size() == 1) {
        reply.content_type = item_mime_type(*items.front());
        reply.body = item_original(*items.front());
        reply.headers.emplace_back("Content-Disposition", attachment(items.front()->filename));
        return reply;
    }
    std::vector<ArchiveFile> files;
    for (const PhotoEntry* item : items)
        files.push_back({item->filename, item_original(*item)});
    reply.content_type = "application/zip";
    reply.body = stored_zip(files);
    reply.headers.emplace_back("Content-Disposition", attachment("photos.zip"));
    return reply;
}

} // namespace

void register_photo_file_apis(ApiTable& table) {
    // Both spaces share the handlers, which learn the space from the name in the call. They are
    // registered as bytes handlers because a success is a picture or file rather than JSON.
    for (const char* space : {"SYNO.Foto.", "SYNO.FotoTeam."}) {
        table.add({.name = std::string(space) + "Thumbnail",
                   .path = "entry.cgi",
                   .min_version = 1,
                   .max_version = 2,
                   .bytes_handler = thumbnail});
        table.add({.name = std::string(space) + "Download",
                   .path = "entry.cgi",
                   .min_version = 1,
                   .max_version = 2,
                   .bytes_handler = download});
    }
}

} // namespace orvane::fake_dsm
