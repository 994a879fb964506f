/*
 * Turns a handler's function type into a constant table row at compile time. async_command and
 * sync_command check the handler's return type, have entry fill in the name, keys and slot ids,
 * and then set the one adaptor pointer that fits the kind. At run time that adaptor has Reading
 * convert the keys in order, then joins the slots from SlotList with the values for a single call
 * of the handler. A row stores text only as views, so names and keys must outlive the table, as
 * string literals do.
 */
#pragma once

// One row of a command table and the typed adaptors that turn a handler into it. A row names
// the handler and its argument keys; the adaptor reads each key as the type of the matching
// parameter, stops at the first refusal, and only then calls the handler. Parameters of type
// Slot<T> at the front of a handler's list are not arguments: the adaptor supplies them from
// the program's shared state.
//
//   boost::asio::awaitable<CommandResult> user_get(SessionSlot session, std::string name);
//   inline constexpr std::array users_commands{
//       async_command<&user_get>("user_get", {"name"}),
//   };

#include "core/commands/command_arguments.hpp"
#include "core/commands/command_result.hpp"
#include "core/commands/shared_state.hpp"

#include <array>
#include <boost/asio/awaitable.hpp>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace orvane {

enum class CommandKind {
    // Runs as a task of its own on the worker pool; the dispatcher returns at once.
    asynchronous,
    // Runs to completion on the calling (main) thread, one after another.
    synchronous,
};

using AsyncAdaptor = boost::asio::awaitable<CommandResult> (*)(std::span<const std::string_view>,
                                                               const CommandArguments&,
                                                               const SharedState&);
using SyncAdaptor = CommandResult (*)(std::span<const std::string_view>, const CommandArguments&,
                                      const SharedState&);
// The JSON text of arguments that the command accepts.
using ExampleArguments = std::string (*)(std::span<const std::string_view>);

// Rows have fixed arrays of these sizes, which lets them be constants without allocation; entry
// refuses a handler that needs more while compiling.
inline constexpr std::size_t most_argument_keys = 5;
inline constexpr std::size_t most_slots = 4;

// The builders below set either run_async or run_sync, the one that matches kind, and leave the
// other null, so a caller must look at kind before calling through a pointer.
struct CommandEntry {
    std::string_view name;
    CommandKind kind = CommandKind::asynchronous;
    std::array<std::string_view, most_argument_keys> keys{};
    std::size_t key_count = 0;
    std::array<SlotId, most_slots> slots{};
    std::size_t slot_count = 0;
    AsyncAdaptor run_async = nullptr;
    SyncAdaptor run_sync = nullptr;
    ExampleArguments examples = nullptr;

    // Covers only the first key_count places, since the rest are empty views. The span points into
    // this row and must not outlive it.
    constexpr std::span<const std::string_view> argument_keys() const {
        return {keys.data(), key_count};
    }
    // The slots of the shared state that the handler takes, in its order.
    constexpr std::span<const SlotId> required_slots() const { return {slots.data(), slot_count}; }
    // Needs a row made by entry; in a default-constructed row the pointer is null.
    std::string example_arguments() const { return examples(argument_keys()); }
};

