#pragma once

// What the request benchmarks share: a fake NAS on loopback, a libcurl body sink and a reporter
// that prints how one benchmark's time compares with another's.

#include "tests/fake_dsm/fake_dsm.hpp"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::bench {

// A fake NAS that answers plain http; leaves the process when it cannot start.
std::unique_ptr<fake_dsm::FakeDsm> start_http_fake_nas();

// A CURLOPT_WRITEFUNCTION that appends to the std::string given as CURLOPT_WRITEDATA.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* body);

// One kept libcurl connection asking as a plain client of the NAS would: with the session's
// X-SYNO-TOKEN header when it has a usable one, each body into one reused text.
class PlainClient {
  public:
    explicit PlainClient(const std::optional<std::string>& syno_token);
    ~PlainClient();
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    // The body of GET `url`, or nullptr when the transfer failed.
    const std::string* get(const std::string& url);

  private:
    void* m_easy;
    void* m_headers = nullptr;
    std::string m_body;
};

// How a request benchmark runs: nine repetitions of half a second each, of which the report
// shows the mean, median and spread. For BENCHMARK(...)->Apply(repeated).
void repeated(benchmark::internal::Benchmark* benchmark);

// Keeps each benchmark's median time per iteration so that a ratio can be printed at the end.
// A benchmark is named by its function, followed by "/" and its arguments when it has some
// ("command/1").
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Prints "<label>: <ratio> (target <= <target>)" once both benchmarks have a time; an empty
    // target prints the ratio alone.
    void print_ratio(const std::string& label, const std::string& measured,
                     const std::string& baseline, const char* target) const;

  private:
    std::map<std::string, double> medians;
};

// The main of a request benchmark: runs the benchmarks named on the command line, their
// repetitions shuffled among each other so that a slow spell of the machine falls on all of them
// alike, lets `report` print its ratios, and leaves the process without tearing down the worker
// pool and the network thread, which live on.
[[noreturn]] void run_ratio_benchmarks(int argc, char** argv,
                                       const std::function<void(const RatioReporter&)>& report);

} // namespace orvane::bench
