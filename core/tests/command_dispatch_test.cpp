/*
 * Checks the path of a page call from its name and JSON text through the command table, the
 * argument readers and the handler to its one answer. Most cases build a call around a FakeReply,
 * pass it to dispatch_command with a new AppState and compare the text the reply received.
 * Asynchronous commands answer from the worker pool, so those cases wait on the reply, while a
 * synchronous command has answered when the dispatcher returns. Handlers defined here go straight
 * to run_command, which tests the adaptors without an entry in the table.
 */
#include "core/command_entry.hpp"
#include "core/command_registry.hpp"
#include "core/runtime.hpp"
#include "platform/fake_shell.hpp"

#include <algorithm>
#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace orvane;
using platform::FakeReply;
using Outcome = FakeReply::Outcome;

// What one dispatch left behind: whether the name was known, and the reply, which may still be
// unanswered when an asynchronous command was called.
struct Dispatched {
    bool handled;
    std::shared_ptr<FakeReply> reply;
};

Dispatched dispatch(const AppState& state, std::string name, std::string args = "{}") {
    // The test keeps its own reference to the reply, because a known asynchronous command moves
    // the call, with its reply pointer, into a task.
    auto reply = std::make_shared<FakeReply>();
    auto call = platform::make_page_call(std::move(name), std::move(args), reply);
    bool handled = dispatch_command(call, state);
    return {handled, reply};
}

// Dispatches a command that must be known and waits for its answer, so it serves synchronous and
// asynchronous commands alike.
FakeReply::Answer answer_of(const AppState& state, std::string name, std::string args = "{}") {
    auto dispatched = dispatch(state, std::move(name), std::move(args));
    EXPECT_TRUE(dispatched.handled);
    auto answer = dispatched.reply->wait_for_answer();
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(FakeReply::Answer{Outcome::rejected, "<no answer>"});
}

// A state with no session and a proxy port of 0, since nothing here starts the proxy. Each test
// makes its own, so a session or port stored by one cannot reach another.
AppState fresh_state() {
    return make_app_state(new_proxy_target_slot());
}

// The names and kinds as the page knows them; any change to the table must show up here.
const std::vector<std::pair<std::string, CommandKind>>& expected_commands() {
    using enum CommandKind;
    static const std::vector<std::pair<std::string, CommandKind>> names = {
        {"nas_discover", asynchronous},
        {"nas_login", asynchronous},
        {"nas_logout", asynchronous},
        {"secure_save", synchronous},
        {"secure_load", synchronous},
        {"secure_delete", synchronous},
        {"nas_get_logs", asynchronous},
        {"nas_get_log_status", asynchronous},
        {"nas_get_latest_logs", asynchronous},
        {"nas_get_connections", asynchronous},
        {"nas_get_system_info", asynchronous},
        {"file_list_shares", asynchronous},
        {"file_list", asynchronous},
        {"file_create_folder", asynchronous},
        {"file_rename", asynchronous},
        {"file_delete", asynchronous},
        {"file_download_url", asynchronous},
        {"file_copy_move", asynchronous},
        {"file_share_link", asynchronous},
        {"file_get_info", asynchronous},
        {"file_compress", asynchronous},
        {"get_proxy_port", asynchronous},
        {"media_scan_folder", asynchronous},
        {"audio_scan_folder", asynchronous},
        {"media_get_thumbnail_url", asynchronous},
        {"media_get_stream_url", asynchronous},
        {"media_proxy_stream", asynchronous},
        {"tmdb_search", asynchronous},
        {"photo_list", asynchronous},
        {"photo_count", asynchronous},
        {"photo_search", asynchronous},
        {"photo_list_albums", asynchronous},
        {"photo_create_album", asynchronous},
        {"photo_rename_album", asynchronous},
        {"photo_delete_album", asynchronous},
        {"photo_add_to_album", asynchronous},
        {"photo_remove_from_album", asynchronous},
        {"photo_delete_items", asynchronous},
        {"photo_get_info", asynchronous},
        {"photo_set_rating", asynchronous},
        {"photo_share_link", asynchronous},
        {"photo_get_thumbnail", asynchronous},
        {"photo_download_url", asynchronous},
        {"user_list", asynchronous},
        {"user_get", asynchronous},
        {"user_quota", asynchronous},
        {"user_create", asynchronous},
        {"user_edit", asynchronous},
        {"user_delete", asynchronous},
        {"user_set_enabled", asynchronous},
        {"group_list", asynchronous},
        {"group_member_list", asynchronous},
        {"share_permissions_by_user", asynchronous},
        {"share_permission_set", asynchronous},
        {"share_list", asynchronous},
        {"app_priv_list", asynchronous},
        {"app_priv_rules_batch", asynchronous},
        {"user_quota_dsm", asynchronous},
        {"app_priv_set_rule", asynchronous},
        {"user_quota_set", asynchronous},
        {"package_uninstall", asynchronous},
        {"package_start", asynchronous},
        {"package_stop", asynchronous},
        {"package_list_installed", asynchronous},
        {"package_list_server", asynchronous},
        {"package_install", asynchronous},
        {"docker_list", asynchronous},
        {"docker_get_container", asynchronous},
        {"docker_start", asynchronous},
        {"docker_stop", asynchronous},
        {"docker_restart", asynchronous},
        {"docker_get_resource", asynchronous},
    };
    return names;
}

