// The store's file as it may be found on disk: damaged, truncated or written by hand. Reading
// it answers an entry or an error. (Saving is left out: its flush to disk costs more than the
// reading by far.)
#include "connection/store/secure_store.hpp"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvane-fuzz-XXXXXX");
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern) / "store";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orvane::SecureStore store(folder());
    // The first call makes the folder and the master key, which stay for the whole run.
    (void)store.load("fuzz", "entry");
    {
        std::ofstream file(folder() / "fuzz.enc", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    (void)store.load("fuzz", "entry");
    (void)store.load("fuzz", "nas_connections");
    return 0;
}
