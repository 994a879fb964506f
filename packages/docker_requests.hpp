#pragma once

// The parameters of the container requests, apart from sending them. All are GET requests.

#include "connection/dsm/form_encoding.hpp"

#include <string>

namespace orvane {

enum class ContainerMethod { get, start, stop };

DsmParams container_list_params();
// The container's name as a JSON string: DSM's own pages send it quoted, and the API reads it
// as JSON, so a name is never pasted in bare.
DsmParams container_params(ContainerMethod method, const std::string& name);
DsmParams container_resource_params();

} // namespace orvane
