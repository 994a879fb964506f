/*
 * Installs a package in three steps: it starts a download on the NAS, polls until that yields a
 * file name, then installs the file on the requested volume. install_package takes the session
 * lock and keeps it to the end, while run_steps sends the requests and publishes each stage
 * through ActivityReport. Whether run_steps ends with an answer, an error or an exception, the
 * activity record is cleared before the outcome goes back to the caller.
 */
#include "packages/install_package.hpp"

#include "packages/debug_notation.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <cstdio>
#include <exception>

namespace orvane {

namespace {

// The line feed is joined to the text first so that the line goes out in one write.
void standard_error_line(std::string_view text) {
    std::string line(text);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// The install's entry in the activity record, kept up to date while the install holds the
// session and removed when it ends, however it ends.
class ActivityReport {
  public:
    // Nothing is published yet; the record reaches the slot with the first call of stage.
    ActivityReport(ActivitySlot slot, std::string subject)
        : m_slot(std::move(slot)), m_record{"package_install", std::move(subject), "starting"} {}

    // Without a percent the last one stays in the record, so the progress does not vanish while
    // the next check is awaited. step and steps do fall back to 0.
    boost::asio::awaitable<void> stage(std::string stage, int step = 0, int steps = 0,
                                       std::optional<double> percent = std::nullopt) {
        m_record.stage = std::move(stage);
        m_record.step = step;
        m_record.steps = steps;
        if (percent)
            m_record.percent = percent;
        // The activity lock is held just for the copy and not during the requests, so the record
        // can be read while the install runs.
        auto held = co_await m_slot->lock();
        *held = m_record;
    }

    // This is a coroutine and not a destructor because the lock has to be awaited; the owner must
    // therefore call it on each way out.
    boost::asio::awaitable<void> end() {
        auto held = co_await m_slot->lock();
        *held = std::nullopt;
    }

  private:
    ActivitySlot m_slot;
    NasActivity m_record;
};

boost::asio::awaitable<void> wait_for(std::chrono::milliseconds delay) {
    boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor, delay);
    co_await timer.async_wait(boost::asio::use_awaitable);
}

// The references must stay valid until the coroutine ends; install_package keeps what they refer
// to in its own frame and awaits it there.
boost::asio::awaitable<CommandResult> run_steps(const NasSession& session,
                                                const InstallRequest& request,
                                                const InstallPacing& pacing,
                                                ActivityReport& report) {
    const auto& console = pacing.console;
    console("[Orvane] package_install START: id=" + request.id + ", volume=" + request.volume +
            ", url=" + request.url + ", size=" + std::to_string(request.size) +
            ", checksum=" + request.checksum);

    co_await report.stage("starting");
    auto started = co_await dsm_post(session, "entry.cgi", download_params(request));
    if (!started)
        co_return std::move(started).take_error();
    console("[Orvane] Step 1 download result: " + debug_notation(*started));
    // The later checks ask about the download by this id, so without one the install cannot go on.
    auto taskid = taskid_of(*started);
    if (!taskid)
        co_return Error{"Install failed: no taskid returned. Response: " +
                        debug_notation(*started)};
    console("[Orvane] Step 1 taskid: " + *taskid);

    std::string filename;
    // Each round waits before it asks, and a check that fails uses up its round without ending the
    // install. With most_checks 3 and a wait of 2 seconds, the loop gives up after 6 seconds at
    // the earliest.
    for (int n = 1; n <= pacing.most_checks; ++n) {
        co_await report.stage("downloading", n, pacing.most_checks);
        co_await wait_for(pacing.wait_before_check);
        auto checked = co_await dsm_post(session, "entry.cgi", download_check_params(*taskid));
        if (!checked) {
            console("[Orvane] Step 2 poll #" + std::to_string(n) + " error: " + checked.error());
            continue;
        }
        auto check = read_download_check(*checked);
        console("[Orvane] Step 2 poll #" + std::to_string(n) + ": status=" + check.status);
        // Reported a second time in the round because the percent is known only from the reply.
        co_await report.stage("downloading", n, pacing.most_checks, check.percent);
        if (check.downloaded()) {
            filename = check.filename;
            console("[Orvane] Step 2 download complete: filename=" + filename);
            break;
        }
    }
    // An empty name covers both ways to fail: the rounds ran out, or the download finished without
    // naming its file.
    if (filename.empty())
        co_return Error{"Download timed out or failed: no filename returned"};

    co_await report.stage("installing");
    auto installed =
        co_await dsm_post(session, "entry.cgi", install_file_params(filename, request.volume));
    // Logged before the check so that a failed request shows on the console too, as Err("...").
    console("[Orvane] Step 3 install result: " + debug_notation(installed));
    if (!installed)
        co_return std::move(installed).take_error();
    co_return answer(std::move(installed).value());
}

} // namespace

boost::asio::awaitable<CommandResult> install_package(SessionSlot session, ActivitySlot activity,
                                                      InstallRequest request,
                                                      InstallPacing pacing) {
    if (!pacing.console)
        pacing.console = standard_error_line;
    // Held through the waits between checks as well, so other commands that need the session wait
    // until the install is over.
    auto slot = co_await session->lock();
    if (!slot->has_value())
        co_return not_connected();
    ActivityReport report(std::move(activity), request.id);
    // Empty until run_steps returns, so that the result can be set inside the try and returned
    // after the record is cleared.
    std::optional<CommandResult> outcome;
    std::exception_ptr failure;
    try {
        outcome.emplace(co_await run_steps(**slot, request, pacing, report));
    } catch (...) {
        // A catch handler may not contain co_await, so the exception is kept here, end is awaited
        // outside, and only then is it thrown on.
        failure = std::current_exception();
    }
    co_await report.end();
    if (failure)
        std::rethrow_exception(failure);
    co_return std::move(*outcome);
}

} // namespace orvane
