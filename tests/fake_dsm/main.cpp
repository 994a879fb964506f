// fake_dsm_server: the fake NAS as a process. Prints one JSON line with its ports and runs
// until it is killed; steered through the control endpoints under /__fake/.

#include "tests/fake_dsm/fake_dsm.hpp"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace orvane::fake_dsm;

constexpr const char* usage =
    "usage: fake_dsm_server [--scenario FILE] [--bind ADDR] [--http-port N] [--https-port N]\n"
    "                       [--no-http-port N] [--only http|https] [--plain-web]\n"
    "                       [--cert PEM --key PEM]\n";

orvane::Result<std::string> read_file(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        return orvane::fail("cannot read " + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Ends the process with status 2 on a number outside 0 to 65535, so callers get no error to
// handle. The check comes before the cast, which would turn 65536 into 0.
std::uint16_t port_value(const std::string& text) {
    int value = std::atoi(text.c_str());
    if (value < 0 || value > 65535) {
        std::cerr << "fake_dsm_server: bad port " << text << "\n";
        std::exit(2);
    }
    return static_cast<std::uint16_t>(value);
}

// Reads the flags from left to right, so a repeated flag takes its last value. Errors come back as
// a result for main to print, except a bad port or a missing value, which end the process here.
orvane::Result<StartOptions> parse_arguments(int argc, char** argv) {
    StartOptions options;
    std::string cert_path, key_path;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // Moves i on to the flag's value, so the loop does not read that value as a flag itself.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << usage;
                std::exit(2);
            }
            return argv[++i];
        };
        if (flag == "--scenario") {
            auto scenario = load_scenario_file(next());
            if (!scenario)
                return std::move(scenario).take_error();
            options.scenario = std::move(*scenario);
        } else if (flag == "--bind") {
            options.bind_address = next();
        } else if (flag == "--http-port") {
            options.http_port = port_value(next());
        } else if (flag == "--https-port") {
            options.https_port = port_value(next());
        } else if (flag == "--no-http-port") {
            options.no_http_port = port_value(next());
        } else if (flag == "--only") {
            auto which = next();
            if (which != "http" && which != "https")
                return orvane::fail("--only takes http or https");
            options.protocols = which == "http" ? Protocols::http_only : Protocols::https_only;
        } else if (flag == "--plain-web") {
            options.personality = Personality::plain_web;
        } else if (flag == "--cert") {
            cert_path = next();
        } else if (flag == "--key") {
            key_path = next();
        } else {
            return orvane::fail(std::string(usage));
        }
    }
    // Checked after the loop because the two flags may come in either order.
    if (cert_path.empty() != key_path.empty())
        return orvane::fail("--cert and --key go together");
    if (!cert_path.empty()) {
        auto cert = read_file(cert_path);
        auto key = read_file(key_path);
        if (!cert || !key)
            return orvane::fail(!cert ? cert.error() : key.error());
        options.certificate = Certificate{*cert, *key};
    }
    return options;
}

} // namespace

// Status 2 means bad arguments and 1 a server that did not start; 0 follows a SIGINT or SIGTERM.
int main(int argc, char** argv) {
    auto options = parse_arguments(argc, argv);
    if (!options) {
        std::cerr << "fake_dsm_server: " << options.error() << "\n";
        return 2;
    }
    // Both signals are blocked before the server starts. Otherwise one arriving in a thread that
    // does not block it would end the process by default action, and sigwait would not get to
    // return it.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // the server threads inherit the mask
    auto dsm = FakeDsm::start(std::move(*options));
    if (!dsm) {
        std::cerr << "fake_dsm_server: " << dsm.error() << "\n";
        return 1;
    }
    // Taken from the running server rather than from the options, so the line shows what the
    // server itself reports.
    auto ports = (*dsm)->ports();
    nlohmann::json line{{"http", ports.http},
                        {"https", ports.https},
                        {"no_http", ports.no_http},
                        {"bind", (*dsm)->bind_address()},
                        {"fingerprint", (*dsm)->certificate_fingerprint()}};
    // endl flushes: a parent reading through a pipe could otherwise wait for the line as long as
    // the process goes on running.
    std::cout << line.dump() << std::endl;
    int received = 0;
    // Holds main here so that dsm stays alive while the server works; returning destroys it.
    sigwait(&signals, &received);
    return 0;
}
