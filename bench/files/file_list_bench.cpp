// file_list of a 2,000-entry page (the fake NAS's folder of 10,000 files) end to end, a page
// call through the dispatcher to its answer, beside the same GET sent with plain libcurl over
// one kept-open connection to the same fake NAS and its reply parsed as JSON. Target: the
// command at most 1.2 times the plain request. The reply is about 700 kB of JSON; any client
// has to parse it before it can use it, as the request layer does for every reply, so the
// plain side parses it too. What the command does beyond that (the nesting scan, writing the
// value out again for the page, keys in ascending order) is its own cost and is counted.

#include "app/app_state.hpp"
#include "app/command_table.hpp"
#include "bench/support/bench_support.hpp"
#include "connection/login/dsm_login.hpp"
#include "core/base/runtime.hpp"
#include "platform/shell/fake_shell.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace asio = boost::asio;

std::unique_ptr<orvane::fake_dsm::FakeDsm> fake_nas;
orvane::AppState app_state = orvane::make_app_state();
std::optional<orvane::NasSession> logged_in;

constexpr const char* page_args =
    R"({"request":{"folder_path":"/big/many","offset":0,"limit":2000}})";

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
        auto call = orvane::platform::make_page_call("file_list", page_args, reply);
        orvane::dispatch_command(orvane::command_index(), call, shared);
        auto answer = reply->wait_for_answer();
        if (!answer || answer->outcome != orvane::platform::FakeReply::Outcome::resolved ||
            answer->text.find("item 02000.txt") == std::string::npos) {
            state.SkipWithError("the command failed");
            break;
        }
        benchmark::DoNotOptimize(answer);
    }
}

std::string page_url() {
    return fake_nas->http_url() +
           "/webapi/entry.cgi?api=SYNO.FileStation.List&version=2&method=list"
           "&folder_path=%2Fbig%2Fmany&offset=0&limit=2000&sort_by=name&sort_direction=asc"
           "&additional=" +
           std::string("%5B%22size%22%2C%22time%22%2C%22type%22%2C%22perm%22%2C%22owner%22%5D") +
           "&_sid=" + *logged_in->sid;
}

void plain_request(benchmark::State& state) {
    start_nas();
    orvane::bench::PlainClient client(logged_in->syno_token);
    const auto url = page_url();
    for (auto _ : state) {
        const std::string* body = client.get(url);
        if (body == nullptr || body->find("item 02000.txt") == std::string::npos) {
            state.SkipWithError("curl request failed");
            break;
        }
        auto value = nlohmann::json::parse(*body, nullptr, false);
        if (value.is_discarded()) {
            state.SkipWithError("the reply is no JSON");
            break;
        }
        benchmark::DoNotOptimize(value);
    }
}

BENCHMARK(plain_request)->Apply(orvane::bench::repeated);
BENCHMARK(command)->Apply(orvane::bench::repeated);

} // namespace

int main(int argc, char** argv) {
    orvane::bench::run_ratio_benchmarks(
        argc, argv, [](const orvane::bench::RatioReporter& reporter) {
            reporter.print_ratio(
                "file_list of 2,000 entries / the same plain request, its reply parsed", "command",
                "plain_request", "1.2");
        });
}
