#pragma once

// The parameters of the package requests, apart from sending them.

#include "connection/dsm/form_encoding.hpp"

#include <string>

namespace orvane {

enum class PackageControl { start, stop };

// What the package screen reads under `additional` of an installed package, as the JSON list
// the installed list's `additional` parameter takes.
extern const char* const installed_package_details;

DsmParams catalogue_params();
// The package id travels as it is, not as a JSON string: DSM reads this API's `id` plain.
DsmParams package_control_params(PackageControl control, const std::string& id);
DsmParams package_uninstall_params(const std::string& id);

} // namespace orvane
