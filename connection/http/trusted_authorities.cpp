#include "connection/http/trusted_authorities.hpp"

#include <filesystem>
#include <system_error>

namespace orvane {

void use_trusted_authorities(CURL* easy, const std::optional<std::string>& bundle) {
    if (bundle) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, bundle->c_str());
        // The bundle replaces the system's authorities, the folder of them included.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
        return;
    }
    char* system_bundle = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &system_bundle) != CURLE_OK ||
        system_bundle == nullptr)
        return;
    std::error_code error;
    // Without the file the folder is all there is: it stays.
    if (std::filesystem::is_regular_file(system_bundle, error))
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
}

} // namespace orvane
