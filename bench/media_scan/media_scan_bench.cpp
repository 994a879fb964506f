// audio_scan_folder over four folders of 5,000 tracks (20,000 files, thirteen listing pages)
// beside the same thirteen GETs sent with plain libcurl over one kept-open connection to the
// same fake NAS. Target: the scan at most 1.2 times the plain requests.
//
// Both sides do the least the scan cannot avoid: the plain requests parse each reply (about
// 700 kB of JSON a page) into a JSON value and check `success` there, as the request layer does
// for every reply, and the scan's answer is turned into the text the command boundary hands to
// the window. Before the plain requests parsed their replies, the ratio compared the scan's
// parsing with none at all.
//
// The fake NAS runs in this process, so building and sorting its pages weighs on both sides.
// Measured at 1.3 to 1.5 on a machine at load 10 to 16 and 1.26 at load 7 (0.58 to 0.68 s
// against 0.40 to 0.46 s). Since the scan asks for a folder's next page as soon as a page is in,
// before sorting that page, the NAS builds one while the scan sorts the other: a median of 1.28
// against 1.60 before over five alternate runs at load 15 to 27, so the target is not met yet
// on a busy machine. What is left is the program's own request path: each page
// resumes on whichever worker of the pool is free, so its reply is parsed with cold caches in
// another thread's heap, and the answer of 20,000 entries is built and written out (about a
// tenth of the scan's processor time goes to writing it).

#include "bench/support/bench_support.hpp"
#include "connection/login/dsm_login.hpp"
#include "core/base/async_lock.hpp"
#include "core/base/runtime.hpp"
#include "media/media_commands.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;

std::unique_ptr<orvane::fake_dsm::FakeDsm> fake_nas;
orvane::SessionSlot session_slot = orvane::make_slot<std::optional<orvane::NasSession>>();
std::optional<orvane::NasSession> logged_in;

const std::vector<std::string> albums{"A", "B", "C", "D"};

asio::awaitable<void> log_in() {
    auto session = orvane::new_session("127.0.0.1", fake_nas->ports().http, false);
    orvane::LoginCredentials credentials{"admin", "admin-pass", std::nullopt, std::nullopt};
    auto exchange = co_await orvane::login_core(session, credentials);
    if (!exchange.result || !session.sid)
        co_return;
    logged_in = session;
    auto slot = co_await session_slot->lock();
    *slot = std::move(session);
}

void start_nas() {
    if (fake_nas)
        return;
    auto scenario = orvane::fake_dsm::default_scenario();
    auto children = nlohmann::json::array();
    for (const auto& album : albums)
        children.push_back(
            {{"name", album},
             {"generate",
              {{"count", 5000}, {"prefix", "track "}, {"suffix", ".flac"}, {"size", 8}}}});
    scenario.document["files"] = {
        {"shares", nlohmann::json::array({{{"name", "music"}, {"children", children}}})}};
    orvane::fake_dsm::StartOptions options;
    options.scenario = std::move(scenario);
    options.protocols = orvane::fake_dsm::Protocols::http_only;
    auto started = orvane::fake_dsm::FakeDsm::start(options);
    if (!started) {
        std::fprintf(stderr, "fake NAS: %s\n", started.error().c_str());
        std::exit(1);
    }
    fake_nas = std::move(started).value();
    asio::co_spawn(orvane::worker_executor(), log_in(), asio::use_future).get();
    if (!logged_in) {
        std::fprintf(stderr, "fake NAS: the login failed\n");
        std::exit(1);
    }
}

// The scan's answer as the command boundary sends it, or empty when the scan failed.
asio::awaitable<std::string> scan_answer() {
    auto result = co_await orvane::audio_scan_folder(session_slot, "/music");
    if (!result)
        co_return std::string();
    co_return result->dump();
}

void scan(benchmark::State& state) {
    start_nas();
    for (auto _ : state) {
        auto text =
            asio::co_spawn(orvane::worker_executor(), scan_answer(), asio::use_future).get();
        // Members are in ascending order, so `total` closes the answer.
        if (!text.ends_with(",\"total\":20000}")) {
            state.SkipWithError("the scan failed");
            break;
        }
        benchmark::DoNotOptimize(text);
    }
}

std::string listing_url(const std::string& encoded_folder, int offset) {
    return fake_nas->http_url() +
           "/webapi/entry.cgi?api=SYNO.FileStation.List&version=2&method=list&folder_path=" +
           encoded_folder + "&offset=" + std::to_string(offset) +
           "&limit=2000&sort_by=name&sort_direction=asc&additional="
           "%5B%22size%22%2C%22time%22%2C%22type%22%2C%22perm%22%2C%22owner%22%5D&_sid=" +
           *logged_in->sid;
}

void plain_requests(benchmark::State& state) {
    start_nas();
    std::vector<std::string> urls{listing_url("%2Fmusic", 0)};
    for (const auto& album : albums)
        for (int offset : {0, 2000, 4000})
            urls.push_back(listing_url("%2Fmusic%2F" + album, offset));
    orvane::bench::PlainClient client(logged_in->syno_token);
    for (auto _ : state) {
        for (const auto& url : urls) {
            const std::string* body = client.get(url);
            if (body == nullptr) {
                state.SkipWithError("curl request failed");
                break;
            }
            auto reply = nlohmann::json::parse(*body, nullptr, false);
            if (!reply.is_object() || reply.value("success", false) != true) {
                state.SkipWithError("the listing failed");
                break;
            }
            benchmark::DoNotOptimize(reply);
        }
    }
}

BENCHMARK(plain_requests)->Apply(orvane::bench::repeated);
BENCHMARK(scan)->Apply(orvane::bench::repeated);

} // namespace

int main(int argc, char** argv) {
    orvane::bench::run_ratio_benchmarks(
        argc, argv, [](const orvane::bench::RatioReporter& reporter) {
            reporter.print_ratio("audio_scan_folder of 20,000 tracks, answer as text / its plain "
                                 "listing requests, each reply parsed",
                                 "scan", "plain_requests", "1.2");
        });
}
