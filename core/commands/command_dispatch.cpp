/*
 * Carries one page call from the lookup of its name to its answer. An asynchronous command becomes
 * a coroutine on the worker executor, a synchronous one runs in place; both read their arguments
 * through CommandArguments and reduce a result or an exception to an Answer. deliver then passes
 * that to the reply, which has been moved out of the call.
 */
#include "core/base/runtime.hpp"
#include "core/commands/command_index.hpp"

#include <boost/asio/co_spawn.hpp>
#include <exception>
#include <iostream>
#include <string>
#include <utility>

namespace orvane {

namespace asio = boost::asio;

namespace {

// The one answer of a call, in a form that can be carried out of a task.
struct Answer {
    enum class Outcome { resolved, rejected };
    // When a task throws, its completion handler receives a default-constructed Answer beside the
    // exception, so the default must not claim success.
    Outcome outcome = Outcome::rejected;
    std::string text; // the JSON text of the value, or the rejection text
};

Answer answer_of(const CommandResult& result) {
    if (!result)
        return {Answer::Outcome::rejected, result.error()};
    // dump throws on a string that is not valid UTF-8. Both callers run this where exceptions are
    // caught, so such a result becomes a rejection.
    return {Answer::Outcome::resolved, result.value().dump()};
}

std::string text_of(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

// A handler that throws has a fault; the page still gets its one answer.
Answer answer_for_exception(std::string_view command, std::exception_ptr failure) {
    std::string text = "Command " + std::string(command) + " failed: " + text_of(failure);
    std::cerr << "[Orvane] " << text << std::endl;
    return {Answer::Outcome::rejected, std::move(text)};
}

void deliver(platform::Reply& reply, Answer answer) {
    // A failed delivery is logged here so that it does not escape into the worker's executor or
    // the synchronous caller.
    try {
        if (answer.outcome == Answer::Outcome::resolved)
            reply.resolve(std::move(answer.text));
        else
            reply.reject(std::move(answer.text));
    } catch (const std::exception& error) {
        std::cerr << "[Orvane] Could not deliver an answer: " << error.what() << std::endl;
    }
}

PayloadForm form_of(const platform::PageCall& call) {
    return call.args_are_bytes ? PayloadForm::bytes : PayloadForm::json;
}

// The text and the state are taken by value because the task outlives start_async_call and the
// page call may be gone by then. The entry is a reference and must outlive the task.
asio::awaitable<Answer> run_async_call(const CommandEntry& entry, std::string args_json,
                                       PayloadForm form, SharedState state) {
    CommandArguments arguments(entry.name, args_json, form);
    auto result = co_await entry.run_async(entry.argument_keys(), arguments, state);
    co_return answer_of(result);
}

void start_async_call(const CommandEntry& entry, platform::PageCall& call,
                      const SharedState& state) {
    auto task = run_async_call(entry, std::move(call.args_json), form_of(call), state);
    // The completion handler, not the task, answers: it runs exactly once, whether the task
    // returned or threw.
    asio::co_spawn(worker_executor(), std::move(task),
                   [reply = std::move(call.reply), name = entry.name](std::exception_ptr failure,
                                                                      Answer answer) {
                       if (failure)
                           answer = answer_for_exception(name, failure);
                       if (reply)
                           deliver(*reply, std::move(answer));
                   });
}

void run_sync_call(const CommandEntry& entry, platform::PageCall& call, const SharedState& state) {
    // Taken before the handler runs, so the answer goes out through this local even when the
    // handler throws.
    auto reply = std::move(call.reply);
    Answer answer;
    try {
        CommandArguments arguments(entry.name, call.args_json, form_of(call));
        answer = answer_of(entry.run_sync(entry.argument_keys(), arguments, state));
    } catch (...) {
        answer = answer_for_exception(entry.name, std::current_exception());
    }
    call.args_json.clear();
    if (reply)
        deliver(*reply, std::move(answer));
}

} // namespace

void run_command(const CommandEntry& entry, platform::PageCall& call, const SharedState& state) {
    if (entry.kind == CommandKind::asynchronous)
        start_async_call(entry, call, state);
    else
        run_sync_call(entry, call, state);
}

bool dispatch_command(const CommandIndex& commands, platform::PageCall& call,
                      const SharedState& state) {
    const CommandEntry* entry = commands.find(call.name);
    // Nothing has been moved out of the call yet, so the caller gets it back whole, reply
    // included.
    if (entry == nullptr)
        return false;
    run_command(*entry, call, state);
    return true;
}

} // namespace orvane
