// SYNO.Docker.Container (list, get, start, stop, restart) and SYNO.Docker.Container.Resource
// (get): the containers of the NAS. They answer only while the container package runs
// (ContainerManager on DSM 7.2, Docker before); otherwise, as for any API the NAS does not
// serve, with 102. A container's `name` travels as a JSON string, as DSM's own pages send it;
// anything else is refused with 120.
//
// A scenario's "containers" list replaces the built-in four. Each entry is served as it stands
// (`name` or Docker's `Names`, `image`, `status` or `state` or `State`, `id`...), except the
// members beginning with "_", which steer the fake: "_cpu" (percent) and "_memory" (bytes) are
// the centre of the figures the resource API gives while the container runs, swinging with the
// fake's clock; "_ports", "_volumes", "_env", "_restart" and "_network" fill in the details.
// A running container's `up_time` counts from the fake's clock.

#include "tests/fake_dsm/api_table.hpp"
#include "tests/fake_dsm/dsm_reply.hpp"
#include "tests/fake_dsm/dsm_state.hpp"
#include "tests/fake_dsm/json_members.hpp"
#include "tests/fake_dsm/package_store.hpp"

#include <cmath>
#include <ctime>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

json container(const std::string& name, const std::string& image, const std::string& status,
               std::int64_t up_time, double cpu, double memory) {
    return {{"name", name},       {"image", image}, {"status", status},
            {"up_time", up_time}, {"_cpu", cpu},    {"_memory", memory}};
}

