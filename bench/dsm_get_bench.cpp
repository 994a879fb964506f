// The cost of one dsm_get beside a plain libcurl request to the same fake NAS, both over one
// kept-open connection. Target: the request layer at most 1.10 times the plain request.

#include "bench/support/bench_support.hpp"
#include "connection/dsm/dsm_request.hpp"
#include "core/base/runtime.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <curl/curl.h>
#include <memory>
#include <string>

namespace {

namespace asio = boost::asio;

std::unique_ptr<orvane::fake_dsm::FakeDsm> fake_nas;

std::uint16_t nas_port() {
    if (!fake_nas)
        fake_nas = orvane::bench::start_http_fake_nas();
    return fake_nas->ports().http;
}

orvane::DsmParams info_params() {
    return {{"api", "SYNO.DSM.Info"}, {"version", "2"}, {"method", "getinfo"}};
}

asio::awaitable<void> run_requests(benchmark::State& state, const orvane::NasSession& session) {
    for (auto _ : state) {
        auto reply = co_await orvane::dsm_get(session, "entry.cgi", info_params());
        if (!reply) {
            state.SkipWithError(reply.error().c_str());
            break;
        }
        benchmark::DoNotOptimize(reply);
    }
}

// The requests are sent from the network thread, as a command's reads under the session lock
// are.
void request_layer(benchmark::State& state) {
    auto session = orvane::new_session("127.0.0.1", nas_port(), false);
    asio::co_spawn(orvane::network_executor(), run_requests(state, session), asio::use_future)
        .get();
}

// For comparison: each request handed from a worker thread to the network thread and back.
void request_layer_from_worker_pool(benchmark::State& state) {
    auto session = orvane::new_session("127.0.0.1", nas_port(), false);
    asio::co_spawn(orvane::worker_executor(), run_requests(state, session), asio::use_future).get();
}

void plain_curl(benchmark::State& state) {
    CURL* easy = curl_easy_init();
    std::string url = "http://127.0.0.1:" + std::to_string(nas_port()) +
                      "/webapi/entry.cgi?api=SYNO.DSM.Info&version=2&method=getinfo";
    std::string body;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, orvane::bench::append_body);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    for (auto _ : state) {
        body.clear();
        if (curl_easy_perform(easy) != CURLE_OK) {
            state.SkipWithError("curl request failed");
            break;
        }
        benchmark::DoNotOptimize(body);
    }
    curl_easy_cleanup(easy);
}

BENCHMARK(plain_curl)->Apply(orvane::bench::repeated);
BENCHMARK(request_layer)->Apply(orvane::bench::repeated);
BENCHMARK(request_layer_from_worker_pool)->Apply(orvane::bench::repeated);

} // namespace

int main(int argc, char** argv) {
    orvane::bench::run_ratio_benchmarks(
        argc, argv, [](const orvane::bench::RatioReporter& reporter) {
            reporter.print_ratio("dsm_get / plain libcurl", "request_layer", "plain_curl", "1.10");
            reporter.print_ratio("dsm_get from the worker pool / plain libcurl",
                                 "request_layer_from_worker_pool", "plain_curl", "");
        });
}
