/*
 * Ties each command name to its function at compile time, together with the names of the arguments
 * that follow the slots. Those names stand in the order of the function's parameters.
 */
#pragma once

#include "core/commands/command_entry.hpp"
#include "packages/packages_commands.hpp"

#include <array>

namespace orvane {

// The array takes its size from its entries, so a new command needs just a line here and a
// declaration in packages_commands.hpp.
inline constexpr std::array packages_commands{
    async_command<&package_uninstall>("package_uninstall", {"id"}),
    async_command<&package_start>("package_start", {"id"}),
    async_command<&package_stop>("package_stop", {"id"}),
    async_command<&package_list_installed>("package_list_installed"),
    async_command<&package_list_server>("package_list_server"),
    async_command<&package_install>("package_install", {"id", "url", "volume", "size", "checksum"}),
    async_command<&docker_list>("docker_list"),
    async_command<&docker_get_container>("docker_get_container", {"name"}),
    async_command<&docker_start>("docker_start", {"name"}),
    async_command<&docker_stop>("docker_stop", {"name"}),
    async_command<&docker_restart>("docker_restart", {"name"}),
    async_command<&docker_get_resource>("docker_get_resource"),
};

} // namespace orvane
