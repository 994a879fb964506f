// docker_list, docker_get_container and docker_get_resource: one GET each, the reply handed on.

#include "packages/docker_requests.hpp"
#include "packages/one_request.hpp"
#include "packages/packages_commands.hpp"

namespace orvane {

boost::asio::awaitable<CommandResult> docker_list(SessionSlot session) {
    // The slot is moved on and nothing is read from the session here.
    co_return co_await answer_one_request(std::move(session), HttpMethod::get,
                                          container_list_params());
}

// The name is taken by value, so the coroutine's own frame holds it until container_params has
// built the parameters from it.
boost::asio::awaitable<CommandResult> docker_get_container(SessionSlot session, std::string name) {
    co_return co_await answer_one_request(std::move(session), HttpMethod::get,
                                          container_params(ContainerMethod::get, name));
}

// The parameters carry no container name, so the request is not tied to one container.
boost::asio::awaitable<CommandResult> docker_get_resource(SessionSlot session) {
    co_return co_await answer_one_request(std::move(session), HttpMethod::get,
                                          container_resource_params());
}

} // namespace orvane
