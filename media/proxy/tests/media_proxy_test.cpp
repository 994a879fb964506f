#include "connection/dsm/proxy_target.hpp"
#include "media/proxy/media_proxy.hpp"
#include "media/proxy/proxy_routes.hpp"
#include "tests/support/loopback_get.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using namespace orvane;
using orvane::testing_support::loopback_request;

struct Decision {
    http::verb method;
    const char* target;
    TargetPresence presence;
    http::status status;
    const char* body;
};

void PrintTo(const Decision& value, std::ostream* out) {
    *out << http::to_string(value.method) << ' ' << value.target;
}

class ProxyDecision : public testing::TestWithParam<Decision> {};

TEST_P(ProxyDecision, AnswersByRouteMethodAndTarget) {
    const auto& row = GetParam();
    auto answer = decide(row.method, route_of(row.target), row.presence);
    EXPECT_EQ(answer.status, row.status) << row.target;
    EXPECT_EQ(answer.body, row.body) << row.target;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProxyDecision,
    testing::Values(
        Decision{http::verb::get, "/stream?path=%2Fv%2Fa.mkv", TargetPresence::absent,
                 http::status::service_unavailable, "Not connected"},
        Decision{http::verb::get, "/thumb?path=%2Fa.jpg&size=small", TargetPresence::absent,
                 http::status::service_unavailable, "Not connected"},
        Decision{http::verb::get, "/stream", TargetPresence::present, http::status::not_implemented,
                 "Not available in this version"},
        Decision{http::verb::get, "/thumb?path=x", TargetPresence::present,
                 http::status::not_implemented, "Not available in this version"},
        Decision{http::verb::post, "/stream?path=x", TargetPresence::absent,
                 http::status::method_not_allowed, ""},
        Decision{http::verb::get, "/streams", TargetPresence::present, http::status::not_found, ""},
        Decision{http::verb::get, "/", TargetPresence::present, http::status::not_found, ""},
        Decision{http::verb::get, "/Stream", TargetPresence::present, http::status::not_found,
                 ""}));

class RunningProxy : public testing::Test {
  protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        asio::co_spawn(pool, start_media_proxy(target, port), asio::use_future).get();
        start_line = testing::internal::GetCapturedStdout();
        bound = read_port();
    }

    std::uint16_t read_port() {
        return asio::co_spawn(
                   pool,
                   [this]() -> asio::awaitable<std::uint16_t> { co_return *co_await port->lock(); },
                   asio::use_future)
            .get();
    }

    void set_target(ProxyTarget value) {
        asio::co_spawn(
            pool, [this, value]() -> asio::awaitable<void> { *co_await target->lock() = value; },
            asio::use_future)
            .get();
    }

    asio::thread_pool pool{2};
    ProxyTargetSlot target = make_slot<std::optional<ProxyTarget>>();
    Slot<std::uint16_t> port = make_slot<std::uint16_t>(0);
    std::string start_line;
    std::uint16_t bound = 0;
};

TEST_F(RunningProxy, PrintsItsStartLineAndStoresThePort) {
    ASSERT_NE(bound, 0);
    EXPECT_EQ(start_line,
              "[Orvane] Media proxy started on http://localhost:" + std::to_string(bound) + "\n");
}

TEST_F(RunningProxy, AnswersNotConnectedWhileThereIsNoTarget) {
    auto response = loopback_request(bound, http::verb::get, "/stream?path=%2Fvideo%2Fa.mp4");
    EXPECT_EQ(response.result(), http::status::service_unavailable);
    EXPECT_EQ(response.body(), "Not connected");
    auto thumb = loopback_request(bound, http::verb::get, "/thumb?path=%2Fa.jpg&size=small");
    EXPECT_EQ(thumb.result(), http::status::service_unavailable);
}

TEST_F(RunningProxy, SaysRelayingIsNotAvailableOnceATargetIsSet) {
    set_target(ProxyTarget{"127.0.0.1", 5000, false, "sid"});
    auto response = loopback_request(bound, http::verb::get, "/stream?path=%2Fa.mp4");
    EXPECT_EQ(response.result(), http::status::not_implemented);
    EXPECT_EQ(response.body(), "Not available in this version");
}

TEST_F(RunningProxy, AnswersOtherPathsWithNotFound) {
    EXPECT_EQ(loopback_request(bound, http::verb::get, "/index.html").result(),
              http::status::not_found);
}

} // namespace
