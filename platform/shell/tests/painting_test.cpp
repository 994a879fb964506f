/*
 * Checks the GPU search and the painting decision apart from each other: find_gpu runs on folders
 * made under the test's temporary directory, wants_cpu_painting on plain values. Neither depends
 * on the devices or the painting variable of the machine running the tests.
 */
#include "platform/shell/painting.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::platform {
namespace {

// The label also names the case's folder, so it must be unique and fit in a path.
struct DeviceCase {
    std::string_view label;
    std::vector<std::string_view> devices;
    bool gpu;
};

void PrintTo(const DeviceCase& value, std::ostream* out) {
    *out << value.label;
}

class FindGpuTest : public testing::TestWithParam<DeviceCase> {};

TEST_P(FindGpuTest, LooksForARenderNode) {
    const auto folder =
        std::filesystem::path(testing::TempDir()) / ("dri-" + std::string(GetParam().label));
    // A run that stopped early may have left files here, and a stale node would change the answer.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto name : GetParam().devices) {
        // An empty ordinary file is enough, because find_gpu looks at names only.
        std::ofstream(folder / name) << "";
    }
    EXPECT_EQ(find_gpu(folder), GetParam().gpu);
    std::filesystem::remove_all(folder);
}

// "renderD129" shows that the prefix decides, not the number; "card0" alone does not count.
INSTANTIATE_TEST_SUITE_P(Devices, FindGpuTest,
                         testing::Values(DeviceCase{"none", {}, false},
                                         DeviceCase{"display_only", {"card0"}, false},
                                         DeviceCase{"render_node", {"card0", "renderD128"}, true},
                                         DeviceCase{"second_render_node", {"renderD129"}, true}));

TEST(GpuFolderTest, FindsNoneWithoutTheFolder) {
    EXPECT_FALSE(find_gpu(std::filesystem::path(testing::TempDir()) / "no-such-dri-folder"));
}

struct PaintingCase {
    bool gpu;
    std::optional<std::string_view> user_choice;
    bool cpu;
};

class CpuPaintingTest : public testing::TestWithParam<PaintingCase> {};

TEST_P(CpuPaintingTest, OnlyWithoutAGpuAndWithoutTheUsersOwnChoice) {
    EXPECT_EQ(wants_cpu_painting(GetParam().gpu, GetParam().user_choice), GetParam().cpu);
}

// "0" and the empty text both keep the CPU setting from being forced: the decision asks whether a
// choice exists, not what it says.
INSTANTIATE_TEST_SUITE_P(Machines, CpuPaintingTest,
                         testing::Values(PaintingCase{false, std::nullopt, true},
                                         PaintingCase{true, std::nullopt, false},
                                         PaintingCase{false, "0", false},
                                         PaintingCase{false, "", false},
                                         PaintingCase{true, "1", false}));

} // namespace
} // namespace orvane::platform
