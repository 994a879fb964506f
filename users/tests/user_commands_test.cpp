// The user administration commands against the fake NAS: every request as sent, refusals
// answered as values, and a new user's password kept out of addresses, error texts and the
// console.

#include "tests/support/logged_in_nas.hpp"
#include "users/users_commands.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using nlohmann::json;
using Params = std::map<std::string, std::string>;

// A name that survives only exact handling: quotes, a backslash, an apostrophe, a blank and
// non-ASCII letters.
const std::string odd_name = "Zo\xC3\xAB \"Z\" \\ O'Neil";
// Meets the request log only as "<secret>", which is why the tables below expect that text in its
// place.
const std::string strong_password = "Str0ng!pass";

using Command = std::function<boost::asio::awaitable<CommandResult>(SessionSlot)>;

// One command and the request it must cause. Parameters are compared as a whole map, so one too
// many fails a row just as a missing one does.
struct SentRequest {
    const char* label;
    // The table is built before any fixture exists, so a row holds a function that still waits for
    // its session instead of a started command.
    Command command;
    const char* method; // "GET" or "POST"
    Params params;      // besides _sid
};

void PrintTo(const SentRequest& row, std::ostream* out) {
    *out << row.label;
}

// Adds the three parameters that name a NAS call to a row's own. They are written last, so they
// would replace entries of the same name in extra.
Params frame(const char* api, const char* version, const char* method, Params extra) {
    extra["api"] = api;
    extra["version"] = version;
    extra["method"] = method;
    return extra;
}

Params user(const char* method, Params extra) {
    return frame("SYNO.Core.User", "1", method, std::move(extra));
}

// Shared ground for the tests here. The fake NAS is started before logging in, and the login
// itself does not show up in the fake's request list, so the tests can count requests from zero
// afterwards.
class UserCommandsTest : public testing::LoggedInNas {
  protected:
    void log_in_as_admin() {
        start_fake();
        log_in("admin", "admin-pass");
    }

    // For commands that must bring an answer. A refusal by the NAS passes too, because it arrives
    // as a value with "success" false; only a result holding an error fails the test. In that case
    // the answer is a JSON null, on which lookups such as ["success"] yield null, so the caller's
    // comparison fails without a crash.
    json run_ok(boost::asio::awaitable<CommandResult> task) {
        auto result = run(std::move(task));
        // gtest evaluates the streamed text only when the check fails, so error() is not asked of
        // a successful result. EXPECT is needed here, as ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(result) << result.error();
        return result ? json(*result) : json();
    }

    // Answers the one request sent since the login. The reference points into the member log, so
    // it holds only until the next call fills that again.
    const fake_dsm::LoggedRequest& only_request() {
        log = dsm->requests();
        EXPECT_EQ(log.size(), 1u);
        // Something to refer to when nothing was sent: the caller's checks then fail on empty
        // fields, where back() on an empty vector would be undefined.
        static const fake_dsm::LoggedRequest none;
        return log.empty() ? none : log.back();
    }

    std::vector<fake_dsm::LoggedRequest> log;
};

// Takes only the parameter interface from gtest, since the fixture already brings the test base
// class; TestWithParam would add that base a second time.
class SentRequests : public UserCommandsTest, public ::testing::WithParamInterface<SentRequest> {};

// Runs a row's command in a fresh session and compares the logged request. Only the sending is
// judged: a refusal by the fake NAS would still pass the ASSERT, as refusals are values.
TEST_P(SentRequests, GoAsTheTableSays) {
    const auto& row = GetParam();
    log_in_as_admin();
    auto result = run(row.command(session));
    ASSERT_TRUE(result) << result.error();
    const auto& request = only_request();
    EXPECT_EQ(request.method, row.method);
    EXPECT_EQ(request.path, "/webapi/entry.cgi");
    Params expected = row.params;
    // Each command sends the session id, so it is added here once and not in every row. The log
    // shows it masked, like the password.
    expected["_sid"] = "<secret>";
    // The conversion to std::string makes this compare characters; two const char pointers would
    // be compared by address.
    if (std::string(row.method) == "GET") {
        EXPECT_EQ(request.query, expected);
        EXPECT_TRUE(request.form.empty());
    } else {
        // Everything in the body, the password and the session id included; the address has no
        // query at all.
        EXPECT_TRUE(request.query.empty());
        EXPECT_EQ(request.form, expected);
    }
}

