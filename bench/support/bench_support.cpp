/*
 * Supplies the common parts of the request benchmarks: a loopback NAS, a plain libcurl client to
 * compare against, and the run itself. Medians are gathered while the benchmarks report, and the
 * caller's callback turns them into ratios after the last one has finished. The process then exits
 * at once, without running destructors of static objects.
 */
#include "bench/support/bench_support.hpp"

#include "connection/dsm/dsm_request.hpp"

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

// libcurl may deliver one body in several pieces, so this appends; returning anything but the full
// byte count would make it abort the transfer.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

PlainClient::PlainClient(const std::optional<std::string>& syno_token) : m_easy(curl_easy_init()) {
    curl_slist* headers = nullptr;
    if (syno_token && is_usable_syno_token(*syno_token))
        headers = curl_slist_append(headers, ("X-SYNO-TOKEN: " + *syno_token).c_str());
    // libcurl does not copy the header list, so it is kept until the destructor. It stays null,
    // adding no header, without a usable token.
    m_headers = headers;
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_body);
}

PlainClient::~PlainClient() {
    curl_slist_free_all(static_cast<curl_slist*>(m_headers));
    curl_easy_cleanup(m_easy);
}

// The returned text is overwritten by the next call. An HTTP error status still counts as success
// here, because only a failed transfer gives nullptr.
const std::string* PlainClient::get(const std::string& url) {
    m_body.clear();
    curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
    return curl_easy_perform(m_easy) == CURLE_OK ? &m_body : nullptr;
}

void repeated(benchmark::internal::Benchmark* benchmark) {
    benchmark->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly()->UseRealTime();
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& run : runs)
        if (!run.error_occurred && run.aggregate_name == "median") {
            // Built from function and arguments alone, since the full run name also carries
            // settings such as the repetitions and would not match "command/1".
            const auto& name = run.run_name;
            medians[name.args.empty() ? name.function_name : name.function_name + "/" + name.args] =
                run.GetAdjustedRealTime();
        }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::print_ratio(const std::string& label, const std::string& measured,
                                const std::string& baseline, const char* target) const {
    auto measured_time = medians.find(measured);
    auto baseline_time = medians.find(baseline);
    if (measured_time != medians.end() && baseline_time != medians.end() &&
        baseline_time->second > 0)
        std::printf(*target ? "%s: %.3f (target <= %s)\n" : "%s: %.3f%s\n", label.c_str(),
                    measured_time->second / baseline_time->second, target);
}

void run_ratio_benchmarks(int argc, char** argv,
                          const std::function<void(const RatioReporter&)>& report) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // Given first, so that the command line can still turn the shuffling off.
    std::vector<char*> arguments(argv, argv + argc);
    // Must outlive Initialize, which receives a pointer into this string.
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    report(reporter);
    benchmark::Shutdown();
    // _Exit does not flush stdio, so ratios still buffered for a pipe or file would be lost
    // without this.
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace orvane::bench
