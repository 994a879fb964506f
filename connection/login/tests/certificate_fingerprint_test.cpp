// The form in which a trusted certificate's fingerprint is compared: what the page saved must
// match the handshake's fingerprint exactly, and nothing else may.

#include "connection/http/certificate_trust.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using orvane::normalized_fingerprint;

const std::string canonical = "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"
                              "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";

struct FingerprintCase {
    const char* label;
    std::string text;
    std::optional<std::string> normalized;
};

void PrintTo(const FingerprintCase& value, std::ostream* out) {
    *out << value.label;
}

class Fingerprint : public testing::TestWithParam<FingerprintCase> {};

TEST_P(Fingerprint, IsReadInItsColonFormOrRefused) {
    EXPECT_EQ(normalized_fingerprint(GetParam().text), GetParam().normalized);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Fingerprint,
    testing::Values(
        FingerprintCase{"canonical", canonical, canonical},
        FingerprintCase{"lower_case",
                        "00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff:"
                        "00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff",
                        canonical},
        FingerprintCase{"without_colons",
                        "00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF",
                        canonical},
        FingerprintCase{"one_byte_short", canonical.substr(0, canonical.size() - 3), std::nullopt},
        FingerprintCase{"one_byte_more", canonical + ":00", std::nullopt},
        FingerprintCase{"odd_digit", canonical + "0", std::nullopt},
        FingerprintCase{"colon_inside_a_byte", "0:011" + canonical.substr(5), std::nullopt},
        FingerprintCase{"not_hex", "G0" + canonical.substr(2), std::nullopt},
        FingerprintCase{"nul_then_more", canonical + std::string("\0:00", 4), std::nullopt},
        FingerprintCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
