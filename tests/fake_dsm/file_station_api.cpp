// The FileStation APIs of the fake NAS (see file_tree.hpp for the scenario section).

#include "tests/fake_dsm/api_table.hpp"

namespace orvane::fake_dsm {

void register_file_list_api(ApiTable& table);
void register_file_edit_apis(ApiTable& table);
void register_file_task_apis(ApiTable& table);
void register_file_sharing_api(ApiTable& table);
void register_file_download_api(ApiTable& table);

void register_file_station_apis(ApiTable& table, const Scenario&) {
    register_file_list_api(table);
    register_file_edit_apis(table);
    register_file_task_apis(table);
    register_file_sharing_api(table);
    register_file_download_api(table);
}

} // namespace orvane::fake_dsm