// The rows fix when a parameter is left out and when it is sent empty. Creating with "" omits the
// e-mail, while a blank " " is sent as given. Editing with nullopt omits it, while "" is sent and
// clears it. Enabling is turned round on the way: true goes out as expired "false".
INSTANTIATE_TEST_SUITE_P(
    EveryPlainCommand, SentRequests,
    ::testing::Values(
        SentRequest{"user_list", [](SessionSlot s) { return user_list(s); }, "GET",
                    user("list", {{"type", "local"},
                                  {"offset", "0"},
                                  {"limit", "200"},
                                  {"additional", R"(["email","description","expired"])"}})},
        SentRequest{"user_get", [](SessionSlot s) { return user_get(s, odd_name); }, "GET",
                    user("get", {{"name", odd_name},
                                 {"additional", R"(["email","description","expired",)"
                                                R"("password_last_change","groups"])"}})},
        SentRequest{"user_create without e-mail and description",
                    [](SessionSlot s) { return user_create(s, "bob", {strong_password}, "", ""); },
                    "POST", user("create", {{"name", "bob"}, {"password", "<secret>"}})},
        SentRequest{
            "user_create with a blank e-mail",
            [](SessionSlot s) { return user_create(s, "bob", {strong_password}, " ", "Bob"); },
            "POST",
            user("create", {{"name", "bob"},
                            {"password", "<secret>"},
                            {"email", " "},
                            {"description", "Bob"}})},
        SentRequest{"user_edit with nothing given",
                    [](SessionSlot s) { return user_edit(s, "alice", std::nullopt, std::nullopt); },
                    "POST", user("set", {{"name", "alice"}})},
        SentRequest{"user_edit clearing the e-mail",
                    [](SessionSlot s) { return user_edit(s, "alice", "", "Alice"); }, "POST",
                    user("set", {{"name", "alice"}, {"email", ""}, {"description", "Alice"}})},
        SentRequest{"user_delete", [](SessionSlot s) { return user_delete(s, "alice"); }, "POST",
                    user("delete", {{"name", "alice"}})},
        SentRequest{"user_set_enabled true",
                    [](SessionSlot s) { return user_set_enabled(s, "alice", true); }, "POST",
                    user("set", {{"name", "alice"}, {"expired", "false"}})},
        SentRequest{"user_set_enabled false",
                    [](SessionSlot s) { return user_set_enabled(s, "alice", false); }, "POST",
                    user("set", {{"name", "alice"}, {"expired", "true"}})},
        SentRequest{"group_list", [](SessionSlot s) { return group_list(s); }, "GET",
                    frame("SYNO.Core.Group", "1", "list",
                          {{"type", "local"}, {"offset", "0"}, {"limit", "200"}})},
        SentRequest{"group_member_list",
                    [](SessionSlot s) { return group_member_list(s, "administrators"); }, "GET",
                    frame("SYNO.Core.Group.Member", "1", "list",
                          {{"group", "administrators"},
                           {"group_name", "administrators"},
                           {"offset", "0"},
                           {"limit", "200"}})},
        SentRequest{"share_list", [](SessionSlot s) { return share_list(s); }, "GET",
                    frame("SYNO.Core.Share", "1", "list", {})},
        SentRequest{"app_priv_list", [](SessionSlot s) { return app_priv_list(s); }, "GET",
                    frame("SYNO.Core.AppPriv.App", "2", "list", {})},
        SentRequest{"user_quota", [](SessionSlot s) { return user_quota(s, "alice"); }, "GET",
                    frame("SYNO.Core.Quota", "1", "get", {{"user", "alice"}})},
        SentRequest{"user_quota_dsm", [](SessionSlot s) { return user_quota_dsm(s, "alice"); },
                    "GET", frame("SYNO.Core.Quota", "1", "get", {{"name", "alice"}})}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in a test name, and names must differ.
        // "user_edit with nothing given" becomes user_edit_with_nothing_given, so two labels that
        // differ only in punctuation would clash.
        std::string name = info.param.label;
        // The cast below is needed because std::isalnum is undefined for negative values, which a
        // plain char can hold for non-ASCII letters.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// One command and the exact JSON text it must put into the "compound" parameter. The text is a
// std::string because several rows join it from pieces.
struct CompoundText {
    const char* label;
    Command command;
    std::string compound;
};

void PrintTo(const CompoundText& row, std::ostream* out) {
    *out << row.label;
}

// The compound texts as the NAS receives them, names escaped by the JSON writer.
const std::string odd = R"(Zoë \"Z\" \\ O'Neil)";

class CompoundTexts : public UserCommandsTest,
                      public ::testing::WithParamInterface<CompoundText> {};

// Compares text, not parsed JSON, so the escaping of names and the order of keys are checked too.
// The keys in the expected texts are in alphabetical order, as nlohmann::json writes them by
// default.
TEST_P(CompoundTexts, AreExact) {
    log_in_as_admin();
    auto result = run(GetParam().command(session));
    ASSERT_TRUE(result) << result.error();
    const auto& request = only_request();
    EXPECT_EQ(request.method, "GET");
    // The five parameters checked below and the session id. The count would reveal any further
    // one.
    EXPECT_EQ(request.query.size(), 6u);
    EXPECT_EQ(request.param("api"), "SYNO.Entry.Request");
    EXPECT_EQ(request.param("version"), "1");
    EXPECT_EQ(request.param("method"), "request");
    EXPECT_EQ(request.param("stop_when_error"), "false");
    EXPECT_EQ(request.param("compound"), GetParam().compound);
}

std::string permission_set_text(const char* deny, const char* read_only, const char* writable) {
    return std::string(
               R"([{"api":"SYNO.Core.Share.Permission","method":"set","name":"pub\"lic\\",)") +
           R"("permissions":[{"is_deny":)" + deny + R"(,"is_readonly":)" + read_only +
           R"(,"is_writable":)" + writable + R"(,"name":")" + odd +
           R"("}],"user_group_type":"local_user","version":1}])";
}

