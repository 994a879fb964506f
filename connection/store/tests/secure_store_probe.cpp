// Drives a store in a given folder from the command line, so that a second implementation of
// the file format can check what it writes and write what it must read.
//   secure_store_probe FOLDER save USER KEY TEXT
//   secure_store_probe FOLDER load USER KEY      (prints the text; exit 3 when absent)

#include "connection/store/secure_store.hpp"

#include <iostream>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: secure_store_probe FOLDER save|load USER KEY [TEXT]\n";
        return 2;
    }
    orvane::SecureStore store(argv[1]);
    const std::string_view action = argv[2];
    if (action == "save" && argc == 6) {
        auto saved = store.save(argv[3], argv[4], argv[5]);
        if (!saved) {
            std::cerr << saved.error() << '\n';
            return 1;
        }
        return 0;
    }
    if (action == "load" && argc == 5) {
        auto loaded = store.load(argv[3], argv[4]);
        if (!loaded) {
            std::cerr << loaded.error() << '\n';
            return 1;
        }
        if (!loaded->has_value())
            return 3;
        std::cout << **loaded;
        return 0;
    }
    std::cerr << "unknown action\n";
    return 2;
}
