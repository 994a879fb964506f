// nas_get_system_info end to end (a page call through the dispatcher to its answer) beside the
// same four requests sent with plain libcurl over one kept-open connection to the same fake NAS.
// Target: the command at most 1.15 times the plain requests. The four reads alone, run on the
// network thread as the command runs them, show how much of the difference is the request layer
// and how much the way from the page to the network thread and back.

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
#include <cstdio>
#include <curl/curl.h>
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

void command(benchmark::State& state) {
    start_nas();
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
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    if (logged_in->syno_token && orvane::is_usable_syno_token(*logged_in->syno_token))
        headers = curl_slist_append(headers, ("X-SYNO-TOKEN: " + *logged_in->syno_token).c_str());
    std::string body;
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, orvane::bench::append_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    const auto urls = request_urls();
    for (auto _ : state) {
        for (const auto& url : urls) {
            body.clear();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            if (curl_easy_perform(easy) != CURLE_OK) {
                state.SkipWithError("curl request failed");
                break;
            }
            benchmark::DoNotOptimize(body);
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}

void reads_on_network_thread(benchmark::State& state) {
    start_nas();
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

BENCHMARK(plain_requests)->Apply(orvane::bench::repeated);
BENCHMARK(reads_on_network_thread)->Apply(orvane::bench::repeated);
BENCHMARK(command)->Apply(orvane::bench::repeated);

} // namespace

int main(int argc, char** argv) {
    orvane::bench::run_ratio_benchmarks(
        argc, argv, [](const orvane::bench::RatioReporter& reporter) {
            reporter.print_ratio("nas_get_system_info / four plain requests", "command",
                                 "plain_requests", "1.15");
            reporter.print_ratio("the four reads on the network thread / four plain requests",
                                 "reads_on_network_thread", "plain_requests", "");
        });
}
