#include "bench/support/bench_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>

namespace orvane::bench {

std::unique_ptr<fake_dsm::FakeDsm> start_http_fake_nas() {
    fake_dsm::StartOptions options;
    options.protocols = fake_dsm::Protocols::http_only;
    auto started = fake_dsm::FakeDsm::start(options);
    if (!started) {
        std::fprintf(stderr, "fake NAS: %s\n", started.error().c_str());
        std::exit(1);
    }
    return std::move(started).value();
}

std::size_t append_body(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& run : runs)
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::print_ratio(const std::string& label, const std::string& measured,
                                const std::string& baseline, const char* target) const {
    auto measured_time = times.find(measured);
    auto baseline_time = times.find(baseline);
    if (measured_time != times.end() && baseline_time != times.end() && baseline_time->second > 0)
        std::printf(*target ? "%s: %.3f (target <= %s)\n" : "%s: %.3f%s\n", label.c_str(),
                    measured_time->second / baseline_time->second, target);
}

void run_ratio_benchmarks(int argc, char** argv,
                          const std::function<void(const RatioReporter&)>& report) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace orvane::bench
