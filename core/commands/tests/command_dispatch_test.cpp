// The adaptors and the dispatcher over a small table of handlers that exist only here.

#include "core/base/runtime.hpp"
#include "core/commands/command_index.hpp"
#include "platform/shell/fake_shell.hpp"

#include <array>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace orvane;
using platform::FakeReply;
using Outcome = FakeReply::Outcome;

// The co_return is never reached, but it makes this a coroutine, so the exception comes out when
// it is awaited and not when it is called.
boost::asio::awaitable<CommandResult> throws_midway() {
    throw std::runtime_error("the disk caught fire");
    co_return answer(nullptr);
}

CommandResult throws_at_once(std::string) {
    throw std::logic_error("unreachable state");
}

boost::asio::awaitable<CommandResult> echoes(std::optional<std::uint32_t> offset, std::string name,
                                             std::vector<std::string> tags) {
    nlohmann::ordered_json out;
    // A missing offset is written as null, so the answer shows that the handler received an empty
    // optional.
    out["offset"] = offset ? nlohmann::ordered_json(*offset) : nlohmann::ordered_json();
    out["name"] = name;
    out["tags"] = tags;
    co_return out;
}

// Takes two slots of the shared state before its one argument.
boost::asio::awaitable<CommandResult> counts(Slot<int> counter, Slot<std::string> label,
                                             std::int64_t step) {
    // Stays locked until the coroutine ends, so the number in the answer is the one this call
    // produced.
    auto count = co_await counter->lock();
    *count += static_cast<int>(step);
    auto text = co_await label->lock();
    co_return answer(*text + " " + std::to_string(*count));
}

// Answers true only if the slot was supplied as well as the argument, which checks slots for a
// synchronous command.
CommandResult stores(Slot<int> counter, bool reset) {
    return answer(reset && counter != nullptr);
}

// The order matters: the assertions below and the lookup test pick rows by position.
constexpr std::array test_commands{
    async_command<&throws_midway>("test_throws_async"),
    sync_command<&throws_at_once>("test_throws_sync", {"x"}),
    async_command<&echoes>("test_echoes", {"offset", "name", "tags"}),
    async_command<&counts>("test_counts", {"step"}),
    sync_command<&stores>("test_stores", {"reset"}),
};

static_assert(test_commands[3].slot_count == 2);
static_assert(test_commands[3].slots[0] == slot_id<int>());
static_assert(test_commands[3].slots[1] == slot_id<std::string>());
static_assert(test_commands[3].key_count == 1);
static_assert(test_commands[4].kind == CommandKind::synchronous);

// GoogleTest makes a fresh fixture for each test, so the counter starts at zero whatever other
// tests did.
class TestTable : public testing::Test {
  protected:
    // Waits for the reply, so calls through here run one after another. If none comes, a
    // placeholder text makes the caller's comparison fail readably instead of unwrapping an empty
    // optional.
    FakeReply::Answer run(std::string name, std::string args) {
        auto reply = std::make_shared<FakeReply>();
        auto call = platform::make_page_call(std::move(name), std::move(args), reply);
        EXPECT_TRUE(dispatch_command(index, call, state));
        auto answer = reply->wait_for_answer();
        EXPECT_EQ(reply->answer_calls(), 1);
        return answer.value_or(FakeReply::Answer{Outcome::resolved, "<no answer>"});
    }

    // Must be declared before state, whose initializer copies it; members are initialized in order
    // of declaration.
    Slot<int> counter = make_slot<int>(0);
    SharedState state{counter, make_slot<std::string>("counted")};
    CommandIndex index{test_commands};
};

TEST_F(TestTable, AHandlerThatThrowsBecomesARejection) {
    testing::internal::CaptureStderr();
    auto async_answer = run("test_throws_async", "{}");
    // The argument must be valid, or the call would be refused before the handler could throw.
    auto sync_answer = run("test_throws_sync", R"({"x":"y"})");
    auto logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(async_answer.outcome, Outcome::rejected);
    EXPECT_EQ(async_answer.text, "Command test_throws_async failed: the disk caught fire");
    EXPECT_EQ(sync_answer.outcome, Outcome::rejected);
    EXPECT_EQ(sync_answer.text, "Command test_throws_sync failed: unreachable state");
    EXPECT_NE(logged.find("[Orvane] Command test_throws_async failed"), std::string::npos);
}

TEST_F(TestTable, ArgumentsReachTheHandlerAsTypedValuesInKeyOrder) {
    // The page's order differs from the key order and `extra` matches no key; neither affects what
    // the handler gets.
    auto answer = run("test_echoes", R"({"tags":["b","a"],"name":"n","offset":7,"extra":true})");
    EXPECT_EQ(answer.outcome, Outcome::resolved);
    // Records keep their member order in the answer.
    EXPECT_EQ(answer.text, R"({"offset":7,"name":"n","tags":["b","a"]})");
    EXPECT_EQ(run("test_echoes", R"({"name":"n","tags":[]})").text,
              R"({"offset":null,"name":"n","tags":[]})");
}

TEST_F(TestTable, NonObjectArgumentsLeaveEveryKeyMissing) {
    auto answer = run("test_echoes", "[1,2]");
    // `offset` is read first but may be missing, so the first refusal is for `name`.
    EXPECT_EQ(answer.text, "invalid args `name` for command `test_echoes`: command test_echoes "
                           "missing required key name");
}