namespace adaptor {

// Splits a handler's parameters into its leading slots and the arguments after them.
template <class... P> struct Parameters {
    // Counts up from zero until a parameter is not a slot. For (Slot<int>, Slot<std::string>,
    // std::int64_t) it passes 0 and 1 and returns 2. The end of the list is tested first because
    // tuple_element_t past the last parameter does not compile.
    template <std::size_t Count> static constexpr std::size_t leading_slots() {
        if constexpr (Count == sizeof...(P))
            return Count;
        else if constexpr (SlotTraits<std::remove_cvref_t<
                               std::tuple_element_t<Count, std::tuple<P...>>>>::is_slot)
            return leading_slots<Count + 1>();
        else
            return Count;
    }
    static constexpr std::size_t slot_count = leading_slots<0>();

    // Has no body because it is used only inside decltype, to pick out the first slot_count types.
    template <std::size_t... I>
    static auto slots_of(std::index_sequence<I...>)
        -> std::tuple<std::tuple_element_t<I, std::tuple<P...>>...>;
    // Shifts each index past the slots: with two slots and three parameters, index 0 picks
    // parameter 2.
    template <std::size_t... I>
    static auto arguments_of(std::index_sequence<I...>)
        -> std::tuple<std::tuple_element_t<slot_count + I, std::tuple<P...>>...>;

    using Slots = decltype(slots_of(std::make_index_sequence<slot_count>{}));
    using Arguments = decltype(arguments_of(std::make_index_sequence<sizeof...(P) - slot_count>{}));

    // A slot after the first argument would be taken for an argument, as leading_slots has already
    // stopped there. With no arguments the fold over || is false, so the check passes.
    template <std::size_t... I>
    static constexpr bool slot_among_arguments(std::index_sequence<I...>) {
        return (SlotTraits<std::remove_cvref_t<std::tuple_element_t<I, Arguments>>>::is_slot ||
                ...);
    }
    static_assert(!slot_among_arguments(std::make_index_sequence<std::tuple_size_v<Arguments>>{}),
                  "a handler takes its slots before its arguments");
};

// Left undefined, so a handler whose return type matches neither specialization does not compile.
template <class Handler> struct Shape;

template <class... P>
struct Shape<boost::asio::awaitable<CommandResult> (*)(P...)> : Parameters<P...> {
    static constexpr CommandKind kind = CommandKind::asynchronous;
};

template <class... P> struct Shape<CommandResult (*)(P...)> : Parameters<P...> {
    static constexpr CommandKind kind = CommandKind::synchronous;
};

template <class Tuple> struct SlotList;

template <class... S> struct SlotList<std::tuple<S...>> {
    // Depends on the types alone, so entry can copy the ids into a constant row.
    static constexpr std::array<SlotId, sizeof...(S)> ids{
        slot_id<typename SlotTraits<std::remove_cvref_t<S>>::Value>()...};

    // Looks up each slot by its value type, so two slots of one type would be the same slot. A
    // type that the state does not hold gives the handler a null slot.
    static std::tuple<std::remove_cvref_t<S>...> take(const SharedState& state) {
        return {state.template slot<typename SlotTraits<std::remove_cvref_t<S>>::Value>()...};
    }
};

template <class Tuple> struct Reading;

template <class... Args> struct Reading<std::tuple<Args...>> {
    using Values = std::tuple<std::remove_cvref_t<Args>...>;

    static Result<Values> read(std::span<const std::string_view> keys,
                               const CommandArguments& arguments) {
        if constexpr (sizeof...(Args) == 0) {
            (void)keys;
            (void)arguments;
            return Values();
        } else {
            return read_each(keys, arguments, std::index_sequence_for<Args...>{});
        }
    }

    // Pairs the first key with the first argument type and so on, which needs at least as many
    // keys as arguments; entry guarantees that for table rows. The comma fold runs left to right,
    // keeping index in step with the types.
    static std::string examples(std::span<const std::string_view> keys) {
        nlohmann::json object = nlohmann::json::object();
        if constexpr (sizeof...(Args) != 0) {
            std::size_t index = 0;
            ((object[std::string(keys[index++])] = ArgReader<std::remove_cvref_t<Args>>::example()),
             ...);
        } else {
            (void)keys;
        }
        return object.dump();
    }

  private:
    template <std::size_t... I>
    static Result<Values> read_each(std::span<const std::string_view> keys,
                                    const CommandArguments& arguments, std::index_sequence<I...>) {
        // Optionals start empty, so argument types need no default constructor and nothing is
        // built for a key that is not reached.
        std::tuple<std::optional<std::remove_cvref_t<Args>>...> values;
        std::optional<Error> failure;
        // The fold below calls this in key order, and after a failure the remaining calls return
        // at once. The error is therefore that of the first bad key: if `offset` reads well and
        // `name` fails, `tags` is never read.
        auto read_one = [&]<std::size_t Index>() {
            if (failure)
                return;
            using T = std::tuple_element_t<Index, Values>;
            auto read = arguments.template read<T>(keys[Index]);
            if (read)
                std::get<Index>(values).emplace(std::move(read).value());
            else
                failure = std::move(read).take_error();
        };
        (read_one.template operator()<I>(), ...);
        // Must come before the values are unwrapped, because after a failure at least one optional
        // is empty.
        if (failure)
            return std::move(*failure);
        return Values(std::move(*std::get<I>(values))...);
    }
};

template <auto Handler> struct Adapted {
    using HandlerShape = Shape<decltype(Handler)>;
    using Slots = SlotList<typename HandlerShape::Slots>;
    using Arguments = Reading<typename HandlerShape::Arguments>;

    // Slots go before values, the order that Parameters enforces. The values are moved from, so
    // they can be used for one call only. By-value parameters of a coroutine handler move into its
    // own frame, so they outlive the joined tuple, which ends when this returns.
    static auto call(const SharedState& state, typename Arguments::Values& values) {
        return std::apply([](auto&&... all) { return Handler(std::move(all)...); },
                          std::tuple_cat(Slots::take(state), std::move(values)));
    }

    // The coroutine keeps only a view and references, so the keys, arguments and state must stay
    // alive until the handler has been called, not just until this returns its awaitable.
    static boost::asio::awaitable<CommandResult> run_async(std::span<const std::string_view> keys,
                                                           const CommandArguments& arguments,
                                                           const SharedState& state) {
        auto read = Arguments::read(keys, arguments);
        if (!read)
            co_return std::move(read).take_error();
        co_return co_await call(state, *read);
    }

    // A refused argument returns before call, so no slot has been taken by then.
    static CommandResult run_sync(std::span<const std::string_view> keys,
                                  const CommandArguments& arguments, const SharedState& state) {
        auto read = Arguments::read(keys, arguments);
        if (!read)
            return std::move(read).take_error();
        return call(state, *read);
    }
};

template <auto Handler>
consteval CommandEntry entry(std::string_view name, std::initializer_list<std::string_view> keys) {
    using Handled = Adapted<Handler>;
    // Counts arguments without slots: a handler with two slots and one argument needs one key.
    constexpr std::size_t arity = std::tuple_size_v<typename Handled::Arguments::Values>;
    constexpr auto& slots = Handled::Slots::ids;
    // Throwing during constant evaluation stops the build, so a mismatch never reaches run time.
    // The check also comes before the loop below, which would otherwise write past the key array.
    if (keys.size() != arity || arity > most_argument_keys)
        throw "the argument keys do not match the handler's parameters";
    if (slots.size() > most_slots)
        throw "a handler takes at most most_slots slots";
    CommandEntry row;
    row.name = name;
    row.kind = Handled::HandlerShape::kind;
    std::size_t index = 0;
    for (auto key : keys)
        row.keys[index++] = key;
    row.key_count = arity;
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        row.slots[slot] = slots[slot];
    row.slot_count = slots.size();
    row.examples = &Handled::Arguments::examples;
    return row;
}

} // namespace adaptor

template <auto Handler>
consteval CommandEntry async_command(std::string_view name,
                                     std::initializer_list<std::string_view> keys = {}) {
    static_assert(adaptor::Shape<decltype(Handler)>::kind == CommandKind::asynchronous,
                  "an asynchronous command's handler returns awaitable<CommandResult>");
    auto row = adaptor::entry<Handler>(name, keys);
    // Set here and not in entry, because naming run_async compiles its body, and that awaits the
    // handler's result; a synchronous handler has nothing to await.
    row.run_async = &adaptor::Adapted<Handler>::run_async;
    return row;
}

template <auto Handler>
consteval CommandEntry sync_command(std::string_view name,
                                    std::initializer_list<std::string_view> keys = {}) {
    static_assert(adaptor::Shape<decltype(Handler)>::kind == CommandKind::synchronous,
                  "a synchronous command's handler returns CommandResult");
    auto row = adaptor::entry<Handler>(name, keys);
    row.run_sync = &adaptor::Adapted<Handler>::run_sync;
    return row;
}

} // namespace orvane
