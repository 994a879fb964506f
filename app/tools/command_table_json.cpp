// Writes the program's command table as JSON: [{"name", "kind", "keys"}, ...] in table order.

#include "app/command_table.hpp"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

// Exits with 2 when the output path is missing or there are further arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: orvane_command_table <output file>\n";
        return 2;
    }
    // The ordered variant keeps keys as inserted, so each row reads name, kind, keys instead of
    // being sorted by key.
    nlohmann::ordered_json table = nlohmann::ordered_json::array();
    for (const auto& entry : orvane::command_table()) {
        nlohmann::ordered_json row;
        row["name"] = entry.name;
        row["kind"] = entry.kind == orvane::CommandKind::synchronous ? "sync" : "async";
        row["keys"] = nlohmann::ordered_json::array();
        for (auto key : entry.argument_keys())
            row["keys"].push_back(key);
        table.push_back(std::move(row));
    }
    std::ofstream out(argv[1]);
    out << table.dump(2) << '\n';
    // A file that could not be opened leaves the stream in a failed state, which ends the program
    // with 1.
    return out ? 0 : 1;
}
