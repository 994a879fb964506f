// The program's joined command table: lookup, argument refusals, answers from worker threads,
// and every NAS command without a session.

#include "app/app_state.hpp"
#include "app/command_table.hpp"
#include "app/required_commands.hpp"
#include "core/base/runtime.hpp"
#include "platform/shell/fake_shell.hpp"
#include "tests/fake_dsm/fake_dsm.hpp"

#include <algorithm>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace orvane;
using platform::FakeReply;
using Outcome = FakeReply::Outcome;

// `handled` is what the dispatcher returned. The reply may still be unanswered at that moment,
// because an asynchronous command answers later from a worker.
struct Dispatched {
    bool handled;
    std::shared_ptr<FakeReply> reply;
};

// Sends one call through the program's real index and returns without waiting for the answer. The
// reply is shared with the call, so it can still be read here after the call has moved into its
// task.
Dispatched dispatch(const AppState& state, std::string name, std::string args = "{}") {
    auto reply = std::make_shared<FakeReply>();
    auto call = platform::make_page_call(std::move(name), std::move(args), reply);
    bool handled = dispatch_command(command_index(), call, shared_state(state));
    return {handled, reply};
}

// Waits for the reply, so synchronous and asynchronous commands look alike to a test. A missing
// answer is recorded as a failure and replaced by a rejected placeholder, which lets the caller's
// comparisons go on instead of reading an empty optional.
FakeReply::Answer answer_of(const AppState& state, std::string name, std::string args = "{}") {
    auto dispatched = dispatch(state, std::move(name), std::move(args));
    EXPECT_TRUE(dispatched.handled);
    auto answer = dispatched.reply->wait_for_answer();
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(FakeReply::Answer{Outcome::rejected, "<no answer>"});
}

// The table's static check looks through the joined array itself; this one goes through the index,
// so a fault in the lookup shows here.
TEST(CommandTable, HoldsEveryCommandThePageIsBuiltOn) {
    for (std::string_view name : required_commands)
        EXPECT_NE(command_index().find(name), nullptr) << name;
}

TEST(CommandTable, OnlyTheSecureStoreRunsOnTheMainThread) {
    for (const auto& entry : command_table()) {
        // The comparison below works in both directions: a secure_ command made asynchronous
        // fails, and so does any other command made synchronous.
        bool store = entry.name.starts_with("secure_");
        EXPECT_EQ(entry.kind == CommandKind::synchronous, store) << entry.name;
        // Compares addresses, not names: the index must lead to the table's own entry, not to a
        // copy or to another entry.
        EXPECT_EQ(command_index().find(entry.name), &entry);
    }
}

// The static check measures handlers against provided_slots, but at run time they take their slots
// from what shared_state() builds. A slot that a handler needs and that is left out of
// shared_state() alone would compile and fail only here.
TEST(CommandTable, EveryHandlerFindsItsSlotsInTheProgramsState) {
    auto shared = shared_state(make_app_state());
    for (const auto& entry : command_table()) {
        for (SlotId slot : entry.required_slots())
            EXPECT_TRUE(shared.holds(slot)) << entry.name;
    }
}

class UnknownName : public testing::TestWithParam<std::string> {};

// The shell still has to refuse the call, so the dispatcher must leave the reply and the name in
// place. The count of 0 shows that it has not answered by itself as well.
TEST_P(UnknownName, IsLeftUntouchedForTheShellToRefuse) {
    auto state = make_app_state();
    auto reply = std::make_shared<FakeReply>();
    auto call = platform::make_page_call(GetParam(), "{}", reply);
    EXPECT_FALSE(dispatch_command(command_index(), call, shared_state(state)));
    EXPECT_EQ(call.reply, reply);
    EXPECT_EQ(call.name, GetParam());
    EXPECT_EQ(reply->answer_calls(), 0);
}

// The first names are near misses of nas_login: other case, a space at either end, shorter,
// longer. After them come unrelated texts and the empty name. The last is given a length of 10, so
// the zero byte after the nine letters belongs to the name; a comparison that stopped at the zero
// would take it for nas_login.
INSTANTIATE_TEST_SUITE_P(Names, UnknownName,
                         testing::Values("nas_Login", "NAS_LOGIN", " nas_login", "nas_login ",
                                         "nas_log", "nas_login_", "abcdefg",
                                         "abcdefghijklmnopqrstuvwxyz", "docker_pause", "",
                                         std::string("nas_login\0", 10)));

// A lookup that trusted the length would be caught here: user_lis has 8 characters like user_get,
// and package_list_installe has 21 like photo_download_status.
TEST(Dispatch, AnUnknownNameOfTheRightLengthIsRefusedToo) {
    EXPECT_EQ(command_index().find("user_lis"), nullptr);
    EXPECT_EQ(command_index().find("package_list_installe"), nullptr);
}