json default_containers() {
    auto web = container("web", "nginx:1.25-alpine", "running", 90'061, 1.8, 25'165'824);
    web["_ports"] = {{{"container_port", 80}, {"host_port", 8080}, {"type", "tcp"}}};
    // Docker's own spelling: no `name`, the name in `Names` with a leading "/".
    json db{{"Names", {"/db"}}, {"Image", "postgres:16"}, {"State", "running"}, {"up_time", 3'700},
            {"_cpu", 4.2},      {"_memory", 325'058'560}};
    db["_env"] = {"POSTGRES_USER=app", "POSTGRES_PASSWORD=fake-db-secret"};
    // A container that a project recreation left with a hash prefix.
    auto cache = container("a1b2c3d4e5f6_cache", "redis:7", "exited", 0, 0.6, 8'388'608);
    auto runner = container("backup-runner", "alpine:3.19", "exited", 0, 0.2, 1'048'576);
    return json::array({web, db, cache, runner});
}

json& containers(DsmState& state) {
    json& list = state.live_section("containers");
    if (!list.is_array())
        list = default_containers();
    return list;
}

std::string name_of(const json& entry) {
    auto name = text_member(entry, "name");
    if (!name.empty())
        return name;
    auto names = entry.is_object() ? entry.find("Names") : entry.end();
    if (names != entry.end() && names->is_array() && !names->empty() && names->at(0).is_string()) {
        auto first = names->at(0).get<std::string>();
        return first.starts_with('/') ? first.substr(1) : first;
    }
    return {};
}

const char* status_key(const json& entry) {
    for (const char* key : {"status", "state", "State"})
        if (entry.contains(key))
            return key;
    return "status";
}

bool is_running(const json& entry) {
    return text_member(entry, status_key(entry)) == "running";
}

// The fake clock's start of a running container, fixed at its first use.
std::int64_t started_at(json& entry, std::int64_t now) {
    if (!entry.contains("_started_at"))
        entry["_started_at"] = now - static_cast<std::int64_t>(number_member(entry, "up_time", 0));
    return entry["_started_at"].get<std::int64_t>();
}

json served(json& entry, std::int64_t now) {
    json out = without_fake_members(entry);
    out["up_time"] = is_running(entry) ? now - started_at(entry, now) : 0;
    return out;
}

std::string container_id(const json& entry) {
    auto id = text_member(entry, "id");
    if (!id.empty())
        return id;
    // A stable 64-digit hex id made from the name.
    auto hash = std::hash<std::string>{}(name_of(entry));
    char text[17];
    std::snprintf(text, sizeof text, "%016zx", hash);
    return std::string(text) + std::string(text) + std::string(text) + std::string(text);
}

std::string iso_time(std::int64_t unix_time) {
    std::time_t time = static_cast<std::time_t>(unix_time);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

json details(json& entry, std::int64_t now) {
    auto name = name_of(entry);
    auto id = container_id(entry);
    auto image = text_member(entry, "image", text_member(entry, "Image"));
    bool running = is_running(entry);
    auto restart = text_member(entry, "_restart", "unless-stopped");
    auto network = text_member(entry, "_network", "bridge");
    json env = entry.contains("_env") ? entry["_env"] : json::array();
    env.push_back("PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin");
    json ports = entry.contains("_ports") ? entry["_ports"] : json::array();
    json volumes = entry.contains("_volumes") ? entry["_volumes"] : json::array();
    json state{{"Status", running ? "running" : "exited"},
               {"Running", running},
               {"ExitCode", 0},
               {"StartedAt", running ? iso_time(started_at(entry, now)) : ""},
               {"Pid", running ? 4000 + static_cast<int>(name.size()) : 0}};
    return {{"details",
             {{"Id", id},
              {"Name", "/" + name},
              {"Created", iso_time(now - 30 * 86'400)},
              {"Image", "sha256:" + id},
              {"Config", {{"Image", image}, {"Hostname", id.substr(0, 12)}, {"Env", env}}},
              {"State", state},
              {"HostConfig", {{"RestartPolicy", {{"Name", restart}}}, {"NetworkMode", network}}},
              {"NetworkSettings", {{"Networks", {{network, {{"IPAddress", "172.17.0.2"}}}}}}}}},
            {"profile",
             {{"name", name},
              {"image", image},
              {"port_bindings", ports},
              {"volume_bindings", volumes},
              {"env_variables", json::array()},
              {"enable_restart_policy", restart != "no"},
              {"network", {{{"name", network}}}}}}};
}

// The container the request's `name` (a JSON string) names; none (with the reply to give)
// otherwise.
json* named_container(ApiCall& call, json& refusal) {
    if (!call.params.contains("name")) {
        refusal = dsm_failure(dsm_error::missing_argument);
        return nullptr;
    }
    auto name = call.json_text("name");
    if (name)
        for (auto& entry : containers(call.state))
            if (name_of(entry) == *name)
                return &entry;
    refusal = dsm_failure(dsm_error::invalid_parameter);
    return nullptr;
}

void set_running(json& entry, bool running, std::int64_t now) {
    entry[status_key(entry)] = running ? "running" : "exited";
    if (running)
        entry["_started_at"] = now;
    else
        entry.erase("_started_at");
}

json container_api(ApiCall& call) {
    if (!container_service_running(call.state))
        return dsm_failure(dsm_error::no_such_api);
    auto now = call.state.unix_now();
    if (call.method == "list") {
        json list = json::array();
        for (auto& entry : containers(call.state))
            list.push_back(served(entry, now));
        auto total = list.size();
        return dsm_success({{"containers", std::move(list)}, {"total", total}});
    }
    if (call.method != "get" && call.method != "start" && call.method != "stop" &&
        call.method != "restart")
        return dsm_failure(dsm_error::no_such_method);
    json refusal;
    json* entry = named_container(call, refusal);
    if (!entry)
        return refusal;
    if (call.method == "get")
        return dsm_success(details(*entry, now));
    set_running(*entry, call.method != "stop", now);
    return dsm_success({{"name", name_of(*entry)}});
}

// Figures that swing around the container's centre with the fake's clock, so that two reads a
// few seconds apart differ.
json resource_api(ApiCall& call) {
    if (!container_service_running(call.state))
        return dsm_failure(dsm_error::no_such_api);
    if (call.method != "get")
        return dsm_failure(dsm_error::no_such_method);
    auto now = static_cast<double>(call.state.unix_now());
    constexpr double total_memory = 8.0 * 1024 * 1024 * 1024;
    json resources = json::array();
    int index = 0;
    for (auto& entry : containers(call.state)) {
        ++index;
        if (!is_running(entry))
            continue;
        double swing = std::sin(now / 4.0 + index);
        double cpu = std::round(number_member(entry, "_cpu", 1.0) * (1 + 0.4 * swing) * 100) / 100;
        double memory =
            std::round(number_member(entry, "_memory", 67'108'864) * (1 + 0.05 * swing));
        resources.push_back({{"name", name_of(entry)},
                             {"cpu", cpu},
                             {"memory", static_cast<std::int64_t>(memory)},
                             {"memoryPercent", std::round(memory / total_memory * 1000) / 10}});
    }
    return dsm_success({{"resources", std::move(resources)}});
}

} // namespace

void register_docker_api(ApiTable& table, const Scenario&) {
    table.add({.name = "SYNO.Docker.Container",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = container_api});
    table.add({.name = "SYNO.Docker.Container.Resource",
               .path = "entry.cgi",
               .min_version = 1,
               .max_version = 1,
               .access = Access::admin,
               .handler = resource_api});
}

} // namespace orvane::fake_dsm