TEST(CommandTable, HoldsExactlyTheCommandsOfThePageWithTheirKinds) {
    ASSERT_EQ(expected_commands().size(), 72u);
    // The loop below proves that each expected command is present; the equal count is what reveals
    // an extra entry in the table.
    EXPECT_EQ(command_table().size(), 72u);
    for (const auto& [name, kind] : expected_commands()) {
        // The assertion on the pointer has to come first, since the next two checks dereference
        // it.
        const CommandEntry* entry = find_command(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(describe(*entry).name, name);
        EXPECT_EQ(describe(*entry).kind, kind) << name;
    }
}

class UnknownName : public testing::TestWithParam<std::string> {};

// A refused call must come back whole, because the shell still needs its name and reply to answer
// the page itself.
TEST_P(UnknownName, IsLeftUntouchedForTheShellToRefuse) {
    auto state = fresh_state();
    auto reply = std::make_shared<FakeReply>();
    auto call = platform::make_page_call(GetParam(), "{}", reply);
    EXPECT_FALSE(dispatch_command(call, state));
    // The reply pointer is still in the call. An accepted asynchronous call has a null pointer
    // here instead, as a later test checks.
    EXPECT_EQ(call.reply, reply);
    EXPECT_EQ(call.name, GetParam());
    EXPECT_EQ(reply->answer_calls(), 0);
}

// Near misses of nas_login in case, spaces, a shortened name and an added underscore, besides
// unrelated and empty names. The last value is given a length of 10 so that the zero byte after
// the nine letters of nas_login counts as part of the name; a plain literal would stop before it
// and give a known command.
INSTANTIATE_TEST_SUITE_P(Names, UnknownName,
                         testing::Values("nas_Login", "NAS_LOGIN", " nas_login", "nas_login ",
                                         "nas_log", "nas_login_", "abcdefg",
                                         "abcdefghijklmnopqrstuvwxyz", "docker_pause", "",
                                         std::string("nas_login\0", 10)));

TEST(Dispatch, AnUnknownNameOfTheRightLengthIsRefusedToo) {
    // user_lis has eight characters, as user_get does, so a comparison by length alone would not
    // turn it away.
    EXPECT_EQ(find_command("user_lis"), nullptr);
    EXPECT_EQ(find_command("package_list_installe"), nullptr);
}

// One call with arguments that must be refused, and the full text the page receives.
struct Refusal {
    // Becomes the end of the test's name, so it must be unique in the table and hold just letters,
    // digits and underscores.
    const char* label;
    const char* command;
    const char* args;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const Refusal& value, std::ostream* out) {
    *out << value.label;
}

class ArgumentRefusal : public testing::TestWithParam<Refusal> {};

// The state has no session, so a NAS handler that ran in spite of bad arguments would say "Not
// connected" and fail the text comparison. The arguments must therefore be refused before the
// handler starts.
TEST_P(ArgumentRefusal, RejectsWithTheKeyTheCommandAndTheReason) {
    auto state = fresh_state();
    auto answer = answer_of(state, GetParam().command, GetParam().args);
    EXPECT_EQ(answer.outcome, Outcome::rejected);
    EXPECT_EQ(answer.text, GetParam().text);
}

// Keys are read in the handler's order and the first failure ends the reading: in
// first_failure_wins, userName is a number, volume is absent and quotaMb is negative, yet the text
// speaks of userName alone. Numbers are checked for kind and range: 4294967296 is one more than a
// u32 can hold, and 1.5 is refused as a floating point value. A record may also come as an array,
// but then needs all its elements, so three values for the six of LoginRequest are a wrong length.
// A repeated key is an error at the top level and inside a record.
INSTANTIATE_TEST_SUITE_P(
    Table, ArgumentRefusal,
    testing::Values(
        Refusal{"missing_name", "photo_create_album", "{}",
                "invalid args `name` for command `photo_create_album`: command "
                "photo_create_album missing required key name"},
        Refusal{"first_missing_key", "user_create", R"({"name":"a","email":"e"})",
                "invalid args `password` for command `user_create`: command user_create "
                "missing required key password"},
        Refusal{"first_failure_wins", "user_quota_set", R"({"userName":1,"quotaMb":-1})",
                "invalid args `userName` for command `user_quota_set`: invalid type: integer "
                "`1`, expected a string"},
        Refusal{"negative_u64", "user_quota_set",
                R"({"userName":"u","volume":"/volume1","quotaMb":-1})",
                "invalid args `quotaMb` for command `user_quota_set`: invalid value: integer "
                "`-1`, expected u64"},
        Refusal{"fraction_u64", "user_quota_set",
                R"({"userName":"u","volume":"/volume1","quotaMb":1.5})",
                "invalid args `quotaMb` for command `user_quota_set`: invalid type: floating "
                "point `1.5`, expected u64"},
        Refusal{"negative_u32", "nas_get_logs", R"({"offset":-1})",
                "invalid args `offset` for command `nas_get_logs`: invalid value: integer `-1`, "
                "expected u32"},
        Refusal{"u32_overflow", "nas_get_connections", R"({"limit":4294967296})",
                "invalid args `limit` for command `nas_get_connections`: invalid value: integer "
                "`4294967296`, expected u32"},
        Refusal{"text_for_u32", "nas_get_logs", R"({"limit":"5"})",
                "invalid args `limit` for command `nas_get_logs`: invalid type: string \"5\", "
                "expected u32"},
        Refusal{"text_for_i64", "photo_delete_album", R"({"id":"7"})",
                "invalid args `id` for command `photo_delete_album`: invalid type: string \"7\", "
                "expected i64"},
        Refusal{"null_required", "user_get", R"({"name":null})",
                "invalid args `name` for command `user_get`: invalid type: null, expected a "
                "string"},
        Refusal{"text_for_bool", "user_set_enabled", R"({"name":"a","enabled":"true"})",
                "invalid args `enabled` for command `user_set_enabled`: invalid type: string "
                "\"true\", expected a boolean"},
        Refusal{"text_for_list", "file_get_info", R"({"paths":"/a"})",
                "invalid args `paths` for command `file_get_info`: invalid type: string \"/a\", "
                "expected a sequence"},
        Refusal{"record_field_missing", "nas_login",
                R"({"request":{"address":"a","password":"p"}})",
                "invalid args `request` for command `nas_login`: missing field `username`"},
        Refusal{"record_short_array", "nas_login", R"({"request":["a","u","p"]})",
                "invalid args `request` for command `nas_login`: invalid length 3, expected "
                "struct LoginRequest with 6 elements"},
        Refusal{"duplicate_top_level", "photo_create_album", R"({"name":"a","name":"b"})",
                "invalid args `name` for command `photo_create_album`: duplicate field `name`"},
        Refusal{"duplicate_in_record", "nas_login",
                R"({"request":{"address":"a","username":"u","password":"p","address":"b"}})",
                "invalid args `request` for command `nas_login`: duplicate field `address`"},
        Refusal{"sync_missing_key", "secure_load", R"({"userUid":"u"})",
                "invalid args `key` for command `secure_load`: command secure_load missing "
                "required key key"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Dispatch, ABytesPayloadIsRefusedAtTheFirstKey) {
    auto state = fresh_state();
    auto reply = std::make_shared<FakeReply>();
    auto call = platform::make_page_call("secure_save", "", reply);
    // With this flag set there is no JSON to look into, so the refusal names userUid, the first
    // key secure_save reads.
    call.args_are_bytes = true;
    ASSERT_TRUE(dispatch_command(call, state));
    // Synchronous: answered before the dispatcher returned.
    ASSERT_TRUE(reply->answer().has_value());
    EXPECT_EQ(reply->answer()->text,
              "invalid args `userUid` for command `secure_save`: command secure_save expected a "
              "value for key userUid but the IPC call used a bytes payload");
}

// A missing key and an explicit null both count as no value for an optional argument, whereas null
// for a required string is refused, as the null_required case shows.
TEST(Dispatch, OptionalArgumentsMayBeLeftOutOrNull) {
    auto state = fresh_state();
    // The handler ran (and found no session) instead of the arguments being refused.
    EXPECT_EQ(answer_of(state, "nas_get_logs", "{}").text, "Not connected");
    EXPECT_EQ(answer_of(state, "nas_get_logs", R"({"offset":null,"limit":10})").text,
              "Not connected");
    EXPECT_EQ(answer_of(state, "user_edit", R"({"name":"a","email":null})").text, "Not connected");
}

// The handler's AppState comes from the dispatcher and is not read from the page's JSON. The port
// stays 0 although the page sent 80, and a state of the wrong type, "x", is not even reported as a
// bad argument.
TEST(Dispatch, AStateMemberFromThePageHasNoEffect) {
    auto state = fresh_state();
    auto answer = answer_of(state, "get_proxy_port", R"({"state":{"proxy_port":80}})");
    EXPECT_EQ(answer.outcome, Outcome::resolved);
    EXPECT_EQ(answer.text, "0");
    EXPECT_EQ(answer_of(state, "nas_get_logs", R"({"state":"x"})").text, "Not connected");
}

TEST(Dispatch, CommandsNotBuiltYetSayNotConnectedOrNotAvailable) {
    auto state = fresh_state();
    EXPECT_EQ(answer_of(state, "user_list").text, "Not connected");
    {
        // The session can be reached only through an awaited lock, so a small coroutine on the
        // worker pool sets it.
        auto blocking = boost::asio::co_spawn(
            worker_executor(),
            [&]() -> boost::asio::awaitable<void> {
                // The guard is released when the coroutine ends, so the command dispatched
                // afterwards can take the lock.
                auto session = co_await state.session->lock();
                *session = NasSession{};
            },
            boost::asio::use_future);
        // Waits until the session is stored and rethrows an exception from the coroutine. It also
        // keeps the captured state alive for as long as the coroutine uses it.
        blocking.get();
    }
    // An empty NasSession is enough: the slot now has a value, so the same command gets past the
    // session check and reaches the second error.
    auto answer = answer_of(state, "user_list");
    EXPECT_EQ(answer.outcome, Outcome::rejected);
    EXPECT_EQ(answer.text, "user_list is not available in this version");
}

// The answer follows the shared slot: the same state gives 0 before the store and 40123 after it.
TEST(Dispatch, GetProxyPortAnswersThePortOnceStored) {
    auto state = fresh_state();
    EXPECT_EQ(answer_of(state, "get_proxy_port").text, "0");
    // The final get() makes the store complete before the next dispatch reads the port.
    boost::asio::co_spawn(
        worker_executor(),
        [&]() -> boost::asio::awaitable<void> {
            auto port = co_await state.proxy_port->lock();
            *port = 40123;
        },
        boost::asio::use_future)
        .get();
    EXPECT_EQ(answer_of(state, "get_proxy_port").text, "40123");
}

// A reply that notes the thread on which it was answered.
class ThreadNotingReply : public FakeReply {
  public:
    void resolve(std::string json_text) override {
        // The thread is noted before the base class records the answer. In the other order, a test
        // woken by the answer could read m_thread before it was written.
        note();
        FakeReply::resolve(std::move(json_text));
    }
    void reject(std::string text) override {
        note();
        FakeReply::reject(std::move(text));
    }
    std::thread::id answered_on() const {
        // Answers arrive on worker threads while the test thread reads, so both sides take
        // m_mutex.
        std::lock_guard lock(m_mutex);
        return m_thread;
    }

  private:
    void note() {
        std::lock_guard lock(m_mutex);
        m_thread = std::this_thread::get_id();
    }
    mutable std::mutex m_mutex;
    std::thread::id m_thread;
};

// Sends 200 calls before waiting for any of them, so that many are in flight on the pool together.
TEST(Dispatch, AsynchronousCallsAreEachAnsweredOnceFromWorkerThreads) {
    auto state = fresh_state();
    std::vector<std::shared_ptr<ThreadNotingReply>> replies;
    for (int i = 0; i < 200; ++i) {
        auto reply = std::make_shared<ThreadNotingReply>();
        // Odd rounds ask for get_proxy_port and even ones for docker_list, 100 calls of each.
        auto call = platform::make_page_call(i % 2 ? "get_proxy_port" : "docker_list", "{}", reply);
        ASSERT_TRUE(dispatch_command(call, state));
        EXPECT_EQ(call.reply, nullptr); // the call moved into its task
        replies.push_back(reply);
    }
    for (const auto& reply : replies) {
        ASSERT_TRUE(reply->wait_for_answer().has_value());
        // An answer from this thread would mean that the command ran inside dispatch_command and
        // held up its caller.
        EXPECT_NE(reply->answered_on(), std::this_thread::get_id());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // room for a stray second answer
    for (const auto& reply : replies)
        EXPECT_EQ(reply->answer_calls(), 1);
}

// Handlers that exist only here, to check the adaptors themselves.
boost::asio::awaitable<CommandResult> throws_midway(AppState) {
    throw std::runtime_error("the disk caught fire");
    // Never reached, but the co_return makes this function a coroutine. Without it the exception
    // would leave the call itself and not the awaited task.
    co_return answer(nullptr);
}

// Takes an argument so that the entry has a key to read; the exception then comes from the handler
// after its arguments were accepted.
CommandResult throws_at_once(std::string) {
    throw std::logic_error("unreachable state");
}

// Returns its arguments as it got them, which lets a test see what the adaptor made of the JSON:
// an optional number, a required string and a list.
boost::asio::awaitable<CommandResult> echoes(std::optional<std::uint32_t> offset, std::string name,
                                             std::vector<std::string> tags) {
    // The ordered type keeps the order of insertion. Plain nlohmann::json would sort the members
    // and put name before offset.
    nlohmann::ordered_json out;
    out["offset"] = offset ? nlohmann::ordered_json(*offset) : nlohmann::ordered_json();
    out["name"] = name;
    out["tags"] = tags;
    co_return out;
}

// The AppState parameter is supplied by the adaptor and so has no key in the entry.
constexpr CommandEntry throwing_async = async_command<&throws_midway>("test_throws_async");
constexpr CommandEntry throwing_sync = sync_command<&throws_at_once>("test_throws_sync", {"x"});
// Keys are matched to parameters by position, so they must stand in the order of the parameters of
// echoes.
constexpr CommandEntry echoing = async_command<&echoes>("test_echoes", {"offset", "name", "tags"});

// Runs an entry without looking its name up, because these entries are not in the command table,
// and checks that it answered exactly once.
FakeReply::Answer run_entry(const CommandEntry& entry, std::string args) {
    auto state = fresh_state();
    auto reply = std::make_shared<FakeReply>();
    auto call = platform::make_page_call(std::string(entry.name), std::move(args), reply);
    run_command(entry, call, state);
    auto answer = reply->wait_for_answer();
    EXPECT_EQ(reply->answer_calls(), 1);
    return answer.value_or(FakeReply::Answer{Outcome::resolved, "<no answer>"});
}

TEST(Dispatch, AHandlerThatThrowsBecomesARejection) {
    // Capturing has to begin before the handlers run and end after both answers are in. The
    // failure must therefore be logged before the reply is rejected, or the search below could
    // miss it.
    testing::internal::CaptureStderr();
    auto async_answer = run_entry(throwing_async, "{}");
    auto sync_answer = run_entry(throwing_sync, R"({"x":"y"})");
    auto logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(async_answer.outcome, Outcome::rejected);
    EXPECT_EQ(async_answer.text, "Command test_throws_async failed: the disk caught fire");
    EXPECT_EQ(sync_answer.outcome, Outcome::rejected);
    EXPECT_EQ(sync_answer.text, "Command test_throws_sync failed: unreachable state");
    EXPECT_NE(logged.find("[Orvane] Command test_throws_async failed"), std::string::npos);
}

TEST(Dispatch, ArgumentsReachTheHandlerAsTypedValuesInKeyOrder) {
    // The page's order does not matter: tags comes first here yet still reaches the third
    // parameter. The unknown key extra is ignored.
    auto answer = run_entry(echoing, R"({"tags":["b","a"],"name":"n","offset":7,"extra":true})");
    EXPECT_EQ(answer.outcome, Outcome::resolved);
    // Records keep their member order in the answer.
    EXPECT_EQ(answer.text, R"({"offset":7,"name":"n","tags":["b","a"]})");
    // The absent offset arrives as an empty optional, which echoes writes out as null.
    EXPECT_EQ(run_entry(echoing, R"({"name":"n","tags":[]})").text,
              R"({"offset":null,"name":"n","tags":[]})");
}

TEST(Dispatch, NonObjectArgumentsLeaveEveryKeyMissing) {
    // An array has no keys, so each one counts as missing. offset is optional and passes as empty,
    // which makes name the first key to be refused.
    auto answer = run_entry(echoing, "[1,2]");
    EXPECT_EQ(answer.text, "invalid args `name` for command `test_echoes`: command test_echoes "
                           "missing required key name");
}

} // namespace