// One refused call. The label becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Refusal {
    const char* label;
    const char* command;
    const char* args;
    const char* text;
};

// GoogleTest finds this function through the argument's namespace and prints the label; without it
// a failure would show the struct as raw bytes.
void PrintTo(const Refusal& value, std::ostream* out) {
    *out << value.label;
}

class ArgumentRefusal : public testing::TestWithParam<Refusal> {};

// The arguments must be refused before the handler runs. The state holds no session, so a NAS
// command such as user_get that let its arguments through would answer "Not connected" and fail
// the text comparison.
TEST_P(ArgumentRefusal, RejectsWithTheKeyTheCommandAndTheReason) {
    auto state = make_app_state();
    auto answer = answer_of(state, GetParam().command, GetParam().args);
    EXPECT_EQ(answer.outcome, Outcome::rejected);
    EXPECT_EQ(answer.text, GetParam().text);
}

// In first_failure_wins both userName and quotaMb are bad and volume is left out, yet only
// userName is reported: reading stops at the first failure. u32_overflow sends 4294967296, one
// more than 32 bits can hold. An array is read as the record's fields in sequence, so
// record_short_array is refused for its length of 3 and not for its type. A repeated key is
// refused, at the top level and inside a record, instead of the last value winning.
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

// The flag alone marks the payload as bytes. The refusal has to name that cause instead of
// treating the empty text as bad JSON, and it names userUid because reading stops at the first
// key.
TEST(Dispatch, ABytesPayloadIsRefusedAtTheFirstKey) {
    auto state = make_app_state();
    auto reply = std::make_shared<FakeReply>();
    auto call = platform::make_page_call("secure_save", "", reply);
    call.args_are_bytes = true;
    ASSERT_TRUE(dispatch_command(command_index(), call, shared_state(state)));
    // Synchronous: answered before the dispatcher returned.
    ASSERT_TRUE(reply->answer().has_value());
    EXPECT_EQ(reply->answer()->text,
              "invalid args `userUid` for command `secure_save`: command secure_save expected a "
              "value for key userUid but the IPC call used a bytes payload");
}

TEST(Dispatch, OptionalArgumentsMayBeLeftOutOrNull) {
    auto state = make_app_state();
    // The handler ran (and found no session) instead of the arguments being refused.
    EXPECT_EQ(answer_of(state, "nas_get_logs", "{}").text, "Not connected");
    EXPECT_EQ(answer_of(state, "nas_get_logs", R"({"offset":null,"limit":10})").text,
              "Not connected");
    // A null passes for an optional key, while the null_required case above shows it refused for a
    // key that the handler must have.
    EXPECT_EQ(answer_of(state, "user_edit", R"({"name":"a","email":null})").text, "Not connected");
}

// The page sends a key called `state` of its own, once as an object and once as a text. Handlers
// take their slots from the program, so the port stays at the 0 stored by make_app_state() and
// does not become 80.
TEST(Dispatch, AStateMemberFromThePageHasNoEffect) {
    auto state = make_app_state();
    auto answer = answer_of(state, "get_proxy_port", R"({"state":{"proxy_port":80}})");
    EXPECT_EQ(answer.outcome, Outcome::resolved);
    EXPECT_EQ(answer.text, "0");
    EXPECT_EQ(answer_of(state, "nas_get_logs", R"({"state":"x"})").text, "Not connected");
}

// The folder path is given so that the argument check passes and the answer can only come from the
// missing session.
TEST(Dispatch, TheScansWithoutASessionSayNotConnected) {
    auto state = make_app_state();
    for (const char* scan : {"media_scan_folder", "audio_scan_folder"})
        EXPECT_EQ(answer_of(state, scan, R"({"folderPath":"/music"})").text, "Not connected")
            << scan;
}

TEST(Dispatch, GetProxyPortAnswersThePortOnceStored) {
    auto state = make_app_state();
    EXPECT_EQ(answer_of(state, "get_proxy_port").text, "0");
    // The slot's lock is awaited, so the write runs as a coroutine on the worker pool. get()
    // blocks until it is done, which keeps the captured reference valid and puts the write before
    // the second question.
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
    // The thread is noted before the base class stores the answer, because the waiting test may go
    // on as soon as the answer is there. Noted afterwards, answered_on() could return the default
    // id, which also differs from the test's thread and would prove nothing.
    void resolve(std::string json_text) override {
        note();
        FakeReply::resolve(std::move(json_text));
    }
    void reject(std::string text) override {
        note();
        FakeReply::reject(std::move(text));
    }
    std::thread::id answered_on() const {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }

  private:
    void note() {
        std::lock_guard lock(m_mutex);
        m_thread = std::this_thread::get_id();
    }
    // Guards m_thread, which is written on the answering thread and read on the test's. It is
    // mutable so that the const reader can lock it.
    mutable std::mutex m_mutex;
    std::thread::id m_thread;
};

