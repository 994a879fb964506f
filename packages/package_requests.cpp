/*
 * Builds the parameters of the catalogue, start, stop and uninstall requests as plain texts, and
 * holds the list of extra members asked for with the installed packages.
 */
#include "packages/package_requests.hpp"

namespace orvane {

const char* const installed_package_details =
    R"(["description","status","startable","install_type","ctl_uninstall","installed_info"])";

DsmParams catalogue_params() {
    return {{"api", "SYNO.Core.Package.Server"},
            {"version", "2"},
            {"method", "list"},
            {"blforcereload", "false"}};
}

// Whatever is not start is sent as "stop", so a further PackageControl value needs its own case
// here.
DsmParams package_control_params(PackageControl control, const std::string& id) {
    return {{"api", "SYNO.Core.Package.Control"},
            {"version", "1"},
            {"method", control == PackageControl::start ? "start" : "stop"},
            {"id", id}};
}

DsmParams package_uninstall_params(const std::string& id) {
    return {{"api", "SYNO.Core.Package.Uninstallation"},
            {"version", "1"},
            {"method", "uninstall"},
            {"id", id}};
}

} // namespace orvane
