/*
 * Checks the storage and package lists that the fake NAS gives to administrators, and the refusal
 * other accounts get. The two helpers build request parameters, which entry() sends in the session
 * of a login reply. The built-in figures are tested first, then those that the demo scenario file
 * puts in their place.
 */
#include "tests/fake_dsm/tests/fake_dsm_fixture.hpp"

#include <fstream>
#include <sstream>

namespace orvane::fake_dsm::testing {
namespace {

using nlohmann::json;

class StoragePackageTest : public FakeDsmTest {
  protected:
    static Params storage() {
        return {{"api", "SYNO.Storage.CGI.Storage"}, {"version", "1"}, {"method", "load_info"}};
    }
    // extra is appended after the fixed parameters, so a caller can add some but does not replace
    // these.
    static Params packages(Params extra = {}) {
        Params params{{"api", "SYNO.Core.Package"}, {"version", "2"}, {"method", "list"}};
        params.insert(params.end(), extra.begin(), extra.end());
        return params;
    }
};

TEST_F(StoragePackageTest, AdministratorsGetVolumesDisksAndPackages) {
    start();
    auto admin = login("admin", "admin-pass");
    auto disks = entry(admin, storage());
    EXPECT_EQ(disks["data"]["volumes"][0]["vol_path"], "/volume1");
    // The size travels as decimal text; a JSON number would not compare equal to this string.
    EXPECT_EQ(disks["data"]["volumes"][0]["size"]["total"], "3831110828032");
    EXPECT_EQ(disks["data"]["disks"].size(), 2u);
    auto list = entry(admin, packages());
    EXPECT_EQ(list["data"]["total"], 3);
    EXPECT_EQ(list["data"]["packages"][0]["status"], "running");
    // The additional block appears on request only, as the next call shows by naming the fields it
    // wants.
    EXPECT_FALSE(list["data"]["packages"][0].contains("additional"));
    auto detailed = entry(admin, packages({{"additional", R"(["status","installed_info"])"}}));
    EXPECT_EQ(detailed["data"]["packages"][0]["additional"]["installed_info"]["path"],
              "/volume1/@appstore/FileStation");
}

TEST_F(StoragePackageTest, OtherAccountsAreRefused) {
    start();
    auto alice = login("alice", "alice-pass");
    EXPECT_EQ(error_code(entry(alice, storage())), 105);
    EXPECT_EQ(error_code(entry(alice, packages())), 105);
    EXPECT_EQ(error_code(entry(alice, utilization())), 105);
}

TEST_F(StoragePackageTest, TheScenarioSectionsReplaceTheBuiltInFigures) {
    std::ifstream file(FAKE_DSM_DEMO_SCENARIO);
    std::stringstream text;
    text << file.rdbuf();
    auto scenario = parse_scenario(json::parse(text.str()));
    // Fatal, because *scenario below needs a parsed value.
    ASSERT_TRUE(scenario) << scenario.error();
    start(*scenario);
    auto demo = login("demo", "demo-password");
    auto disks = entry(demo, storage());
    EXPECT_EQ(disks["data"]["volumes"].size(), 2u);
    EXPECT_EQ(disks["data"]["disks"].size(), 4u);
    EXPECT_EQ(disks["data"]["disks"][3]["vendor"], "WDC");
    auto list = entry(demo, packages());
    EXPECT_EQ(list["data"]["total"], 12);
    EXPECT_EQ(list["data"]["packages"][0]["dname"], "Synology Photos");
}

} // namespace
} // namespace orvane::fake_dsm::testing