// Expected text for an allow or deny rule. Both arguments are JSON lists as text, so allowing
// passes ["all"] and then [].
std::string rule_set_text(const char* allow, const char* deny) {
    return std::string(R"([{"api":"SYNO.Core.AppPriv.Rule","method":"set","rules":[{"allow_ip":)") +
           allow + R"(,"app_id":"SYNO.Désktop","deny_ip":)" + deny + R"(,"entity_name":")" + odd +
           R"(","entity_type":"user"}],"version":1}])";
}

// Of the permissions, rw, ro and deny each set one flag, and none sets all three to false. A quota
// goes out in bytes: 1 becomes 1048576, and 17592186044415 becomes 18446744073708503040, which
// lies above the signed 64-bit range and so has to be written as an unsigned number. Removing a
// rule is a different request, with method "delete" and no "rules" list.
INSTANTIATE_TEST_SUITE_P(
    EveryCompoundCommand, CompoundTexts,
    ::testing::Values(
        CompoundText{
            "permissions of a user",
            [](SessionSlot s) { return share_permissions_by_user(s, odd_name); },
            std::string(R"([{"api":"SYNO.Core.Share.Permission","method":"list_by_user",)") +
                R"("name":")" + odd + R"(","user_group_type":"local_user","version":1}])"},
        CompoundText{
            "read and write",
            [](SessionSlot s) { return share_permission_set(s, "pub\"lic\\", odd_name, "rw"); },
            permission_set_text("false", "false", "true")},
        CompoundText{
            "read only",
            [](SessionSlot s) { return share_permission_set(s, "pub\"lic\\", odd_name, "ro"); },
            permission_set_text("false", "true", "false")},
        CompoundText{
            "no access",
            [](SessionSlot s) { return share_permission_set(s, "pub\"lic\\", odd_name, "deny"); },
            permission_set_text("true", "false", "false")},
        CompoundText{
            "permission taken away",
            [](SessionSlot s) { return share_permission_set(s, "pub\"lic\\", odd_name, "none"); },
            permission_set_text("false", "false", "false")},
        CompoundText{"a quota of one megabyte",
                     [](SessionSlot s) { return user_quota_set(s, odd_name, "/volume1", 1); },
                     std::string(R"([{"api":"SYNO.Core.Quota","method":"set","name":")") + odd +
                         R"(","user_quota":[{"quota":1048576,"volume":"/volume1"}],"version":1}])"},
        CompoundText{"no quota",
                     [](SessionSlot s) { return user_quota_set(s, "alice", "/volume1", 0); },
                     R"([{"api":"SYNO.Core.Quota","method":"set","name":"alice",)"
                     R"("user_quota":[{"quota":0,"volume":"/volume1"}],"version":1}])"},
        CompoundText{
            "the largest quota",
            [](SessionSlot s) { return user_quota_set(s, "alice", "/volume1", 17592186044415ull); },
            R"([{"api":"SYNO.Core.Quota","method":"set","name":"alice",)"
            R"("user_quota":[{"quota":18446744073708503040,"volume":"/volume1"}],"version":1}])"},
        CompoundText{
            "rules of two applications, duplicates kept",
            [](SessionSlot s) {
                // Both entries for b are sent, which keeps the results in step with the ids;
                // reduce_rule_batch matches them by position.
                return app_priv_rules_batch(s, {"SYNO.Désktop", "b", "b"});
            },
            R"([{"api":"SYNO.Core.AppPriv.Rule","app_id":"SYNO.Désktop","method":"list","version":1},)"
            R"({"api":"SYNO.Core.AppPriv.Rule","app_id":"b","method":"list","version":1},)"
            R"({"api":"SYNO.Core.AppPriv.Rule","app_id":"b","method":"list","version":1}])"},
        CompoundText{"rules of no application",
                     [](SessionSlot s) { return app_priv_rules_batch(s, {}); }, "[]"},
        CompoundText{
            "allow",
            [](SessionSlot s) { return app_priv_set_rule(s, "SYNO.Désktop", odd_name, "allow"); },
            rule_set_text(R"(["all"])", "[]")},
        CompoundText{
            "deny",
            [](SessionSlot s) { return app_priv_set_rule(s, "SYNO.Désktop", odd_name, "deny"); },
            rule_set_text("[]", R"(["all"])")},
        CompoundText{
            "remove",
            [](SessionSlot s) { return app_priv_set_rule(s, "SYNO.Désktop", odd_name, "remove"); },
            std::string(
                R"([{"api":"SYNO.Core.AppPriv.Rule","app_id":"SYNO.Désktop","entity_name":")") +
                odd + R"(","entity_type":"user","method":"delete","version":1}])"}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Checks that bad arguments end in an error before anything is sent, even with a valid session.