TEST_F(TestTable, SlotsComeFromTheSharedStateAndArgumentsFromThePage) {
    EXPECT_EQ(run("test_counts", R"({"step":2})").text, R"("counted 2")");
    // The page's `counter` is ignored: the slot still holds 2 from the call before, and 2 + 3
    // gives 5.
    EXPECT_EQ(run("test_counts", R"({"step":3,"counter":100})").text, R"("counted 5")");
    EXPECT_EQ(run("test_stores", R"({"reset":true})").text, "true");
}

TEST_F(TestTable, ArgumentsAreRefusedBeforeTheHandlerRuns) {
    auto answer = run("test_counts", R"({"step":"2"})");
    EXPECT_EQ(answer.outcome, Outcome::rejected);
    EXPECT_EQ(answer.text, "invalid args `step` for command `test_counts`: invalid type: string "
                           "\"2\", expected i64");
    // Had the refused call reached the handler, the count would now be more than 1.
    EXPECT_EQ(run("test_counts", R"({"step":1})").text, R"("counted 1")");
}

// Arguments past the bounds are refused as arguments before they are parsed, so neither their
// size nor their depth reaches a handler or the answer's printing.
TEST_F(TestTable, OversizedOrDeeplyNestedArgumentsAreRefusedUnparsed) {
    // An unfinished object, which the cases below complete after a long run of x.
    const std::string name = R"({"name":")";
    const struct {
        // The last case never closes its brackets, yet the reason is depth and not bad syntax,
        // which shows that depth is checked before parsing.
        std::string args;
        std::string reason;
    } cases[] = {
        {name + std::string(16 * 1024 * 1024, 'x') + R"(","tags":[]})",
         "the arguments are larger than 16 MB"},
        {R"({"name":"n","tags":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "the arguments are nested deeper than 256 levels"},
        {std::string(300, '['), "the arguments are nested deeper than 256 levels"},
    };
    for (const auto& each : cases) {
        auto answer = run("test_echoes", each.args);
        EXPECT_EQ(answer.outcome, Outcome::rejected);
        // The refusal concerns the arguments as a whole, so it is reported under the first key
        // read, even though `offset` may be missing.
        EXPECT_EQ(answer.text, "invalid args `offset` for command `test_echoes`: " + each.reason);
    }
    // Just inside both bounds, arguments are read as usual.
    auto inside = run("test_echoes", name + std::string(15 * 1024 * 1024, 'x') + R"(","tags":[]})");
    EXPECT_EQ(inside.outcome, Outcome::resolved);
    // The object, the tags array and 254 more arrays make exactly 256 levels. The text is
    // therefore parsed, and the refusal is about the type of an element in `tags`.
    std::string nested_tags =
        R"({"name":"n","tags":[)" + std::string(254, '[') + std::string(254, ']') + "]}";
    EXPECT_EQ(run("test_echoes", nested_tags).text,
              "invalid args `tags` for command `test_echoes`: invalid type: sequence, expected a "
              "string");
}

// Every call of a burst gets its one answer.
TEST_F(TestTable, AThousandCallsAtOnceAreAllAnswered) {
    // Replies are collected first and awaited only after the last call has started, so that calls
    // can overlap on the worker pool.
    std::vector<std::shared_ptr<FakeReply>> replies;
    for (int i = 0; i < 1000; ++i) {
        auto reply = std::make_shared<FakeReply>();
        auto call = platform::make_page_call("test_counts", R"({"step":1})", reply);
        ASSERT_TRUE(dispatch_command(index, call, state));
        replies.push_back(reply);
    }
    for (const auto& reply : replies) {
        auto answer = reply->wait_for_answer();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, Outcome::resolved);
        EXPECT_EQ(reply->answer_calls(), 1);
    }
    // A step of 0 reads the total without changing it; 1000 means that no increment was lost
    // between overlapping calls.
    EXPECT_EQ(run("test_counts", R"({"step":0})").text, R"("counted 1000")");
}

TEST_F(TestTable, ExamplesAreArgumentsEachCommandAccepts) {
    for (const auto& entry : test_commands) {
        // These handlers throw whatever their arguments are, so an accepted example could not show
        // as a resolved answer.
        if (entry.name.find("throws") != std::string_view::npos)
            continue;
        auto answer = run(std::string(entry.name), entry.example_arguments());
        EXPECT_EQ(answer.outcome, Outcome::resolved) << entry.name << ": " << answer.text;
    }
}

TEST(CommandIndex, FindsExactNamesOnly) {
    CommandIndex index(test_commands);
    EXPECT_EQ(index.find("test_echoes"), &test_commands[2]);
    // The table's names are 11 to 17 bytes long. "Test_echoes" and "test_echoes " fit that range
    // and fail in the map, while the others are refused by length.
    for (std::string_view name :
         {"test_echoe", "Test_echoes", "test_echoes ", "", "x", "test_counts_and_much_more"})
        EXPECT_EQ(index.find(name), nullptr) << name;
    // The explicit length keeps the trailing null byte in the view, so these 12 bytes must not
    // match the 11-byte name.
    EXPECT_EQ(index.find(std::string_view("test_echoes\0", 12)), nullptr);
}

} // namespace
