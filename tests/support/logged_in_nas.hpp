#pragma once

// The fixture of every module's NAS tests: a fake NAS on loopback, an account's session in the
// session slot, and a way to run one command to its end.
//
//   class UserListTest : public testing::LoggedInNas {};
//   TEST_F(UserListTest, ListsTheAccounts) {
//       start_fake();
//       log_in("admin", "admin-pass");
//       auto result = run(user_list(session));
//       ...dsm->requests() holds what the command sent, and nothing of the login.
//   }

#include "connection/login/dsm_login.hpp"
#include "core/commands/command_result.hpp"
#include "tests/support/fake_nas.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace orvane::testing {

class LoggedInNas : public ::testing::Test, protected FakeNasTest {
  protected:
    // Over plain HTTP unless a test starts the fake otherwise.
    void start_fake(fake_dsm::Scenario scenario = fake_dsm::default_scenario()) {
        fake_dsm::StartOptions options;
        options.scenario = std::move(scenario);
        options.protocols = fake_dsm::Protocols::http_only;
        FakeNasTest::start_fake(std::move(options));
    }

    // Logs `account` in on a session whose requests give up after `timeout`, installs it and
    // forgets the login's requests, so the log holds only what the test's command sent.
    void log_in(const std::string& account, const std::string& password,
                std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        auto logged_in = session_for(Scheme::http, timeout);
        LoginCredentials credentials{account, password, std::nullopt, std::nullopt};
        auto exchange = run_task(io, login_core(logged_in, credentials));
        ASSERT_TRUE(exchange.result) << exchange.result.error();
        ASSERT_TRUE(logged_in.sid.has_value());
        hold_value(io, session, std::optional<NasSession>(std::move(logged_in)));
        dsm->clear_requests();
    }

    template <class T> T run(boost::asio::awaitable<T> task) {
        return run_task(io, std::move(task));
    }

    SessionSlot session = make_slot<std::optional<NasSession>>();
    ProxyTargetSlot proxy_target = make_slot<std::optional<ProxyTarget>>();
};

} // namespace orvane::testing