TEST_F(UserCommandsTest, UnknownPermissionsActionsAndHugeQuotasAreRefusedUnsent) {
    log_in_as_admin();
    // Near misses: wrong case, an empty text, a trailing blank and a plausible other word. Names
    // must match exactly, as nothing is trimmed or folded.
    for (const char* perm : {"RW", "Ro", "", "none ", "read"}) {
        auto result = run(share_permission_set(session, "public", "alice", perm));
        ASSERT_FALSE(result) << perm;
        EXPECT_EQ(result.error(), "Unknown permission: expected rw, ro, deny or none");
    }
    for (const char* action : {"Allow", "DENY", "", "delete"}) {
        auto result = run(app_priv_set_rule(session, "SYNO.Desktop", "alice", action));
        ASSERT_FALSE(result) << action;
        EXPECT_EQ(result.error(), "Unknown action: expected allow, deny or remove");
    }
    // One more than the largest quota. Times 1048576 it would be exactly 2 to the 64th and wrap to
    // 0, the value the "no quota" row sends.
    auto huge = run(user_quota_set(session, "alice", "/volume1", 17592186044416ull));
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error(), "Quota too large: at most 17592186044415 MB");
    // Holds although a login came first, since the login is not in this list.
    EXPECT_TRUE(dsm->requests().empty());
}

