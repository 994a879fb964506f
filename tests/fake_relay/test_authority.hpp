#pragma once

// A certificate authority made for one test run, and a server certificate it issued for
// loopback, so that a client can verify the fake relay as it verifies the real one.

#include "core/base/result.hpp"

#include <string>

namespace orvane::fake_relay {

struct TestAuthority {
    std::string ca_certificate_pem;
    std::string server_certificate_pem; // for 127.0.0.1 and localhost
    std::string server_key_pem;
};

Result<TestAuthority> make_test_authority();

} // namespace orvane::fake_relay
