// The downloads of generated files ("/generated/<bytes>/<name>", sent piece by piece, with byte
// ranges) and SYNO.FileStation.Thumb, for the media proxy's relays. A generated path that names
// no size is refused with status 404 and a DSM error.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/generated_file.hpp"

namespace orvane::fake_dsm {

namespace {

constexpr int no_such_file = 408;

HttpReply missing_file() {
    HttpReply reply;
    reply.status = 404;
    reply.body = dsm_failure(no_such_file).dump();
    return reply;
}

std::string mime_type_of(const std::string& path) {
    auto dot = path.rfind('.');
    auto ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    if (ext == "mp4" || ext == "m4v")
        return "video/mp4";
    if (ext == "mkv")
        return "video/x-matroska";
    if (ext == "mp3")
        return "audio/mpeg";
    // Files that say they are JSON or text, as the NAS labels its refusals
    if (ext == "json")
        return "application/json";
    if (ext == "txt")
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

} // namespace

ApiAnswer generated_download(ApiCall& call) {
    auto path = call.text("path").value_or("");
    auto size = generated_file_size(path);
    if (!size)
        return missing_file();
    HttpReply reply;
    reply.content_type = mime_type_of(path);
    reply.generated_size = *size;
    return reply;
}

namespace {

ApiAnswer thumbnail(ApiCall& call) {
    if (call.method != "get")
        return dsm_failure(dsm_error::no_such_method);
    auto path = call.text("path").value_or("");
    if (!generated_file_size(path))
        return missing_file();
    HttpReply reply;
    reply.content_type = "image/png";
    reply.body = "thumbnail of " + path + " at " + call.text("size").value_or("");
    return reply;
}

} // namespace

void register_media_stream_apis(ApiTable& table, const Scenario&) {
    table.add(ApiEntry{.name = "SYNO.FileStation.Thumb",
                       .path = "entry.cgi",
                       .max_version = 2,
                       .bytes_handler = thumbnail});
}

} // namespace orvane::fake_dsm
