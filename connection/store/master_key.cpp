#include "connection/store/master_key.hpp"

#include "connection/store/aes_gcm.hpp"
#include "connection/store/private_files.hpp"

#include <ctime>

namespace orvane {
namespace {

constexpr std::size_t master_key_size = 32;

Error key_error(const std::string& cause) {
    return fail("Master key error: " + cause);
}

// A suffix that tells when and why the file was moved, e.g. ".wrong-size-20260101T120000Z".
std::string aside_suffix() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    if (::gmtime_r(&now, &utc) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(".wrong-size-") + stamp;
}

Result<std::string> create_master_key(const std::filesystem::path& folder) {
    auto key = secure_random_bytes(master_key_size);
    if (!key)
        return key_error(key.error());
    // Keep mode: should a key file have appeared meanwhile, it is not ours to replace.
    if (auto written = write_private_file(folder, master_key_file_name, *key, ExistingFile::keep);
        !written)
        return key_error(written.error());
    return key;
}

} // namespace

Result<std::string> load_or_create_master_key(const std::filesystem::path& folder) {
    auto content = read_private_file(folder, master_key_file_name);
    if (!content)
        return key_error(content.error());
    if (!content->has_value())
        return create_master_key(folder);
    if ((*content)->size() == master_key_size)
        return std::move(**content);

    if (auto moved = move_file_aside(folder, master_key_file_name, aside_suffix()); !moved)
        return key_error(moved.error());
    return create_master_key(folder);
}

} // namespace orvane
