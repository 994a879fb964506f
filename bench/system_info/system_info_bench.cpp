// nas_get_system_info end to end (a page call through the dispatcher to its answer) beside the
// same four requests sent with plain libcurl over one kept-open connection to the same fake NAS,
// which answers each request at once (argument 0) or after 1 ms (argument 1), as a NAS on the
// LAN does. Target: with the 1 ms NAS, the command at most 1.03 times the plain requests. The
// ratio against the at-once fake is printed without a target: four requests one after another
// and the hand-offs between the page, the worker pool and the network thread put its floor near
// 1.2 on loopback. The four reads alone, run on the network thread as the command runs them,
// show how much of the difference is the request layer and how much the way there and back.

#include "app/app_state.hpp"
#include "app/command_table.hpp"
#include "bench/support/bench_support.hpp"
#include "connection/login/dsm_login.hpp"
#include "core/base/runtime.hpp"
#include "monitor/system_info.hpp"
#include "platform/shell/fake_shell.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;

std::unique_ptr<orvane::fake_dsm::FakeDsm> fake_nas;
orvane::AppState app_state = orvane::make_app_state();
std::optional<orvane::NasSession> logged_in;

// Logs in once, on the worker pool as the login command would.
asio::awaitable<void> log_in(orvane::AppState state) {
    auto session = orvane::new_session("127.0.0.1", fake_nas->ports().http, false);
    orvane::LoginCredentials credentials{"admin", "admin-pass", std::nullopt, std::nullopt};
    auto exchange = co_await orvane::login_core(session, credentials);
    if (!exchange.result || !session.sid)
        co_return;
    logged_in = session;
    auto slot = co_await state.session->lock();
    *slot = std::move(session);
}

void start_nas() {
    if (fake_nas)
        return;
    fake_nas = orvane::bench::start_http_fake_nas();
    asio::co_spawn(orvane::worker_executor(), log_in(app_state), asio::use_future).get();
    if (!logged_in) {
        std::fprintf(stderr, "fake NAS: the login failed\n");
        std::exit(1);
    }
}

// Every request to the NAS answered after `state.range(0)` milliseconds.
void answer_after(const benchmark::State& state) {
    fake_nas->clear_faults();
    if (auto delay = state.range(0); delay > 0)
        fake_nas->add_fault({.path = "/webapi/entry.cgi",
                             .action = orvane::fake_dsm::FaultAction::answer,
                             .delay = std::chrono::milliseconds(delay)});
}

void command(benchmark::State& state) {
    start_nas();
    answer_after(state);
    auto shared = orvane::shared_state(app_state);
    for (auto _ : state) {
        auto reply = std::make_shared<orvane::platform::FakeReply>();
        auto call = orvane::platform::make_page_call("nas_get_system_info", "{}", reply);
        orvane::dispatch_command(orvane::command_index(), call, shared);
        auto answer = reply->wait_for_answer();
        if (!answer || answer->outcome != orvane::platform::FakeReply::Outcome::resolved) {
            state.SkipWithError("the command failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
}

std::vector<std::string> request_urls() {
    const std::string base = fake_nas->http_url() + "/webapi/entry.cgi?";
    const std::string sid = "&_sid=" + *logged_in->sid;
    return {base + "api=SYNO.DSM.Info&version=2&method=getinfo" + sid,
            base + "api=SYNO.Core.System.Utilization&version=1&method=get" + sid,
            base + "api=SYNO.Storage.CGI.Storage&version=1&method=load_info" + sid,
            base + "api=SYNO.Core.Package&version=2&method=list" + sid};
}

void plain_requests(benchmark::State& state) {
    start_nas();
    answer_after(state);
    orvane::bench::PlainClient client(logged_in->syno_token);
    const auto urls = request_urls();
    for (auto _ : state) {
        for (const auto& url : urls) {
            const std::string* body = client.get(url);
            if (body == nullptr) {
                state.SkipWithError("curl request failed");
                break;
            }
            benchmark::DoNotOptimize(*body);
        }
    }
}

void reads_on_network_thread(benchmark::State& state) {
    start_nas();
    answer_after(state);
    for (auto _ : state) {
        auto replies = asio::co_spawn(orvane::network_executor(),
                                      orvane::read_system_replies(*logged_in), asio::use_future)
                           .get();
        if (!replies.dsm.is_object() || !replies.packages.is_object()) {
            state.SkipWithError("a read failed");
            break;
        }
        benchmark::DoNotOptimize(replies);
    }
}

BENCHMARK(plain_requests)->Arg(0)->Arg(1)->Apply(orvane::bench::repeated);
BENCHMARK(reads_on_network_thread)->Arg(0)->Apply(orvane::bench::repeated);
BENCHMARK(command)->Arg(0)->Arg(1)->Apply(orvane::bench::repeated);

} // namespace

int main(int argc, char** argv) {
    orvane::bench::run_ratio_benchmarks(
        argc, argv, [](const orvane::bench::RatioReporter& reporter) {
            reporter.print_ratio(
                "nas_get_system_info / four plain requests, NAS answering after 1 ms", "command/1",
                "plain_requests/1", "1.03");
            reporter.print_ratio("nas_get_system_info / four plain requests, NAS answering at once",
                                 "command/0", "plain_requests/0", "");
            reporter.print_ratio("the four reads on the network thread / four plain requests",
                                 "reads_on_network_thread/0", "plain_requests/0", "");
        });
}
