/*
 * Builds table rows at compile time and supplies the code that runs them. The handler is a
 * template argument, so each adaptor is an ordinary function and rows for different handlers can
 * share one pointer type. When called, an adaptor has Reading turn the arguments into a tuple and
 * moves its values into the handler; a refused argument becomes the result instead. Keys and
 * parameters are paired by position alone, so their order must agree.
 */
#pragma once

// One row of the command table and the typed adaptors that turn a handler into it. A row names
// the handler and its argument keys; the adaptor reads each key as the type of the matching
// parameter, stops at the first refusal, and calls the handler.

#include "core/app_state.hpp"
#include "core/command_arguments.hpp"
#include "core/command_registry.hpp"
#include "core/command_result.hpp"

#include <array>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace orvane {

using AsyncAdaptor = boost::asio::awaitable<CommandResult> (*)(std::span<const std::string_view>,
                                                               const CommandArguments&, AppState);
using SyncAdaptor = CommandResult (*)(std::span<const std::string_view>, const CommandArguments&);

// Sets the size of the key array in every row. A handler with more parameters than this does not
// compile until the number is raised.
inline constexpr std::size_t most_argument_keys = 5;

// The row builders set just one of the two function pointers, the one that fits `kind`; the other
// stays null. Check `kind` before calling through either. Names and keys are views, so their text
// must outlive the row.
struct CommandEntry {
    std::string_view name;
    CommandKind kind = CommandKind::asynchronous;
    std::array<std::string_view, most_argument_keys> keys{};
    std::size_t key_count = 0;
    AsyncAdaptor run_async = nullptr;
    SyncAdaptor run_sync = nullptr;

    // Leaves out the unused empty slots. The span points into this row and must not outlive it.
    std::span<const std::string_view> argument_keys() const { return {keys.data(), key_count}; }
};

namespace adaptor {

// Declared without a body, so a handler whose signature fits none of the forms below is refused by
// the compiler.
template <class Handler> struct Shape;

// A handler that starts with AppState fits this form and the next; this one is more specialized
// and wins. The state is thereby kept out of `Arguments` and needs no key.
template <class... Args>
struct Shape<boost::asio::awaitable<CommandResult> (*)(AppState, Args...)> {
    static constexpr bool takes_state = true;
    using Arguments = std::tuple<Args...>;
};

template <class... Args> struct Shape<boost::asio::awaitable<CommandResult> (*)(Args...)> {
    static constexpr bool takes_state = false;
    using Arguments = std::tuple<Args...>;
};

// There is no form with a state here: a synchronous handler gets only the arguments read from the
// call.
template <class... Args> struct Shape<CommandResult (*)(Args...)> {
    using Arguments = std::tuple<Args...>;
};

template <class Tuple> struct Reading;

template <class... Args> struct Reading<std::tuple<Args...>> {
    static Result<std::tuple<Args...>> read(std::span<const std::string_view> keys,
                                            const CommandArguments& arguments) {
        return read_in_order(keys, arguments, std::index_sequence_for<Args...>{});
    }

  private:
    template <std::size_t... I>
    static Result<std::tuple<Args...>> read_in_order(std::span<const std::string_view> keys,
                                                     const CommandArguments& arguments,
                                                     std::index_sequence<I...>) {
        if constexpr (sizeof...(Args) == 0) {
            (void)keys;
            (void)arguments;
            return std::tuple<>();
        } else {
            return read_each<I...>(keys, arguments);
        }
    }

    template <std::size_t... I>
    static Result<std::tuple<Args...>> read_each(std::span<const std::string_view> keys,
                                                 const CommandArguments& arguments) {
        // Optionals let each value be created when its key is read, so the parameter types need no
        // default constructor.
        std::tuple<std::optional<Args>...> values;
        std::optional<Error> failure;
        // The comma fold below runs this from left to right. After a failure the remaining calls
        // return at once, so the error reported belongs to the first refused key in row order.
        auto read_one = [&]<std::size_t Index>() {
            if (failure)
                return;
            using T = std::tuple_element_t<Index, std::tuple<Args...>>;
            auto read = arguments.template read<T>(keys[Index]);
            if (read)
                std::get<Index>(values).emplace(std::move(read).value());
            else
                failure = std::move(read).take_error();
        };
        (read_one.template operator()<I>(), ...);
        if (failure)
            return std::move(*failure);
        // Every optional is filled here, since a missing value would have set `failure` and
        // returned above.
        return std::tuple<Args...>(std::move(*std::get<I>(values))...);
    }
};

// `keys` and `arguments` are not copied into the coroutine, so what they refer to must live until
// the reading is done. The state is taken by value and belongs to the coroutine.
template <auto Handler>
boost::asio::awaitable<CommandResult> run_async(std::span<const std::string_view> keys,
                                                const CommandArguments& arguments, AppState state) {
    using HandlerShape = Shape<decltype(Handler)>;
    auto read = Reading<typename HandlerShape::Arguments>::read(keys, arguments);
    if (!read)
        co_return std::move(read).take_error();
    // std::apply hands over the tuple's elements as lvalues, hence the moves. The tuple is used up
    // by this one call.
    auto call = [&state](auto&... values) {
        if constexpr (HandlerShape::takes_state)
            return Handler(std::move(state), std::move(values)...);
        else
            return Handler(std::move(values)...);
    };
    co_return co_await std::apply(call, *read);
}

template <auto Handler>
CommandResult run_sync(std::span<const std::string_view> keys, const CommandArguments& arguments) {
    auto read = Reading<typename Shape<decltype(Handler)>::Arguments>::read(keys, arguments);
    if (!read)
        return std::move(read).take_error();
    return std::apply([](auto&... values) { return Handler(std::move(values)...); }, *read);
}

template <auto Handler>
consteval CommandEntry entry(std::string_view name, CommandKind kind,
                             std::initializer_list<std::string_view> keys) {
    constexpr std::size_t arity = std::tuple_size_v<typename Shape<decltype(Handler)>::Arguments>;
    // The throw is never a run-time exception: reaching it during constant evaluation stops the
    // build. Two keys for a handler with three arguments fail here. The check also keeps the
    // copying loop below inside the array.
    if (keys.size() != arity || arity > most_argument_keys)
        throw "the argument keys do not match the handler's parameters";
    CommandEntry row;
    row.name = name;
    row.kind = kind;
    std::size_t index = 0;
    for (auto key : keys)
        row.keys[index++] = key;
    row.key_count = arity;
    return row;
}

} // namespace adaptor

template <auto Handler>
consteval CommandEntry async_command(std::string_view name,
                                     std::initializer_list<std::string_view> keys = {}) {
    auto row = adaptor::entry<Handler>(name, CommandKind::asynchronous, keys);
    row.run_async = &adaptor::run_async<Handler>;
    return row;
}

template <auto Handler>
consteval CommandEntry sync_command(std::string_view name,
                                    std::initializer_list<std::string_view> keys = {}) {
    auto row = adaptor::entry<Handler>(name, CommandKind::synchronous, keys);
    row.run_sync = &adaptor::run_sync<Handler>;
    return row;
}

// Starts one call of the given command: an asynchronous one as a task on the worker pool, a
// synchronous one to completion here. The call's reply is answered exactly once.
void run_command(const CommandEntry& entry, platform::PageCall& call, const AppState& state);

} // namespace orvane
