/*
 * Runs the builder on a pthread and waits for it, with a ContextJob on the caller's stack carrying
 * the builder in and the context or the failure text out. The job is read only after pthread_join,
 * so it needs no lock and outlives the thread that writes to it.
 */
#include "app/context_thread.hpp"

#include <cstring>
#include <exception>
#include <optional>
#include <pthread.h>

namespace orvane {

namespace {

struct ContextJob {
    const std::function<ShellContext()>* builder;
    std::optional<ShellContext> context;
    std::string failure;
};

void* run_job(void* argument) {
    auto* job = static_cast<ContextJob*>(argument);
    pthread_setname_np(pthread_self(), "orvane-context");
    // Nothing may unwind out of a thread's start routine.
    try {
        job->context = (*job->builder)();
    } catch (const std::exception& error) {
        job->failure = error.what();
    } catch (...) {
        job->failure = "unknown exception";
    }
    return nullptr;
}

} // namespace

std::variant<ShellContext, ContextError>
build_on_context_thread(const std::function<ShellContext()>& builder) {
    ContextJob job{&builder, std::nullopt, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // pthread functions return their error number instead of setting errno. A failure here skips
    // the creation, so both steps end in the same error below.
    int status = pthread_attr_setstacksize(&attributes, context_thread_stack_bytes);
    pthread_t thread{};
    if (status == 0)
        status = pthread_create(&thread, &attributes, run_job, &job);
    pthread_attr_destroy(&attributes);
    if (status != 0)
        return ContextError{ContextFailure::thread_not_created,
                            "unable to create thread with 8MiB stack: " +
                                std::string(std::strerror(status))};
    pthread_join(thread, nullptr);
    // The empty context marks the failure, not the text, because an exception's what() may be
    // empty.
    if (!job.context)
        return ContextError{ContextFailure::builder_failed, std::move(job.failure)};
    return std::move(*job.context);
}

} // namespace orvane
