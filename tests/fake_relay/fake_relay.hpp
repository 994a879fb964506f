#pragma once

// A stand-in for the QuickConnect relay service, for tests: HTTPS on a loopback port chosen by
// the operating system, with a certificate from a test authority. POST /Serv.php answers from
// the scenario by the command of the request's first object ("get_server_info" or
// "request_tunnel"); every request is logged.
//
//     auto authority = orvane::fake_relay::make_test_authority().value();
//     auto relay = orvane::fake_relay::FakeRelay::start(authority, scenario).value();
//     options.global_host = relay->host();                 // "127.0.0.1:41234"
//
// A test runs one relay per host it needs (global, regional, control). Every method may be
// called from any thread while the relay serves on its own thread.

#include "core/base/result.hpp"
#include "tests/fake_relay/test_authority.hpp"

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace orvane::fake_relay {

enum class ReplyAction {
    json,          // `body` as JSON with `status`
    not_json,      // status 200 with an HTML page
    close_at_once, // close the connection without answering
};

struct RelayReply {
    nlohmann::json body = nlohmann::json::array();
    ReplyAction action = ReplyAction::json;
    unsigned status = 200;
    std::chrono::milliseconds delay{0}; // waited before the action
};

struct RelayScenario {
    RelayReply server_info{};
    RelayReply tunnel{};
};

struct RelayRequest {
    std::string method;
    std::string target;
    std::string content_type;
    std::string body;
};

class FakeRelay {
  public:
    static Result<std::unique_ptr<FakeRelay>> start(const TestAuthority& authority,
                                                    RelayScenario scenario);
    ~FakeRelay(); // stops and joins the server thread

    FakeRelay(const FakeRelay&) = delete;
    FakeRelay& operator=(const FakeRelay&) = delete;

    std::string host() const; // "127.0.0.1:PORT"
    void replace_scenario(RelayScenario scenario);
    std::vector<RelayRequest> requests() const;

    class Impl;

  private:
    explicit FakeRelay(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace orvane::fake_relay
