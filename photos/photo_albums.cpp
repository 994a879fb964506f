// The album writes: always the personal space's API, whatever else the request carries, since
// the shared space's albums are listed but not changed by this program. The album id takes the
// NAS's two forms: a one-element array for set and delete, a bare number for the item methods.

#include "core/base/utf8.hpp"
#include "photos/photo_request_frame.hpp"
#include "photos/photos_commands.hpp"

namespace orvane {

namespace {

DsmParams album_params(const char* method) {
    return {{"api", "SYNO.Foto.Browse.NormalAlbum"}, {"version", "1"}, {"method", method}};
}

DsmParams create_params(std::string_view name) {
    auto params = album_params("create");
    params["name"] = std::string(trim_white_space(name));
    return params;
}

DsmParams rename_params(const PhotoAlbumNameRequest& request) {
    auto params = album_params("set");
    params["id"] = format_id_array({request.id});
    params["name"] = std::string(trim_white_space(request.name));
    return params;
}

DsmParams delete_params(std::int64_t id) {
    auto params = album_params("delete");
    params["id"] = format_id_array({id});
    return params;
}

DsmParams items_params(const char* method, const PhotoAlbumItemsRequest& request) {
    auto params = album_params(method);
    params["id"] = std::to_string(request.album_id);
    params["item"] = format_id_array(request.item_ids);
    return params;
}

} // namespace

boost::asio::awaitable<CommandResult> photo_create_album(SessionSlot session, std::string name) {
    co_return co_await send_photo_request(std::move(session), create_params(name));
}

boost::asio::awaitable<CommandResult> photo_rename_album(SessionSlot session,
                                                         PhotoAlbumNameRequest request) {
    co_return co_await send_photo_request(std::move(session), rename_params(request));
}

boost::asio::awaitable<CommandResult> photo_delete_album(SessionSlot session, std::int64_t id) {
    co_return co_await send_photo_request(std::move(session), delete_params(id));
}

boost::asio::awaitable<CommandResult> photo_add_to_album(SessionSlot session,
                                                         PhotoAlbumItemsRequest request) {
    co_return co_await send_photo_request(std::move(session), items_params("add_item", request));
}

boost::asio::awaitable<CommandResult> photo_remove_from_album(SessionSlot session,
                                                              PhotoAlbumItemsRequest request) {
    co_return co_await send_photo_request(std::move(session), items_params("remove_item", request));
}

} // namespace orvane
