/*
 * Builds the parameters of the container requests as plain values, without a session, so that the
 * commands which read containers and those which control them share one form of each request.
 */
#include "packages/docker_requests.hpp"

#include "packages/one_request.hpp"

namespace orvane {

namespace {

// The text goes to DSM as the method, so a new ContainerMethod needs its own case: without one it
// would be sent as get.
const char* method_name(ContainerMethod method) {
    switch (method) {
    case ContainerMethod::get:
        return "get";
    case ContainerMethod::start:
        return "start";
    case ContainerMethod::stop:
        return "stop";
    }
    return "get";
}

} // namespace

DsmParams container_list_params() {
    return {{"api", "SYNO.Docker.Container"},
            {"version", "1"},
            {"method", "list"},
            {"limit", "-1"},
            {"offset", "0"},
            {"type", "all"}};
}

DsmParams container_params(ContainerMethod method, const std::string& name) {
    return {{"api", "SYNO.Docker.Container"},
            {"version", "1"},
            {"method", method_name(method)},
            {"name", json_text(name)}};
}

DsmParams container_resource_params() {
    return {{"api", "SYNO.Docker.Container.Resource"}, {"version", "1"}, {"method", "get"}};
}

} // namespace orvane
