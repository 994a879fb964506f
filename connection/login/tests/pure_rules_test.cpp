// The parts of the request layer and the login that need no network: encoding, address parsing,
// QuickConnect recognition, login parameters, error texts and the answer's member order.

#include "connection/dsm/form_encoding.hpp"
#include "connection/login/dsm_login.hpp"
#include "connection/login/login_response.hpp"
#include "connection/login/nas_address.hpp"
#include "connection/quickconnect/quickconnect_id.hpp"

#include <gtest/gtest.h>
#include <map>

namespace orvane {
namespace {

struct EncodingCase {
    std::string input;
    std::string encoded;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay next to
// the struct. Without it a failing case would be shown as raw bytes. PrintToString adds quotes,
// which keeps spaces and an empty input visible.
void PrintTo(const EncodingCase& value, std::ostream* out) {
    *out << ::testing::PrintToString(value.input);
}

class FormEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FormEncoding, KeepsOnlyUnreservedBytes) {
    EXPECT_EQ(form_encode(GetParam().input), GetParam().encoded);
}

// A space becomes %20 and never a plus sign, so a literal plus has to be sent as %2B. The star
// stays as it is while the tilde is escaped. Escaping works byte by byte with upper-case hex
// digits: the two bytes C3 A9 of one accented letter give %C3%A9.
INSTANTIATE_TEST_SUITE_P(Values, FormEncoding,
                         ::testing::Values(EncodingCase{"abcXYZ019", "abcXYZ019"},
                                           EncodingCase{"my pass word", "my%20pass%20word"},
                                           EncodingCase{"a&b=c+d", "a%26b%3Dc%2Bd"},
                                           EncodingCase{"*-._~", "*-._%7E"},
                                           EncodingCase{"\xC3\xA9/%", "%C3%A9%2F%25"},
                                           EncodingCase{"", ""}));

// Either order of the pairs is accepted, so the test does not depend on how DsmParams iterates.
// The ampersand inside the value turns into %26, which leaves the one between the pairs as the
// only raw one.
TEST(FormEncoding, JoinsPairsWithAmpersands) {
    auto encoded = form_encode(DsmParams{{"a b", "1 2"}, {"c", "&"}});
    EXPECT_TRUE(encoded == "a%20b=1%202&c=%26" || encoded == "c=%26&a%20b=1%202") << encoded;
}

struct AddressCase {
    std::string address;
    std::string host;
    std::uint16_t port;
    bool use_https;
};

void PrintTo(const AddressCase& value, std::ostream* out) {
    *out << ::testing::PrintToString(value.address);
}

class NasAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NasAddress, ParsesSchemeHostAndPort) {
    auto endpoint = parse_nas_address(GetParam().address);
    EXPECT_EQ(endpoint.host, GetParam().host);
    EXPECT_EQ(endpoint.port, GetParam().port);
    EXPECT_EQ(endpoint.use_https, GetParam().use_https);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NasAddress,
    ::testing::Values(
        AddressCase{"nas.local", "nas.local", 5001, true},
        AddressCase{"nas.local:5000", "nas.local", 5000, true},
        AddressCase{"http://nas.local", "nas.local", 5000, false},
        AddressCase{"https://nas.local:5001/", "nas.local", 5001, true},
        AddressCase{"HTTPS://NAS.Local:5001", "NAS.Local", 5001, true},
        AddressCase{"  nas:5001//  ", "nas", 5001, true}, AddressCase{"nas:abc", "nas", 5001, true},
        AddressCase{"nas:", "nas", 5001, true}, AddressCase{"nas: 5001", "nas", 5001, true},
        AddressCase{"nas:-1", "nas", 5001, true}, AddressCase{"nas:65536", "nas", 5001, true},
        AddressCase{"http://nas:65536", "nas", 5000, false},
        AddressCase{"nas:+5001", "nas", 5001, true}, AddressCase{"nas:0", "nas", 0, true},
        AddressCase{"nas:5001/webman", "nas", 5001, true},
        AddressCase{"nas:5002:7", "nas", 5002, true}, AddressCase{"fe80::1", "fe80", 5001, true},
        AddressCase{"", "", 5001, true}));

TEST(NasAddress, OnlyExactLowerCaseSchemesAreExplicit) {
    EXPECT_TRUE(names_scheme_explicitly("https://nas"));
    EXPECT_TRUE(names_scheme_explicitly("http://nas"));
    EXPECT_FALSE(names_scheme_explicitly("HTTPS://nas"));
    EXPECT_FALSE(names_scheme_explicitly("nas:5001"));
}

struct QuickConnectCase {
    std::string text;
    bool is_id;
};

void PrintTo(const QuickConnectCase& value, std::ostream* out) {
    *out << ::testing::PrintToString(value.text);
}

class QuickConnectRecognition : public ::testing::TestWithParam<QuickConnectCase> {};

TEST_P(QuickConnectRecognition, FollowsTheLabelRule) {
    bool is_id = is_quickconnect_id(GetParam().text, "quickconnect.to");
    EXPECT_EQ(is_id, GetParam().is_id) << GetParam().text;
}

// An ID has to be a single label of at most 63 characters, so a dot, a colon, an inner space or a
// leading hyphen rules a text out, while spaces around it do not matter. The bytes E2 84 AA are
// the Kelvin sign, whose Unicode lower case is a plain k; a check for ASCII letters alone would
// refuse that row.
INSTANTIATE_TEST_SUITE_P(
    Table, QuickConnectRecognition,
    ::testing::Values(
        QuickConnectCase{"diskstation", true}, QuickConnectCase{"backup-01", true},
        QuickConnectCase{" diskstation ", true}, QuickConnectCase{std::string(63, 'a'), true},
        QuickConnectCase{std::string(64, 'a'), false}, QuickConnectCase{"-nas", false},
        QuickConnectCase{"diskstation:5001", false}, QuickConnectCase{"http://diskstation", false},
        QuickConnectCase{"192.168.1.20", false}, QuickConnectCase{"nas.local", false},
        QuickConnectCase{"my nas", false}, QuickConnectCase{"https://QuickConnect.to/myid", true},
        QuickConnectCase{"\xE2\x84\xAAiosk", true}, QuickConnectCase{"", false}));

// Outer spaces, the lower-case prefix and the trailing slashes go, but the case of the ID stays.
// An upper-case scheme is left in place, and so is the domain when it follows the name instead of
// preceding it.
TEST(QuickConnectRecognition, NormalisingStripsPrefixesExactlyAsWritten) {
    EXPECT_EQ(normalize_quickconnect_id(" https://quickconnect.to/MyNas// ", "quickconnect.to"),
              "MyNas");
    EXPECT_EQ(normalize_quickconnect_id("HTTPS://MyNas", "quickconnect.to"), "HTTPS://MyNas");
    EXPECT_EQ(normalize_quickconnect_id("mynas.quickconnect.to", "quickconnect.to"),
              "mynas.quickconnect.to");
}

struct ParamsCase {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    std::string name;
    std::string session_name;
    std::optional<std::string> otp_code;
    std::optional<std::string> device_id;
    std::map<std::string, std::string> extra; // besides the seven that every login sends
};

void PrintTo(const ParamsCase& value, std::ostream* out) {
    *out << value.name;
}

class LoginParams : public ::testing::TestWithParam<ParamsCase> {};

// Both sides are compared as whole sorted maps, so the order of the parameters does not matter,
// and one parameter too many fails the test just like a missing one.
TEST_P(LoginParams, HoldExactlyTheTableEntries) {
    const auto& c = GetParam();
    auto params = login_params(c.session_name, c.session_name == "Core" ? "7" : "3",
                               LoginCredentials{"admin", "secret", c.otp_code, c.device_id});
    std::map<std::string, std::string> expected{
        {"api", "SYNO.API.Auth"}, {"version", c.session_name == "Core" ? "7" : "3"},
        {"method", "login"},      {"account", "admin"},
        {"passwd", "secret"},     {"session", c.session_name},
        {"format", "sid"}};
    // insert keeps entries that already exist, so a row cannot use extra to change one of the
    // seven common values.
    expected.insert(c.extra.begin(), c.extra.end());
    std::map<std::string, std::string> sent(params.begin(), params.end());
    EXPECT_EQ(sent, expected);
}

// The token parameter goes with the exact session names "Core" and "DSM"; "core" in lower case
// gets none. A code also asks for a device token, and either a code or a device ID brings the
// device name along. Empty texts count as absent: the last row sends the same parameters as the
// first.
INSTANTIATE_TEST_SUITE_P(
    Table, LoginParams,
    ::testing::Values(ParamsCase{"core", "Core", {}, {}, {{"enable_syno_token", "yes"}}},
                      ParamsCase{"file_station", "FileStation", {}, {}, {}},
                      ParamsCase{"dsm", "DSM", {}, {}, {{"enable_syno_token", "yes"}}},
                      ParamsCase{"lower_case_core", "core", {}, {}, {}},
                      ParamsCase{"device",
                                 "Core",
                                 {},
                                 "dev-1",
                                 {{"enable_syno_token", "yes"},
                                  {"device_id", "dev-1"},
                                  {"device_name", "Orvane Desktop"}}},
                      ParamsCase{"code",
                                 "FileStation",
                                 "123456",
                                 {},
                                 {{"otp_code", "123456"},
                                  {"enable_device_token", "yes"},
                                  {"device_name", "Orvane Desktop"}}},
                      ParamsCase{"both",
                                 "Core",
                                 "123456",
                                 "dev-1",
                                 {{"enable_syno_token", "yes"},
                                  {"otp_code", "123456"},
                                  {"enable_device_token", "yes"},
                                  {"device_id", "dev-1"},
                                  {"device_name", "Orvane Desktop"}}},
                      ParamsCase{"empty_texts", "Core", "", "", {{"enable_syno_token", "yes"}}}),
    [](const auto& info) { return info.param.name; });

struct RefusalCase {
    std::string reply;
    std::string error;
    // Empty when the reply holds no code that can be read as a 64-bit signed integer.
    std::optional<std::int64_t> code;
};

void PrintTo(const RefusalCase& value, std::ostream* out) {
    *out << value.reply;
}

class LoginRefusal : public ::testing::TestWithParam<RefusalCase> {};

// Feeds the parsed reply straight to refused_login, so no login is attempted. Besides the text and
// the code, the answer must not carry details of a NAS.
TEST_P(LoginRefusal, MapsTheCodeToItsText) {
    auto response = refused_login(nlohmann::json::parse(GetParam().reply));
    EXPECT_FALSE(response.success);
    EXPECT_EQ(response.error, GetParam().error);
    EXPECT_EQ(response.error_code, GetParam().code);
    EXPECT_FALSE(response.host || response.port || response.is_admin || response.did);
}

// Uses one number for both the reply and the expected error_code: refusal(119, "Login failed")
// builds {"success":false,"error":{"code":119}} and expects 119 back. A code without a text of its
// own must therefore still be reported.
RefusalCase refusal(int code, std::string text) {
    return {R"({"success":false,"error":{"code":)" + std::to_string(code) + "}}", std::move(text),
            code};
}

// Codes 403 and 406 share one text, and 405 and 119 get the general one but keep their number. The
// last five rows yield no code: 400.0 is a floating-point value, "400" is a string,
// 18446744073709551615 is beyond the signed 64-bit range, and the other two replies have no error
// object. None of them may be read as code 400 or wrap to a negative number.
INSTANTIATE_TEST_SUITE_P(
    Table, LoginRefusal,
    ::testing::Values(
        refusal(400, "No such account or incorrect password"), refusal(401, "Account is disabled"),
        refusal(402, "Permission denied"), refusal(403, "2FA_REQUIRED"),
        refusal(404, "2-step verification failed"), refusal(405, "Login failed"),
        refusal(406, "2FA_REQUIRED"), refusal(407, "Max login attempts reached \u2014 try later"),
        refusal(408, "IP blocked \u2014 too many failed attempts"), refusal(119, "Login failed"),
        RefusalCase{R"({"success":false,"error":{"code":400.0}})", "Login failed", {}},
        RefusalCase{R"({"success":false,"error":{"code":"400"}})", "Login failed", {}},
        RefusalCase{
            R"({"success":false,"error":{"code":18446744073709551615}})", "Login failed", {}},
        RefusalCase{R"({"success":1})", "Login failed", {}},
        RefusalCase{R"([1,2])", "Login failed", {}}));

// Comparing the dumped text makes the order of the members count, which a comparison of JSON
// objects could hide. The default nlohmann::json object sorts its keys, and would put
// "cert_fingerprint" first. Members without a value are written as null rather than left out, and
// is_admin shows that a false stays distinct from null.
TEST(LoginResponseJson, WritesTheMembersInRecordOrder) {
    LoginResponse response;
    response.success = true;
    response.host = "nas";
    response.port = 5001;
    response.use_https = true;
    response.is_admin = false;
    EXPECT_EQ(to_json(response).dump(),
              R"({"success":true,"error":null,"error_code":null,"host":"nas","port":5001,)"
              R"("use_https":true,"model":null,"dsm_version":null,"serial":null,)"
              R"("hostname":null,"is_admin":false,"did":null,"cert_fingerprint":null})");
}

} // namespace
} // namespace orvane
