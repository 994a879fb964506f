#pragma once

// A fake NAS on loopback and the I/O context that a test's requests run on.

#include "connection/dsm/dsm_request.hpp"
#include "tests/fake_dsm/fake_dsm.hpp"
#include "tests/support/run_task.hpp"

#include <boost/asio/io_context.hpp>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace orvane::testing {

enum class Scheme { http, https };

inline void PrintTo(Scheme scheme, std::ostream* out) {
    *out << (scheme == Scheme::https ? "https" : "http");
}

inline std::string scheme_name(const ::testing::TestParamInfo<Scheme>& info) {
    return info.param == Scheme::https ? "https" : "http";
}

// The context is declared first so that it outlives every session a test makes.
class FakeNasTest {
  protected:
    void start_fake(fake_dsm::StartOptions options = {}) {
        auto started = fake_dsm::FakeDsm::start(std::move(options));
        ASSERT_TRUE(started) << started.error();
        dsm = std::move(started).value();
    }

    std::uint16_t port_for(Scheme scheme) const {
        return scheme == Scheme::https ? dsm->ports().https : dsm->ports().http;
    }

    NasSession session_for(Scheme scheme,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        return new_session("127.0.0.1", port_for(scheme), scheme == Scheme::https,
                           session_client_options(timeout, dsm->certificate_fingerprint()));
    }

    boost::asio::io_context io;
    std::unique_ptr<fake_dsm::FakeDsm> dsm;
};

} // namespace orvane::testing
