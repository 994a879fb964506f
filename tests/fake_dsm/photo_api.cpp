/*
 * Fills the API table with the photo service by calling one register function per group (items,
 * albums, sharing, files), each declared just above the function that calls them.
 */
#include "tests/fake_dsm/photo_api.hpp"

#include "tests/fake_dsm/api_table.hpp"

namespace orvane::fake_dsm {

void register_photo_item_apis(ApiTable& table);
void register_photo_album_apis(ApiTable& table);
void register_photo_sharing_apis(ApiTable& table);
void register_photo_file_apis(ApiTable& table);

void register_photo_apis(ApiTable& table, const Scenario&) {
    register_photo_item_apis(table);
    register_photo_album_apis(table);
    register_photo_sharing_apis(table);
    register_photo_file_apis(table);
}

} // namespace orvane::fake_dsm
