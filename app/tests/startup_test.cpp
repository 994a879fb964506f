/*
 * Tests the start-up steps without a window: the context thread's stack and its error path, the
 * reading of the command line, and the proxy that setup_hook() starts. The proxy test uses the
 * real worker pool and a real loopback port, and speaks to the proxy through the slots of an
 * AppState just as the program does.
 */
#include "app/app_state.hpp"
#include "app/command_line.hpp"
#include "app/context_thread.hpp"
#include "app/setup_hook.hpp"
#include "core/base/runtime.hpp"
#include "media/proxy/proxy_access.hpp"
#include "tests/support/loopback_get.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace orvane;

TEST(ContextThread, BuildsTheContextOnAThreadWithAnEightMegabyteStack) {
    std::size_t stack_size = 0;
    std::thread::id builder_thread;
    // The builder writes to this function's locals from another thread. They can be read below
    // without a lock because the call returns only after that thread has been joined.
    auto built = build_on_context_thread([&] {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack_size);
        pthread_attr_destroy(&attributes);
        builder_thread = std::this_thread::get_id();
        ShellContext context;
        context.window.title = "built";
        return context;
    });
    ASSERT_TRUE(std::holds_alternative<ShellContext>(built));
    EXPECT_EQ(std::get<ShellContext>(built).window.title, "built");
    // At least, not exactly: the system may round the requested size up.
    EXPECT_GE(stack_size, context_thread_stack_bytes);
    EXPECT_NE(builder_thread, std::this_thread::get_id());
}

// The exception must come back as a value with its what() text unchanged, not cross the thread's
// start routine.
TEST(ContextThread, ReportsABuilderThatFails) {
    auto built = build_on_context_thread(
        []() -> ShellContext { throw std::runtime_error("bad window size"); });
    ASSERT_TRUE(std::holds_alternative<ContextError>(built));
    EXPECT_EQ(std::get<ContextError>(built).kind, ContextFailure::builder_failed);
    EXPECT_EQ(std::get<ContextError>(built).text, "bad window size");
}

TEST(CommandLine, AutomationOnlyWhenAsked) {
    std::vector<std::string_view> none;
    std::vector<std::string_view> asked{"--automation"};
    // Near misses: a value added, the dashes left out, another option.
    std::vector<std::string_view> other{"--automation=1", "automation", "--verbose"};
    EXPECT_FALSE(read_command_line(none).automation);
    EXPECT_TRUE(read_command_line(asked).automation);
    EXPECT_FALSE(read_command_line(other).automation);
}

// Reads the slot on the worker pool and blocks for the result. The number is copied while the lock
// is held, since the temporary guard lives until the co_return expression has been evaluated.
std::uint16_t stored_port(const AppState& state) {
    return boost::asio::co_spawn(
               worker_executor(),
               [&]() -> boost::asio::awaitable<std::uint16_t> {
                   co_return *co_await state.proxy_port->lock();
               },
               boost::asio::use_future)
        .get();
}

TEST(SetupHook, StartsTheProxyWhichStoresItsPortAndSharesTheTargetSlot) {
    AppState state = make_app_state();
    // Capturing starts before the hook, because the proxy's message may be printed from a worker
    // at any time after it.
    testing::internal::CaptureStdout();
    setup_hook(state);
    std::uint16_t port = 0;
    // setup_hook() returns before the proxy has its port, so the slot is polled until it leaves 0.
    // The sleeps add up to 500 times 10 ms, about 5 seconds, before the test gives up.
    for (int i = 0; i < 500 && port == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        port = stored_port(state);
    }
    auto printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(port, 0);
    EXPECT_EQ(printed,
              "[Orvane] Media proxy started on http://localhost:" + std::to_string(port) + "\n");

    namespace http = boost::beast::http;
    const std::string stream_target = "/stream?path=%2Fa&token=" + proxy_access_token();
    // The same path without the token is forbidden even though no NAS is set, so the token is
    // checked first. With the token the request gets as far as the empty target slot and is
    // answered as unavailable.
    EXPECT_EQ(
        testing_support::loopback_request(port, http::verb::get, "/stream?path=%2Fa").result(),
        http::status::forbidden);
    auto before = testing_support::loopback_request(port, http::verb::get, stream_target);
    EXPECT_EQ(before.result(), http::status::service_unavailable);
    EXPECT_EQ(before.body(), "Not connected");
    // A target written through AppState is the one the proxy reads.
    // Named and copied in: g++ 12 leaves a braced temporary assigned after a co_await pointing
    // into the coroutine's frame, which is freed before the proxy reads the target.
    ProxyTarget nas{"127.0.0.1", 5000, false, ""};
    boost::asio::co_spawn(
        worker_executor(),
        [&]() -> boost::asio::awaitable<void> { *co_await state.proxy_target->lock() = nas; },
        boost::asio::use_future)
        .get();
    // Nothing listens there: the proxy tried the NAS and says so.
    auto after = testing_support::loopback_request(port, http::verb::get, stream_target);
    EXPECT_EQ(after.result(), http::status::bad_gateway);
}

} // namespace
