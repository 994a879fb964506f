#pragma once

// The loopback world of a QuickConnect test: a test authority whose CA file the relay clients
// trust, fake relays, fake NAS devices with known serverIDs, and ports where nothing listens.

#include "tests/fake_dsm/fake_dsm.hpp"
#include "tests/fake_relay/fake_relay.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace orvane::testing {

// Made once per test program: issuing certificates is the slow part of starting a relay.
inline const fake_relay::TestAuthority& test_authority() {
    static const fake_relay::TestAuthority authority = [] {
        auto made = fake_relay::make_test_authority();
        if (!made) {
            ADD_FAILURE() << made.error();
            return fake_relay::TestAuthority{};
        }
        return std::move(made).value();
    }();
    return authority;
}

// The authority's CA certificate as a PEM file, as the CA bundle setting names one.
inline std::string test_ca_bundle_file() {
    static const std::string path = [] {
        auto folder = std::filesystem::temp_directory_path() /
                      ("orvane-relay-ca-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto file = folder / "relay-ca.pem";
        std::ofstream(file) << test_authority().ca_certificate_pem;
        return file.string();
    }();
    return path;
}

inline std::unique_ptr<fake_relay::FakeRelay> start_relay(fake_relay::RelayScenario scenario = {}) {
    auto started = fake_relay::FakeRelay::start(test_authority(), std::move(scenario));
    if (!started) {
        ADD_FAILURE() << started.error();
        return nullptr;
    }
    return std::move(started).value();
}

inline std::unique_ptr<fake_dsm::FakeDsm> start_nas(const std::string& server_id) {
    fake_dsm::StartOptions options;
    options.scenario.dsm.server_id = server_id;
    auto started = fake_dsm::FakeDsm::start(std::move(options));
    if (!started) {
        ADD_FAILURE() << started.error();
        return nullptr;
    }
    return std::move(started).value();
}

// A loopback port that was just free; connecting to it is refused at once.
inline std::uint16_t closed_port() {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

// The two-object answer of the service for server information `info`.
inline nlohmann::json server_info_answer(nlohmann::json info) {
    return nlohmann::json::array({info, info});
}

} // namespace orvane::testing
