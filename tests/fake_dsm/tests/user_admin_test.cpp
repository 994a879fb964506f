/*
 * Tests the administration calls for users, groups, shares, application rules, permissions and
 * quotas, mostly by making a change and reading it back through a different call. core() builds
 * the parameters, entry() and post() send them in the session of a login reply, and compound()
 * wraps a list of calls into one request whose inner results carry their own success or error. A
 * compound reply therefore has to be unpacked with first_result() before it is judged. Later tests
 * cover the refusal of ordinary accounts, refusals scripted by a scenario, paging and the demo
 * scenario.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

// A name that only survives exact handling: quotes, a backslash, an apostrophe and non-ASCII.
const std::string odd_name = "Zo\xC3\xAB \"Z\" \\ O'Neil";
// Satisfies the server's password rule, which "weak" in a later test does not.
const std::string strong_password = "Str0ng!pass";

class UserAdminTest : public FakeDsmTest {
  protected:
    // The api pair stays first and extra goes to the end; the refusal test prints params[0].second
    // as the name of the failing API. The version is text here, while calls inside a compound list
    // give it as a number.
    static Params core(const char* api, const char* method, Params extra = {},
                       const char* version = "1") {
        Params params{{"api", api}, {"version", version}, {"method", method}};
        params.insert(params.end(), extra.begin(), extra.end());
        return params;
    }

    // A POST to entry.cgi in the session of a login reply, as the program sends changes.
    json post(const json& login_reply, Params params) {
        const auto& data = login_reply.at("data");
        // The session id joins the form fields and the token goes into a header, both taken from
        // the same login reply.
        params.emplace_back("_sid", data.at("sid").get<std::string>());
        std::vector<std::string> headers{"X-SYNO-TOKEN: " +
                                         data.at("synotoken").get<std::string>()};
        auto result =
            client.post_form(dsm->http_url() + "/webapi/entry.cgi", form(params), headers);
        // Not an ASSERT, since GoogleTest's fatal assertions work only in functions that return
        // void.
        EXPECT_EQ(result.code, CURLE_OK);
        return result.json();
    }

    // The whole list travels as JSON text in a single parameter, so names inside it are escaped
    // once for JSON and once more for the request. Each caller here passes a list of one call.
    json compound(const json& login_reply, const json& list) {
        return entry(login_reply, core("SYNO.Entry.Request", "request",
                                       {{"stop_when_error", "false"}, {"compound", list.dump()}}));
    }

    json create(const json& admin, const std::string& name, const std::string& password,
                Params extra = {}) {
        Params params = core("SYNO.Core.User", "create", {{"name", name}, {"password", password}});
        params.insert(params.end(), extra.begin(), extra.end());
        return post(admin, params);
    }

    // Asks for the optional fields by name. The two raw literals are adjacent and join into one
    // JSON array.
    json get_user(const json& admin, const std::string& name) {
        return entry(admin, core("SYNO.Core.User", "get",
                                 {{"name", name},
                                  {"additional", R"(["email","description","expired",)"
                                                 R"("password_last_change","groups"])"}}));
    }

    // Needs a compound reply with at least one result: operator[] on a const JSON value does not
    // create what is missing.
    static json first_result(const json& reply) { return reply["data"]["result"][0]; }
};

TEST_F(UserAdminTest, AdministratorsReadUsersGroupsSharesAndApplications) {
    start();
    auto admin = login("admin", "admin-pass");
    auto plain = entry(admin, core("SYNO.Core.User", "list", {{"type", "local"}}));
    // Without "additional" a user is nothing but a name. Comparing the whole object also catches a
    // member too many, which a check of the name alone would let pass.
    EXPECT_EQ(plain["data"]["users"][1], json({{"name", "alice"}})) << plain.dump();
    auto users = entry(admin, core("SYNO.Core.User", "list",
                                   {{"additional", R"(["email","description","expired"])"}}));
    EXPECT_EQ(users["data"]["total"], 3);
    // expired is the text "false", not a boolean, and unset fields come back as empty strings
    // rather than being left out.
    EXPECT_EQ(users["data"]["users"][1],
              json({{"name", "alice"}, {"email", ""}, {"description", ""}, {"expired", "false"}}));

    auto groups = entry(admin, core("SYNO.Core.Group", "list", {{"type", "local"}}));
    EXPECT_EQ(groups["data"]["groups"][0]["name"], "administrators");
    EXPECT_FALSE(groups["data"]["groups"][0].contains("members"));
    // The group is named under both keys here; the member list in the next test sends group alone.
    auto members =
        entry(admin, core("SYNO.Core.Group.Member", "list",
                          {{"group", "administrators"}, {"group_name", "administrators"}}));
    EXPECT_EQ(members["data"]["users"][0]["name"], "admin");
    EXPECT_EQ(members["data"]["users"][1]["name"], "otp");
    EXPECT_EQ(members["data"]["total"], 2);

    auto shares = entry(admin, core("SYNO.Core.Share", "list"));
    EXPECT_EQ(shares["data"]["shares"][1]["name"], "public");
    EXPECT_EQ(shares["data"]["shares"][1]["vol_path"], "/volume1");
    auto apps = entry(admin, core("SYNO.Core.AppPriv.App", "list", {}, "2"));
    EXPECT_EQ(apps["data"]["applications"][1]["app_id"], "SYNO.SDS.App.FileStation3.Instance");
    // Rules are read through a compound request, so the outcome sits in the first inner result.
    auto rules = compound(admin, json::array({{{"api", "SYNO.Core.AppPriv.Rule"},
                                               {"app_id", "SYNO.Desktop"},
                                               {"method", "list"},
                                               {"version", 1}}}));
    EXPECT_EQ(first_result(rules)["data"]["rules"][0]["entity_type"], "everyone");
}

TEST_F(UserAdminTest, AccountChangesAreReadBack) {
    start();
    auto admin = login("admin", "admin-pass");
    // Both refusals come before the real creation. Had the weak password (3121) still made bob,
    // the creation below would find the name taken, as the attempt with alice does (3100).
    EXPECT_EQ(error_code(create(admin, "bob", "weak")), 3121);
    EXPECT_EQ(error_code(create(admin, "alice", strong_password)), 3100);
    auto created = create(admin, "bob", strong_password, {{"email", "bob@example.com"}});
    ASSERT_EQ(created["success"], true) << created.dump();
    auto bob = get_user(admin, "bob")["data"]["users"][0];
    EXPECT_EQ(bob["email"], "bob@example.com");
    EXPECT_EQ(bob["description"], "");
    // create() named no group, so users is the one a new account joins by itself.
    EXPECT_EQ(bob["groups"], json({"users"}));
    // Ties the id announced on creation to the one read back later.
    EXPECT_EQ(bob["uid"], created["data"]["uid"]);
    EXPECT_TRUE(bob["password_last_change"].is_number());

    // An empty text clears a field; a field left out keeps its value.
    ASSERT_EQ(
        post(admin, core("SYNO.Core.User", "set",
                         {{"name", "bob"}, {"email", ""}, {"description", "Builder"}}))["success"],
        true);
    // A change that names the user and nothing else succeeds and must leave the description set
    // just before in place.
    ASSERT_EQ(post(admin, core("SYNO.Core.User", "set", {{"name", "bob"}}))["success"], true);
    bob = get_user(admin, "bob")["data"]["users"][0];
    EXPECT_EQ(bob["email"], "");
    EXPECT_EQ(bob["description"], "Builder");

    // Disabling an account stops its logins until it is enabled again.
    auto disable = [&](const char* expired) {
        return post(admin,
                    core("SYNO.Core.User", "set", {{"name", "alice"}, {"expired", expired}}));
    };
    // expired is taken as the text "true" or "false"; another word is refused with 120.
    EXPECT_EQ(error_code(disable("yes")), 120);
    ASSERT_EQ(disable("true")["success"], true);
    // The password is right, so 401 comes from the account being disabled.
    EXPECT_EQ(error_code(login("alice", "alice-pass")), 401);
    ASSERT_EQ(disable("false")["success"], true);
    EXPECT_EQ(login("alice", "alice-pass")["success"], true);

    ASSERT_EQ(post(admin, core("SYNO.Core.User", "delete", {{"name", "bob"}}))["success"], true);
    EXPECT_EQ(error_code(get_user(admin, "bob")), 3106);
    // Deleting twice is an error, not a silent success: the second call gets the same 3106 as
    // reading a missing user.
    EXPECT_EQ(error_code(post(admin, core("SYNO.Core.User", "delete", {{"name", "bob"}}))), 3106);
    auto everyone = entry(admin, core("SYNO.Core.Group.Member", "list", {{"group", "users"}}));
    // With bob gone, the users group is back to the three accounts of the default scenario.
    EXPECT_EQ(everyone["data"]["total"], 3);
}

TEST_F(UserAdminTest, PermissionQuotaAndRuleChangesThroughCompoundRequestsAreReadBack) {
    start();
    auto admin = login("admin", "admin-pass");
    // From here on the odd name passes through form fields, query parameters and nested JSON, so
    // an escaping slip in one of them makes a lookup miss.
    ASSERT_EQ(create(admin, odd_name, strong_password)["success"], true);
    ASSERT_EQ(get_user(admin, odd_name)["data"]["users"][0]["name"], odd_name);

    // Sets one user's entry on the share "public" and returns the inner result, whose error code
    // the callers check.
    auto set_permission = [&](const json& entry) {
        return first_result(compound(admin, json::array({{{"api", "SYNO.Core.Share.Permission"},
                                                          {"method", "set"},
                                                          {"name", "public"},
                                                          {"permissions", json::array({entry})},
                                                          {"user_group_type", "local_user"},
                                                          {"version", 1}}})));
    };
    // Returns one element per share; index 1 is "public", the same place it has in the share list.
    auto permissions_of = [&](const std::string& user) {
        return first_result(compound(admin, json::array({{{"api", "SYNO.Core.Share.Permission"},
                                                          {"method", "list_by_user"},
                                                          {"name", user},
                                                          {"user_group_type", "local_user"},
                                                          {"version", 1}}})))["data"]["shares"];
    };
    json rw{{"is_deny", false}, {"is_readonly", false}, {"is_writable", true}, {"name", odd_name}};
    ASSERT_EQ(set_permission(rw)["success"], true);
    EXPECT_EQ(permissions_of(odd_name)[1], json({{"name", "public"},
                                                 {"is_deny", false},
                                                 {"is_readonly", false},
                                                 {"is_writable", true},
                                                 {"is_custom", true}}));
    // The change was made for one user, so alice's access to the same share must not have moved.
    EXPECT_EQ(permissions_of("alice")[1]["is_writable"], false);
    // The flags must be real JSON booleans; the text "false" is refused with 120.
    json not_boolean = rw;
    not_boolean["is_deny"] = "false";
    EXPECT_EQ(set_permission(not_boolean)["error"]["code"], 120);
    // With all three flags false the entry is taken away rather than stored, which shows as
    // is_custom turning false.
    json none = rw;
    none["is_writable"] = false;
    ASSERT_EQ(set_permission(none)["success"], true);
    EXPECT_EQ(permissions_of(odd_name)[1]["is_custom"], false);

    auto set_quota = [&](const json& quota, const char* volume) {
        return first_result(compound(
            admin,
            json::array({{{"api", "SYNO.Core.Quota"},
                          {"method", "set"},
                          {"name", odd_name},
                          {"user_quota", json::array({{{"quota", quota}, {"volume", volume}}})},
                          {"version", 1}}})));
    };
    // Each refused call differs in one point from the accepted one, 1048576 on /volume1: a
    // fraction, a negative number, then a volume that does not exist.
    EXPECT_EQ(set_quota(1.5, "/volume1")["error"]["code"], 120);
    EXPECT_EQ(set_quota(-1, "/volume1")["error"]["code"], 120);
    EXPECT_EQ(set_quota(1048576, "/volume9")["error"]["code"], 120);
    ASSERT_EQ(set_quota(1048576, "/volume1")["success"], true);
    // The key of the question decides the shape of the answer: name gives a user_quota list with
    // quota_value in it, while user gives a volumes list with user_quota in it.
    auto by_name = entry(admin, core("SYNO.Core.Quota", "get", {{"name", odd_name}}));
    EXPECT_EQ(by_name["data"]["user_quota"][0],
              json({{"volume", "/volume1"}, {"used_size", 0}, {"quota_value", 1048576}}));
    auto by_user = entry(admin, core("SYNO.Core.Quota", "get", {{"user", odd_name}}));
    EXPECT_EQ(by_user["data"]["volumes"][0]["user_quota"], 1048576);

    // extra is taken by value, because the lambda adds the api, method and version to it before
    // sending.
    auto rule_request = [&](const char* method, json extra) {
        extra["api"] = "SYNO.Core.AppPriv.Rule";
        extra["method"] = method;
        extra["version"] = 1;
        return first_result(compound(admin, json::array({extra})));
    };
    // The listing is compared with this object as a whole, so a field added to the server's rules
    // has to be added here as well.
    json allow{{"allow_ip", {"all"}},
               {"app_id", "SYNO.Desktop"},
               {"deny_ip", json::array()},
               {"entity_name", odd_name},
               {"entity_type", "user"}};
    ASSERT_EQ(rule_request("set", {{"rules", json::array({allow})}})["success"], true);
    auto listed = rule_request("list", {{"app_id", "SYNO.Desktop"}})["data"]["rules"];
    // The built-in rule for everyone comes first and the new one second. Fatal, since index 1 is
    // read next.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1], allow);
    json unknown_type = allow;
    unknown_type["entity_type"] = "robot";
    EXPECT_EQ(rule_request("set", {{"rules", json::array({unknown_type})}})["error"]["code"], 120);
    // A rule is removed by application, entity name and entity type together; the rule for
    // everyone stays, hence one left.
    ASSERT_EQ(rule_request("delete", {{"app_id", "SYNO.Desktop"},
                                      {"entity_name", odd_name},
                                      {"entity_type", "user"}})["success"],
              true);
    EXPECT_EQ(rule_request("list", {{"app_id", "SYNO.Desktop"}})["data"]["rules"].size(), 1u);

    // Deleting the account takes its permissions, quotas and rules with it.
    ASSERT_EQ(set_permission(rw)["success"], true);
    // The rule was deleted above and has to be set again, whereas the quota of 1048576 still
    // stands from before.
    ASSERT_EQ(rule_request("set", {{"rules", json::array({allow})}})["success"], true);
    ASSERT_EQ(post(admin, core("SYNO.Core.User", "delete", {{"name", odd_name}}))["success"], true);
    // Creating the same name again is the real check: anything still stored under that name would
    // show up in the new account.
    ASSERT_EQ(create(admin, odd_name, strong_password)["success"], true);
    EXPECT_EQ(permissions_of(odd_name)[1]["is_custom"], false);
    EXPECT_EQ(rule_request("list", {{"app_id", "SYNO.Desktop"}})["data"]["rules"].size(), 1u);
    by_name = entry(admin, core("SYNO.Core.Quota", "get", {{"name", odd_name}}));
    // 0 means that no quota is set, so the old 1048576 did not carry over.
    EXPECT_EQ(by_name["data"]["user_quota"][0]["quota_value"], 0);
}

TEST_F(UserAdminTest, OtherAccountsAreRefusedWith105) {
    start();
    auto alice = login("alice", "alice-pass");
    // Reading is refused as well as changing, and for the last request even though alice asks
    // about her own quota.
    for (const auto& params :
         {core("SYNO.Core.User", "list"), core("SYNO.Core.Group", "list"),
          core("SYNO.Core.Group.Member", "list", {{"group", "administrators"}}),
          core("SYNO.Core.Share", "list"), core("SYNO.Core.AppPriv.App", "list", {}, "2"),
          core("SYNO.Core.Quota", "get", {{"name", "alice"}})})
        EXPECT_EQ(error_code(entry(alice, params)), 105) << params[0].second;
    EXPECT_EQ(error_code(post(alice, core("SYNO.Core.User", "create",
                                          {{"name", "eve"}, {"password", strong_password}}))),
              105);
    // The refusal sits in the inner result, not in the compound reply as a whole, so
    // first_result() has to look for it.
    auto inside = compound(alice, json::array({{{"api", "SYNO.Core.Share.Permission"},
                                                {"method", "list_by_user"},
                                                {"name", "alice"},
                                                {"user_group_type", "local_user"},
                                                {"version", 1}}}));
    EXPECT_EQ(first_result(inside)["error"]["code"], 105);
}

TEST_F(UserAdminTest, ScenarioRefusalsAnswerTheirCodeEvenToAdministrators) {
    auto scenario = default_scenario();
    // The first refusal has params and so covers deleting alice but not otp; it gives no code and
    // answers 105. The second has no params and answers its own code, 3400.
    scenario.document["refusals"] = json::parse(R"([
        {"api": "SYNO.Core.User", "method": "delete", "params": {"name": "alice"}},
        {"api": "SYNO.Core.Quota", "method": "set", "code": 3400}
    ])");
    start(scenario);
    auto admin = login("admin", "admin-pass");
    EXPECT_EQ(error_code(post(admin, core("SYNO.Core.User", "delete", {{"name", "alice"}}))), 105);
    // The refused deletion must have left the account in place.
    EXPECT_EQ(get_user(admin, "alice")["success"], true);
    EXPECT_EQ(post(admin, core("SYNO.Core.User", "delete", {{"name", "otp"}}))["success"], true);
    // Scripted refusals reach calls inside a compound request too, and the refusal comes back even
    // though the quota list is empty.
    auto quota = compound(admin, json::array({{{"api", "SYNO.Core.Quota"},
                                               {"method", "set"},
                                               {"name", "alice"},
                                               {"user_quota", json::array()},
                                               {"version", 1}}}));
    EXPECT_EQ(first_result(quota)["error"]["code"], 3400);
}

TEST_F(UserAdminTest, ListsArePagedAndTheDemoScenarioHasEverySection) {
    auto scenario = default_scenario();
    json users = json::array();
    for (int i = 0; i < 250; ++i)
        users.push_back({{"name", "user" + std::to_string(i)}, {"uid", 2000 + i}});
    // The total of 250 below shows that this section replaces the built-in users instead of adding
    // to them, while admin can still log in.
    scenario.document["users"] = users;
    start(scenario);
    auto admin = login("admin", "admin-pass");
    // The total counts all users, not those on the page: offset 0 with limit 200 gives user0 to
    // user199 out of 250, and the next page starts at user200.
    auto page = entry(admin, core("SYNO.Core.User", "list", {{"offset", "0"}, {"limit", "200"}}));
    EXPECT_EQ(page["data"]["users"].size(), 200u);
    EXPECT_EQ(page["data"]["total"], 250);
    auto rest = entry(admin, core("SYNO.Core.User", "list", {{"offset", "200"}, {"limit", "200"}}));
    EXPECT_EQ(rest["data"]["users"][0]["name"], "user200");

    auto demo = load_scenario_file(FAKE_DSM_DEMO_SCENARIO);
    ASSERT_TRUE(demo.ok()) << demo.error();
    // Swaps the scenario under the running server, so the test logs in again with an account from
    // the demo file.
    dsm->replace_scenario(*demo);
    auto owner = login("demo", "demo-password");
    // These are lower bounds, so adding entries to the demo file does not break the test, while an
    // empty or missing section does.
    EXPECT_GT(entry(owner, core("SYNO.Core.User", "list"))["data"]["total"], 3);
    EXPECT_GT(entry(owner, core("SYNO.Core.Group", "list"))["data"]["total"], 2);
    EXPECT_GT(entry(owner, core("SYNO.Core.Share", "list"))["data"]["total"], 2);
    EXPECT_GT(entry(owner, core("SYNO.Core.AppPriv.App", "list", {}, "2"))["data"]["total"], 3);
    auto quota = entry(owner, core("SYNO.Core.Quota", "get", {{"name", "maria"}}));
    EXPECT_GT(quota["data"]["user_quota"][0]["quota_value"], 0) << quota.dump();
}

} // namespace
} // namespace orvane::fake_dsm::testing
