/*
 * Gives each test its own running fake and an HTTP client to talk to it. A test first calls start,
 * then login, and hands the login reply to entry, which adds the session's sid and token and sends
 * the request through call. Replies come back as parsed JSON, so tests compare fields directly.
 */
#pragma once

#include "tests/fake_dsm/fake_dsm.hpp"
#include "tests/fake_dsm/tests/curl_client.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace orvane::fake_dsm::testing {

using Params = std::vector<std::pair<std::string, std::string>>;

class FakeDsmTest : public ::testing::Test {
  protected:
    // Must run before any request, since the helpers dereference dsm. The scenario argument
    // replaces whatever options.scenario held.
    void start(Scenario scenario = default_scenario(), StartOptions options = {}) {
        options.scenario = std::move(scenario);
        auto started = FakeDsm::start(std::move(options));
        ASSERT_TRUE(started.ok()) << started.error();
        dsm = std::move(*started);
    }

    // GET on a /webapi cgi with `params` in the query string.
    nlohmann::json call(const std::string& cgi, const Params& params,
                        const std::vector<std::string>& headers = {}) {
        // A failed transfer is recorded but does not stop the test; a body that is not JSON comes
        // back as a discarded value.
        auto result = client.get(dsm->http_url() + "/webapi/" + cgi + "?" + form(params), headers);
        EXPECT_EQ(result.code, CURLE_OK);
        return result.json();
    }

    nlohmann::json login(const std::string& account, const std::string& password,
                         Params extra = {}) {
        Params params{{"api", "SYNO.API.Auth"}, {"version", "7"},
                      {"method", "login"},      {"account", account},
                      {"passwd", password},     {"session", "Core"},
                      {"format", "sid"},        {"enable_syno_token", "yes"}};
        // Extra pairs are added after the fixed ones and do not replace them, so a repeated key is
        // sent twice.
        for (auto& pair : extra)
            params.push_back(std::move(pair));
        return call("auth.cgi", params);
    }

    // A request to entry.cgi in the session of a login reply.
    nlohmann::json entry(const nlohmann::json& login_reply, Params params) {
        // at throws when the reply has no data, as after a refused login, which ends the test
        // here.
        const auto& data = login_reply.at("data");
        params.emplace_back("_sid", data.at("sid").get<std::string>());
        std::vector<std::string> headers;
        if (data.contains("synotoken"))
            headers.push_back("X-SYNO-TOKEN: " + data.at("synotoken").get<std::string>());
        return call("entry.cgi", params, headers);
    }

    static Params dsm_info() {
        return {{"api", "SYNO.DSM.Info"}, {"version", "2"}, {"method", "getinfo"}};
    }
    static Params utilization() {
        return {{"api", "SYNO.Core.System.Utilization"}, {"version", "1"}, {"method", "get"}};
    }

    // Gives 0 when the reply carries no error code, but throws if the reply is not a JSON object,
    // such as a discarded one.
    static int error_code(const nlohmann::json& reply) {
        return reply.value("/error/code"_json_pointer, 0);
    }

    // Null until start succeeds. Declared before client, so it is destroyed after it and the
    // client's connections close first.
    std::unique_ptr<FakeDsm> dsm;
    CurlClient client;
};

} // namespace orvane::fake_dsm::testing