// All 200 calls are sent before the first is awaited, so their answers can overlap. Even numbers
// send docker_list, which is rejected for want of a session, and odd ones get_proxy_port, which
// resolves; both ways of answering are therefore tried 100 times.
TEST(Dispatch, AsynchronousCallsAreEachAnsweredOnceFromWorkerThreads) {
    auto state = make_app_state();
    std::vector<std::shared_ptr<ThreadNotingReply>> replies;
    for (int i = 0; i < 200; ++i) {
        auto reply = std::make_shared<ThreadNotingReply>();
        auto call = platform::make_page_call(i % 2 ? "get_proxy_port" : "docker_list", "{}", reply);
        ASSERT_TRUE(dispatch_command(command_index(), call, shared_state(state)));
        EXPECT_EQ(call.reply, nullptr); // the call moved into its task
        replies.push_back(reply);
    }
    for (const auto& reply : replies) {
        ASSERT_TRUE(reply->wait_for_answer().has_value());
        // This thread only sends and waits, so an answer noted on it would mean that the handler
        // ran inside dispatch_command().
        EXPECT_NE(reply->answered_on(), std::this_thread::get_id());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // room for a stray second answer
    for (const auto& reply : replies)
        EXPECT_EQ(reply->answer_calls(), 1);
}

// Commands that answer without a NAS session on purpose.
const std::set<std::string_view> answered_without_a_nas = {
    "nas_discover",          // scans the local network
    "nas_login",             // makes the session
    "nas_logout",            // without a session there is nothing to end: it answers null
    "secure_save",           // the secure store on this computer
    "secure_load",           //
    "secure_delete",         //
    "get_proxy_port",        // the media proxy on loopback
    "media_proxy_token",     //
    "tmdb_search",           // the poster service, not the NAS
    "nas_activity",          // this program's own record of what holds the session
    "file_download_status",  // this program's own downloads
    "file_download_cancel",  //
    "photo_download_status", //
    "photo_download_cancel", //
};

// After a logout the proxy target is empty too; the session slot alone must stop a command
// from reaching the NAS all the same.
class WithoutASession : public testing::Test {
  protected:
    // Logs in to a fake NAS and out again, so the test meets a state that has held a session and
    // not merely a fresh one. The requests made by these two calls are cleared at the end;
    // whatever the fake records afterwards was sent by the test itself. The ASSERT lines stop the
    // set-up at once, since the test means nothing without a login that worked.
    void SetUp() override {
        fake_dsm::StartOptions options;
        options.protocols = fake_dsm::Protocols::http_only;
        auto started = fake_dsm::FakeDsm::start(std::move(options));
        ASSERT_TRUE(started) << started.error();
        dsm = std::move(started).value();
        auto address = "http://127.0.0.1:" + std::to_string(dsm->ports().http);
        // Three pieces make one JSON text: the first raw string ends with the quote that opens the
        // address, and the last begins with the quote that closes it.
        auto login = answer_of(state, "nas_login",
                               R"({"request":{"address":")" + address +
                                   R"(","username":"admin","password":"admin-pass"}})");
        ASSERT_EQ(login.outcome, Outcome::resolved) << login.text;
        // A resolved answer is not enough, because the success flag is carried inside its JSON.
        ASSERT_NE(login.text.find(R"("success":true)"), std::string::npos) << login.text;
        ASSERT_EQ(answer_of(state, "nas_logout").text, "null");
        dsm->clear_requests();
    }

    AppState state = make_app_state();
    std::unique_ptr<fake_dsm::FakeDsm> dsm;
};

// Walks the table instead of a list of names, so a command added later is covered at once: it must
// either answer "Not connected" or be entered in answered_without_a_nas.
TEST_F(WithoutASession, EveryNasCommandAnswersNotConnectedAndSendsNothing) {
    std::size_t checked = 0;
    for (const auto& entry : command_table()) {
        if (answered_without_a_nas.contains(entry.name))
            continue;
        // The example arguments have to pass the command's own argument check; otherwise the
        // answer would be an "invalid args" text and the session check would never be reached.
        auto answer = answer_of(state, std::string(entry.name), entry.example_arguments());
        EXPECT_EQ(answer.outcome, Outcome::rejected) << entry.name;
        EXPECT_EQ(answer.text, "Not connected")
            << entry.name << " with " << entry.example_arguments();
        ++checked;
    }
    // Also proves that each name in the set is a real command. A misspelt name skips nothing: with
    // 100 commands and 14 names, one of them wrong, 87 would be checked where 86 are expected.
    EXPECT_EQ(checked, command_table().size() - answered_without_a_nas.size());
    EXPECT_TRUE(dsm->requests().empty());
    // Logging out again finds no session to end, so it must answer null and still send nothing.
    EXPECT_EQ(answer_of(state, "nas_logout").text, "null");
    EXPECT_TRUE(dsm->requests().empty());
}

} // namespace
