#pragma once

// A fake NAS on loopback with an account's session installed in a fresh AppState, and a way
// to run one command to its end.

#include "connection/dsm_auth.hpp"
#include "core/app_state.hpp"
#include "core/command_result.hpp"
#include "tests/fake_dsm/fake_dsm.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <exception>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace orvane::testing {

class LoggedInNas : public ::testing::Test {
  protected:
    void start_fake(fake_dsm::Scenario scenario = fake_dsm::default_scenario()) {
        fake_dsm::StartOptions options;
        options.scenario = std::move(scenario);
        options.protocols = fake_dsm::Protocols::http_only;
        auto started = fake_dsm::FakeDsm::start(std::move(options));
        ASSERT_TRUE(started) << started.error();
        dsm = std::move(started).value();
    }

    // Logs `account` in on a session whose requests give up after `timeout`, installs it and
    // forgets the login's requests, so the log holds only what the test's command sent.
    void log_in(const std::string& account, const std::string& password,
                std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        auto session =
            new_session("127.0.0.1", dsm->ports().http, false, session_client_options(timeout));
        LoginCredentials credentials{account, password, std::nullopt, std::nullopt};
        auto exchange = run(login_core(session, credentials));
        ASSERT_TRUE(exchange.result) << exchange.result.error();
        ASSERT_TRUE(session.sid.has_value());
        run(install(state, std::move(session)));
        dsm->clear_requests();
    }

    CommandResult run(boost::asio::awaitable<CommandResult> task) {
        return run_value(std::move(task));
    }
    DsmExchange run(boost::asio::awaitable<DsmExchange> task) { return run_value(std::move(task)); }
    void run(boost::asio::awaitable<void> task) {
        std::exception_ptr failure;
        boost::asio::co_spawn(io, std::move(task), [&](std::exception_ptr e) { failure = e; });
        io.restart();
        io.run();
        if (failure)
            std::rethrow_exception(failure);
    }

    template <class T> T run_value(boost::asio::awaitable<T> task) {
        std::optional<T> out;
        run([](boost::asio::awaitable<T> inner,
               std::optional<T>* into) -> boost::asio::awaitable<void> {
            into->emplace(co_await std::move(inner));
        }(std::move(task), &out));
        return std::move(*out);
    }

    static boost::asio::awaitable<void> install(AppState state, NasSession session) {
        auto slot = co_await state.session->lock();
        *slot = std::move(session);
    }

    // The I/O context is declared before the state, so it outlives the session's client.
    boost::asio::io_context io;
    AppState state = make_app_state(new_proxy_target_slot());
    std::unique_ptr<fake_dsm::FakeDsm> dsm;
};

} // namespace orvane::testing
