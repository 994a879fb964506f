// Replies past every sane bound: each request ends within its time-out with a text of its own,
// holds no more than the reply cap in memory, and a login never succeeds on such a reply.

#include "connection/login/dsm_login.hpp"
#include "connection/login/login_commands.hpp"
#include "connection/login/login_flow.hpp"
#include "tests/support/fake_nas.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace orvane {
namespace {

using fake_dsm::Fault;
using fake_dsm::FaultAction;
using testing::run_task;
using testing::Scheme;
using namespace std::chrono_literals;

// The peak of this process's resident memory since it was made, in MiB.
class PeakMemory {
  public:
    PeakMemory() : m_start_kib(reset_and_read()) {}
    long grown_mib() const { return (peak_kib() - m_start_kib) / 1024; }

  private:
    static long reset_and_read() {
        std::ofstream("/proc/self/clear_refs") << "5";
        return peak_kib();
    }
    static long peak_kib() {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.starts_with("VmHWM:"))
                return std::stol(line.substr(6));
        return 0;
    }
    long m_start_kib;
};

struct BoundCase {
    std::string name;
    Fault fault;
    std::string error_prefix;
};

void PrintTo(const BoundCase& value, std::ostream* out) {
    *out << value.name;
}

const std::chrono::milliseconds request_timeout = 3s;

const BoundCase bound_cases[] = {
    {"HugeDeclaredBody", Fault{.action = FaultAction::huge_body},
     "Reply refused: the reply is larger than 64 MB"},
    // Just past the cap, without a length the client could refuse up front.
    {"EndlessChunkedBody", Fault{.action = FaultAction::endless_chunked},
     "Reply refused: the reply is larger than 64 MB"},
    {"DeepJson", Fault{.action = FaultAction::deep_json},
     "Reply refused: the reply is nested deeper than 256 levels"},
    {"LongHeaderLine", Fault{.action = FaultAction::long_header},
     "Reply refused: a reply header is longer than 100 KB"},
    {"EndlessHeaders", Fault{.action = FaultAction::many_headers},
     "Reply refused: the reply's headers are larger than 256 KB or 1000 lines"},
    {"Trickle", Fault{.action = FaultAction::trickle, .interval = 500ms},
     "JSON parse error: error decoding response body: timed out"},
};

class ReplyBounds : public testing::FakeNasTest, public ::testing::TestWithParam<BoundCase> {
  protected:
    void SetUp() override { start_fake(); }
};

TEST_P(ReplyBounds, EndInTimeWithTheirTextAndBoundedMemory) {
    auto fault = GetParam().fault;
    fault.path = "/webapi/entry.cgi";
    dsm->add_fault(fault);
    auto session = session_for(Scheme::http, request_timeout);
    PeakMemory memory;
    const auto started = std::chrono::steady_clock::now();
    auto reply =
        run_task(io, dsm_get(session, "entry.cgi",
                             {{"api", "SYNO.DSM.Info"}, {"version", "2"}, {"method", "getinfo"}}));
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(reply);
    EXPECT_TRUE(reply.error().starts_with(GetParam().error_prefix)) << reply.error();
    EXPECT_LT(took, request_timeout + 2s);
    // The cap is 64 MB; while the body grows, the old buffer and the new one are held at once.
    EXPECT_LT(memory.grown_mib(), 160) << "MiB";
}

INSTANTIATE_TEST_SUITE_P(Faults, ReplyBounds, ::testing::ValuesIn(bound_cases),
                         [](const auto& info) { return info.param.name; });

// A login reply that is out of bounds or of the wrong shape is a failed login, never a success,
// and leaves no session behind.
struct LoginCase {
    std::string name;
    Fault fault;
    std::string error_prefix;
};

void PrintTo(const LoginCase& value, std::ostream* out) {
    *out << value.name;
}

class LoginReplyBounds : public testing::FakeNasTest, public ::testing::TestWithParam<LoginCase> {
  protected:
    void SetUp() override { start_fake(); }
    testing::TestSlots state;
};

TEST_P(LoginReplyBounds, FailTheLoginWithTheirText) {
    auto fault = GetParam().fault;
    fault.path = "/webapi/auth.cgi";
    dsm->add_fault(fault);
    LoginLimits limits{session_client_options(request_timeout), std::chrono::seconds(2)};
    LoginRequest request{
        "http://127.0.0.1:" + std::to_string(dsm->ports().http), "admin", "admin-pass", {}, {}, {}};
    auto response = run_task(io, log_in({state.session, state.proxy_target}, request, limits));
    EXPECT_FALSE(response.success);
    ASSERT_TRUE(response.error);
    EXPECT_TRUE(response.error->starts_with(GetParam().error_prefix)) << *response.error;
    EXPECT_FALSE(testing::installed_session(io, state));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LoginReplyBounds,
    ::testing::Values(
        LoginCase{"DeepJson", Fault{.action = FaultAction::deep_json},
                  "Reply refused: the reply is nested deeper than 256 levels"},
        LoginCase{"HugeBody", Fault{.action = FaultAction::huge_body},
                  "Reply refused: the reply is larger than 64 MB"},
        LoginCase{"SuccessAsText",
                  Fault{.action = FaultAction::wrong_types, .shape = "success_text"}, ""},
        LoginCase{"SuccessAsNumber",
                  Fault{.action = FaultAction::wrong_types, .shape = "success_number"}, ""}),
    [](const auto& info) { return info.param.name; });

// The information asked after a login may come in any shape: the login stands, and what is
// not a text is left out.
class LoginInformationShapes : public testing::FakeNasTest,
                               public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { start_fake(); }
    testing::TestSlots state;
};

TEST_P(LoginInformationShapes, LeaveTheTextsOutAndTheLoginStanding) {
    dsm->add_fault(
        Fault{.api = "SYNO.DSM.Info", .action = FaultAction::wrong_types, .shape = GetParam()});
    LoginLimits limits{session_client_options(request_timeout), std::chrono::seconds(2)};
    LoginRequest request{
        "http://127.0.0.1:" + std::to_string(dsm->ports().http), "admin", "admin-pass", {}, {}, {}};
    auto response = run_task(io, log_in({state.session, state.proxy_target}, request, limits));
    ASSERT_TRUE(response.success) << response.error.value_or("");
    if (GetParam() == "success_text" || GetParam() == "success_number" || GetParam() == "nulls") {
        EXPECT_FALSE(response.model || response.dsm_version || response.serial ||
                     response.hostname);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LoginInformationShapes,
                         ::testing::Values("text_for_numbers", "object_for_lists", "nulls",
                                           "success_text", "success_number"));

} // namespace
} // namespace orvane
