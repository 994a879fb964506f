#pragma once

// The packages the fake NAS has installed and the catalogue it offers. The installed list is a
// live section: installs, uninstalls, starts and stops change what later requests see.

#include "tests/fake_dsm/dsm_state.hpp"

#include <nlohmann/json.hpp>
#include <string>

namespace orvane::fake_dsm {

// The scenario's "packages" list, else the built-in three; changeable.
nlohmann::json& installed_packages(DsmState& state);
// The scenario's "catalogue" list, else the built-in one.
nlohmann::json catalogue_packages(const DsmState& state);

// The entry whose `id` (else `name`) is `id`; null when there is none.
nlohmann::json* find_package(nlohmann::json& list, const std::string& id);
const nlohmann::json* find_package(const nlohmann::json& list, const std::string& id);

bool is_running(const nlohmann::json& package);
void set_running(nlohmann::json& package, bool running);

// The installed-list record of a catalogue entry just installed on `volume`; running.
nlohmann::json installed_record(const nlohmann::json& catalogue_entry, const std::string& volume);

// The volume paths of the NAS ("/volume1"...), from the scenario's storage or the built-in one.
bool has_volume(const DsmState& state, const std::string& volume_path);

// Whether the NAS's container service runs: DSM 7.2 calls the package ContainerManager, older
// systems Docker; the container APIs answer only while one of them is installed and running.
bool container_service_running(DsmState& state);

} // namespace orvane::fake_dsm