// Makes changes and reads them back, so the names must survive both directions. The steps build on
// each other: the account comes first, under ASSERT because all the rest needs it, and its
// deletion last.
TEST_F(UserCommandsTest, ChangesRoundTripExactlyThroughTheNas) {
    log_in_as_admin();
    ASSERT_EQ(run_ok(user_create(session, odd_name, {strong_password}, "", "Zoë"))["success"],
              true);
    EXPECT_EQ(run_ok(share_permission_set(session, "public", odd_name, "rw")),
              json({{"success", true}}));
    // The set command answers only its success, so the new permission has to be read back with a
    // separate command.
    auto permissions = run_ok(share_permissions_by_user(session, odd_name));
    ASSERT_EQ(permissions["success"], true) << permissions.dump();
    EXPECT_EQ(permissions["data"]["shares"][1]["name"], "public");
    EXPECT_EQ(permissions["data"]["shares"][1]["is_writable"], true);

    EXPECT_EQ(run_ok(user_quota_set(session, odd_name, "/volume1", 2048))["success"], true);
    auto quota = run_ok(user_quota_dsm(session, odd_name));
    // 2048 MB are 2147483648 bytes, one more than a 32-bit int can hold, hence the ull.
    EXPECT_EQ(quota["data"]["user_quota"][0]["quota_value"], 2048ull * 1048576);

    EXPECT_EQ(run_ok(app_priv_set_rule(session, "SYNO.Desktop", odd_name, "deny"))["success"],
              true);
    // One known application and one the NAS does not answer for. The batch still succeeds as a
    // whole, and the failure shows only under "errors".
    auto rules = run_ok(app_priv_rules_batch(session, {"SYNO.Desktop", "SYNO.Nothing"}));
    EXPECT_EQ(rules["success"], true);
    // The new rule is looked for at index 1, behind an entry this test leaves alone.
    EXPECT_EQ(rules["data"]["SYNO.Desktop"][1]["entity_name"], odd_name);
    EXPECT_EQ(rules["data"]["SYNO.Desktop"][1]["deny_ip"], json({"all"}));
    // An application the NAS refused to read is named as refused, never as having no rules.
    EXPECT_FALSE(rules["data"].contains("SYNO.Nothing"));
    EXPECT_EQ(rules["errors"]["SYNO.Nothing"]["code"], 120);

    // Clears the e-mail and gives no description. The profile read below must still show "Zoë",
    // which proves that an omitted field is left as it was.
    ASSERT_EQ(run_ok(user_edit(session, odd_name, "", std::nullopt))["success"], true);
    ASSERT_EQ(run_ok(user_set_enabled(session, odd_name, false))["success"], true);
    auto profile = run_ok(user_get(session, odd_name))["data"]["users"][0];
    EXPECT_EQ(profile["name"], odd_name);
    EXPECT_EQ(profile["description"], "Zoë");
    // The state comes back as the text "true", not as a JSON boolean, and means that the account
    // is disabled.
    EXPECT_EQ(profile["expired"], "true");
    ASSERT_EQ(run_ok(user_delete(session, odd_name))["success"], true);
    // Reading the deleted account is a refusal, and run_ok lets it pass as a value.
    EXPECT_EQ(run_ok(user_get(session, odd_name))["success"], false);
}

// Covers a refused plain request, a refused compound request and a refused entry of a batch. None
// of them may turn into an error result, since run_ok would fail on that.
TEST_F(UserCommandsTest, RefusalsAreAnsweredAsValues) {
    auto scenario = fake_dsm::default_scenario();
    // Makes the fake refuse this one deletion even to an administrator. It has to be in the
    // scenario before start_fake takes it.
    scenario.document["refusals"] = json::parse(
        R"([{"api": "SYNO.Core.User", "method": "delete", "params": {"name": "otp"}}])");
    start_fake(scenario);
    log_in("admin", "admin-pass");
    // An administrator's write the NAS refuses, as one does from a public address.
    EXPECT_EQ(run_ok(user_delete(session, "otp")),
              json::parse(R"({"error":{"code":105},"success":false})"));
    // The name is taken, as alice logs in further down. The NAS's code reaches the caller
    // unchanged.
    EXPECT_EQ(run_ok(user_create(session, "alice", {strong_password}, "", ""))["error"]["code"],
              3100);

    // From here on the session belongs to alice, whom the NAS refuses what it allowed the
    // administrator.
    log_in("alice", "alice-pass");
    EXPECT_EQ(run_ok(user_list(session)), json::parse(R"({"error":{"code":105},"success":false})"));
    // A compound command's refusal is reduced to the same shape as that of the plain user_list
    // above, so callers need not tell the two apart.
    auto refused = run_ok(share_permission_set(session, "public", "alice", "rw"));
    EXPECT_EQ(refused, json::parse(R"({"error":{"code":105},"success":false})"));
    auto unread = run_ok(share_permissions_by_user(session, "alice"));
    EXPECT_EQ(unread, json::parse(R"({"error":{"code":105},"success":false})"));
    // In a batch the refusal is noted for each id, so "success" stays true although nothing could
    // be read.
    auto rules = run_ok(app_priv_rules_batch(session, {"SYNO.Desktop"}));
    EXPECT_EQ(rules,
              json::parse(R"({"data":{},"errors":{"SYNO.Desktop":{"code":105}},"success":true})"));
}

