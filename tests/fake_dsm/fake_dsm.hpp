#pragma once

// A stand-in for a NAS's DSM Web API, for tests: HTTP and HTTPS listeners on loopback ports
// chosen by the operating system, a third port that speaks no HTTP at all, DSM envelope
// replies, sessions, two-step logins, a request log and fault switches.
//
// In-process use from a test:
//
//     auto dsm = orvane::fake_dsm::FakeDsm::start({}).value();    // default scenario
//     std::string base = dsm->http_url();                           // "http://127.0.0.1:41234"
//     ... send requests ...
//     auto log = dsm->requests();                                   // what arrived
//     dsm->add_fault({.path = "/webapi/entry.cgi", .action = FaultAction::stall});
//
// The same server runs as the executable fake_dsm_server, whose control endpoints offer the
// same operations over HTTP (see control_api.hpp).
//
// Every method may be called from any thread while the server runs on its own threads.

#include "core/base/result.hpp"
#include "tests/fake_dsm/fault.hpp"
#include "tests/fake_dsm/request_log.hpp"
#include "tests/fake_dsm/scenario.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::fake_dsm {

enum class Protocols { http_and_https, http_only, https_only };

// nas: the DSM endpoints; plain_web: an ordinary web server that is no NAS (every page a small
// HTML document, /webapi/... 404), for discovery tests.
enum class Personality { nas, plain_web };

struct Certificate {
    std::string certificate_pem{};
    std::string private_key_pem{};
};

// A self-signed certificate for `common_name`, valid for the address `ip_address` too.
Result<Certificate> generate_self_signed_certificate(const std::string& common_name,
                                                     const std::string& ip_address);
// "AB:CD:..." of the DER form, as `openssl x509 -fingerprint -sha256` writes it.
Result<std::string> certificate_sha256_fingerprint(const std::string& certificate_pem);

// The code an account's authenticator shows at `unix_time` (RFC 6238: SHA-1, 30 s, 6 digits).
Result<std::string> totp_code(const std::string& base32_secret, std::int64_t unix_time);

struct StartOptions {
    Scenario scenario = default_scenario();
    std::string bind_address = "127.0.0.1";
    Protocols protocols = Protocols::http_and_https;
    Personality personality = Personality::nas;
    std::uint16_t http_port = 0; // 0: chosen by the operating system
    std::uint16_t https_port = 0;
    std::uint16_t no_http_port = 0;
    std::optional<Certificate> certificate{}; // generated at start when absent
};

struct Ports {
    std::uint16_t http = 0; // 0 when that listener is off
    std::uint16_t https = 0;
    std::uint16_t no_http = 0; // accepts, sends bytes that are no HTTP, closes
};

class FakeDsm {
  public:
    // Binds and starts serving; fails with a text when a port cannot be bound or the
    // certificate is unusable.
    static Result<std::unique_ptr<FakeDsm>> start(StartOptions options);
    ~FakeDsm(); // stops and joins the server threads

    FakeDsm(const FakeDsm&) = delete;
    FakeDsm& operator=(const FakeDsm&) = delete;

    Ports ports() const;
    std::string bind_address() const;
    std::string http_url() const;  // "http://127.0.0.1:PORT"
    std::string https_url() const; // "https://127.0.0.1:PORT"
    const Certificate& certificate() const;
    std::string certificate_fingerprint() const;

    std::vector<LoggedRequest> requests() const; // control endpoints are not logged
    void clear_requests();

    void add_fault(Fault fault); // the first matching switch in order of adding strikes
    void clear_faults();
    std::vector<Fault> faults() const;

    // Replaces the scenario; every session, failed-login count, handed-out device token and
    // change that requests made is forgotten. The scenario's own faults are added.
    void replace_scenario(Scenario scenario);
    Scenario scenario() const;

    // Moves the fake's clock forward (session idle time, auto-block, TOTP codes).
    void advance_clock(std::chrono::seconds by);
    // The code that the account's two-step login accepts now (its fixed code, or the TOTP code
    // at the fake's clock); none for an unknown account or one without two-step login.
    std::optional<std::string> current_otp_code(const std::string& account) const;
    // The number of sessions alive now.
    std::size_t session_count() const;

    // Bytes of generated files written to clients so far, and the sends of them under way.
    std::uint64_t generated_bytes_sent() const;
    std::size_t generated_sends_open() const;

    class Impl;

  private:
    explicit FakeDsm(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvane::fake_dsm