// Starts the fake but never logs in, so the session is empty. The arguments are valid ones, such
// as "rw", "allow" and a quota of 1, so the missing session is the only reason left to refuse.
TEST_F(UserCommandsTest, WithoutASessionEveryCommandSaysNotConnectedAndSendsNothing) {
    start_fake();
    const std::vector<Command> commands = {
        [](SessionSlot s) { return user_list(s); },
        [](SessionSlot s) { return user_get(s, "a"); },
        [](SessionSlot s) { return user_quota(s, "a"); },
        [](SessionSlot s) { return user_create(s, "a", {strong_password}, "", ""); },
        [](SessionSlot s) { return user_edit(s, "a", std::nullopt, std::nullopt); },
        [](SessionSlot s) { return user_delete(s, "a"); },
        [](SessionSlot s) { return user_set_enabled(s, "a", true); },
        [](SessionSlot s) { return group_list(s); },
        [](SessionSlot s) { return group_member_list(s, "a"); },
        [](SessionSlot s) { return share_permissions_by_user(s, "a"); },
        [](SessionSlot s) { return share_permission_set(s, "a", "b", "rw"); },
        [](SessionSlot s) { return share_list(s); },
        [](SessionSlot s) { return app_priv_list(s); },
        [](SessionSlot s) { return app_priv_rules_batch(s, {"a"}); },
        [](SessionSlot s) { return user_quota_dsm(s, "a"); },
        [](SessionSlot s) { return app_priv_set_rule(s, "a", "b", "allow"); },
        [](SessionSlot s) { return user_quota_set(s, "a", "/volume1", 1); },
    };
    // Counts by index because a std::function has no name to print; the number in a failure is the
    // position in the list above, from 0.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto result = run(commands[i](session));
        ASSERT_FALSE(result) << "command " << i;
        EXPECT_EQ(result.error(), "Not connected") << "command " << i;
    }
    EXPECT_TRUE(dsm->requests().empty());
}

// Creates a user once with success and then under three kinds of broken replies, collecting every
// error text and the console output on the way. These texts and the request log are searched for
// the password at the end.
TEST_F(UserCommandsTest, ANewUsersPasswordReachesNoAddressErrorTextOrConsole) {
    // The searches look for the part PW-MARKER, since letters and hyphens stay the same under form
    // encoding, while the blank and the exclamation mark may not.
    const std::string marker = "PW-MARKER-7e21 Str0ng!";
    start_fake();
    log_in("admin", "admin-pass");
    ::testing::internal::CaptureStderr();
    std::vector<std::string> texts;
    auto created = run(user_create(session, "marked", {marker}, "", ""));
    ASSERT_TRUE(created) << created.error();
    for (auto action :
         {FaultAction::html_502, FaultAction::close_mid_body, FaultAction::close_at_once}) {
        // Removes the fault of the round before, so each attempt meets just one kind of failure.
        dsm->clear_faults();
        dsm->add_fault(Fault{.path = "/webapi/entry.cgi", .action = action});
        auto failed = run(user_create(session, "marked2", {marker}, "", ""));
        ASSERT_FALSE(failed);
        texts.push_back(failed.error());
    }
    dsm->clear_faults();
    // Ends the capture begun after the login and puts the console output among the texts to be
    // searched.
    texts.push_back(::testing::internal::GetCapturedStderr());

    auto log = dsm->requests();
    // The first creation and at least one of the broken attempts. The exact number is left open.
    ASSERT_GE(log.size(), 2u);
    for (const auto& request : log) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_FALSE(request.query.contains("password"));
        // The log keeps the body without the password's text, so its absence here does not prove
        // that it was sent; the secret_matches check below does that.
        EXPECT_EQ(request.body.find("PW-MARKER"), std::string::npos);
    }
    EXPECT_TRUE(log.front().secret_matches("password", marker));
    // A password that is no text is refused without being repeated.
    for (const char* given : {"12345678", "1234.5", "true"}) {
        // Reads an argument of the wrong JSON type, as a caller might pass a password of digits
        // without quotes. The error must not repeat the value, since it may well be the password.
        auto refused = ArgReader<SecretText>::read(json::parse(given));
        ASSERT_FALSE(refused);
        texts.push_back(refused.error());
        EXPECT_EQ(refused.error().find(given), std::string::npos) << refused.error();
    }
    // The last text added comes from the boolean true, and it names the type alone.
    EXPECT_EQ(texts.back(), "invalid type: boolean, expected a string");
    for (const auto& text : texts) {
        // The second search also rules out the parameter's name, which would hint at a request
        // body copied into a message.
        EXPECT_EQ(text.find("PW-MARKER"), std::string::npos) << text;
        EXPECT_EQ(text.find("password"), std::string::npos) << text;
    }
}

} // namespace
} // namespace orvane
