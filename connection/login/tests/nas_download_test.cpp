// Saving a NAS file to a local file as it streams: the bytes as the NAS has them, and no file
// that looks complete after a refusal, a cancel or a certificate that changed.

#include "connection/dsm/download_address.hpp"
#include "connection/dsm/nas_download.hpp"
#include "connection/login/dsm_login.hpp"
#include "tests/fake_dsm/file_tree.hpp"
#include "tests/support/fake_nas.hpp"
#include "tests/support/temp_folder.hpp"

#include <gtest/gtest.h>
#include <thread>

namespace orvane {
namespace {

using testing::Scheme;

// Streams files from the fake NAS into a temporary folder, over http and https. A test logs a
// session in, which also empties the request log, then runs a download that builds the address,
// prepares the fetch and writes to one fixed target. It judges the result by the outcome, by what
// is left in the folder and by the requests the fake has logged. The folder belongs to the
// fixture, so each test begins with an empty one.
class NasDownloadTest : public testing::FakeNasTest, public ::testing::TestWithParam<Scheme> {
  protected:
    void SetUp() override { start_fake(); }

    // Works on its own copy: login_core puts the sid and token into it, and the caller must go on
    // with the returned session, not the one passed in.
    NasSession logged_in(NasSession session) {
        auto login = testing::run_task(
            io, login_core(session, LoginCredentials{"admin", "admin-pass", {}, {}}));
        EXPECT_TRUE(login.result) << login.result.error();
        dsm->clear_requests();
        return session;
    }

    // A control is needed only to follow or cancel the transfer; without one the pointer stays
    // null.
    DownloadOutcome download(const NasSession& session, const std::string& nas_path,
                             std::shared_ptr<TransferControl> control = nullptr) {
        auto fetch = prepare_nas_fetch(session, build_download_url(session, nas_path));
        return testing::run_task(
            io, download_nas_file(fetch, target(), std::move(control),
                                  {std::chrono::seconds(5), std::chrono::seconds(5)}));
    }

    std::filesystem::path target() const { return folder.path() / "saved file.bin"; }
    // Looks at the whole folder, so a leftover is noticed under whatever name it was written.
    bool folder_is_empty() const { return std::filesystem::is_empty(folder.path()); }

    testing::TempFolder folder;
};

TEST_P(NasDownloadTest, SavesTheBytesTheNasHas) {
    auto session = logged_in(session_for(GetParam()));
    auto control = std::make_shared<TransferControl>();
    auto outcome = download(session, "/video/Holiday 2024.mkv", control);
    ASSERT_EQ(outcome.end, DownloadEnd::done) << outcome.error;
    EXPECT_EQ(outcome.received, 3145728u);
    EXPECT_EQ(control->received.load(), 3145728u);
    EXPECT_EQ(control->declared_length.load(), 3145728);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 3 MiB of bytes; 3145728 is 3 *
    // 1024 * 1024.
    EXPECT_TRUE(testing::read_bytes(target()) ==
                fake_dsm::generated_content("/video/Holiday 2024.mkv", 3145728));
    EXPECT_FALSE(std::filesystem::exists(partial_file(target())));
    ASSERT_EQ(dsm->requests().size(), 1u);
    EXPECT_EQ(dsm->requests()[0].param("path"), "/video/Holiday 2024.mkv");
    EXPECT_TRUE(dsm->requests()[0].secret_matches("x-syno-token", *session.syno_token));

    // A small file is no refusal only because it is small.
    auto small = download(session, "/home/Documents/notes+ideas & plans.txt");
    ASSERT_EQ(small.end, DownloadEnd::done) << small.error;
    // The target still held the 3 MiB file from the first download, so this also shows that a
    // finished download replaces an older file completely.
    EXPECT_EQ(testing::read_bytes(target()), "Buy milk.\nFix the shelf.\n");
}

TEST_P(NasDownloadTest, TheNasRefusalLeavesNoFile) {
    auto session = logged_in(session_for(GetParam()));
    auto outcome = download(session, "/home/no such file.txt");
    EXPECT_EQ(outcome.end, DownloadEnd::failed);
    // 408 is the code inside the NAS's JSON error envelope, unlike the 500 below, which is the
    // HTTP status.
    EXPECT_EQ(outcome.error, "The NAS refused the download (error 408)");
    EXPECT_TRUE(folder_is_empty());
    // Nor does an answer that is no success at all.
    dsm->add_fault({.api = "SYNO.FileStation.Download", .status = 500});
    auto broken = download(session, "/video/Series/S01E01.mp4");
    EXPECT_EQ(broken.error, "Download failed: the NAS answered HTTP 500");
    EXPECT_TRUE(folder_is_empty());
    dsm->clear_faults();
    dsm->add_fault(
        {.api = "SYNO.FileStation.Download", .action = fake_dsm::FaultAction::close_mid_body});
    auto cut = download(session, "/video/Series/S01E01.mp4");
    EXPECT_EQ(cut.end, DownloadEnd::failed) << cut.error;
    EXPECT_TRUE(folder_is_empty());
}

TEST_P(NasDownloadTest, ACancelRemovesThePartialFile) {
    auto session = logged_in(session_for(GetParam()));
    dsm->add_fault({.api = "SYNO.FileStation.Download", .action = fake_dsm::FaultAction::stall});
    auto control = std::make_shared<TransferControl>();
    // Waits for the partial file so that the cancel meets a transfer under way. It gives up after
    // 100 waits of 20 ms, about 2 seconds, and cancels anyway, which is still within the 5 second
    // limits of the download.
    std::thread canceller([control, this] {
        for (int wait = 0; wait < 100 && !std::filesystem::exists(partial_file(target())); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        control->cancelled = true;
    });
    auto outcome = download(session, "/video/Holiday 2024.mkv", control);
    // The thread uses the fixture through this, and destroying a thread that was not joined ends
    // the program.
    canceller.join();
    EXPECT_EQ(outcome.end, DownloadEnd::cancelled) << outcome.error;
    EXPECT_TRUE(folder_is_empty());
}

// Runs once and without a parameter, so it names the scheme itself and must not call GetParam.
TEST_F(NasDownloadTest, ACertificateThatChangedIsRefused) {
    auto trusted = logged_in(session_for(Scheme::https));
    // The same NAS, but the client holds another certificate's pin, as after the NAS's
    // certificate was replaced by someone else's.
    auto other_pin = std::string(95, 'A');
    // Gives the text the shape of a fingerprint: colons at 2, 5 and so on up to 92 are 31, which
    // leaves 64 letters in 32 pairs.
    for (std::size_t i = 2; i < other_pin.size(); i += 3)
        other_pin[i] = ':';
    auto changed = new_session("127.0.0.1", port_for(Scheme::https), true,
                               session_client_options(std::chrono::seconds(5), other_pin));
    // With a valid sid and token the certificate is the only thing left that can make the download
    // fail.
    changed.sid = trusted.sid;
    changed.syno_token = trusted.syno_token;
    auto outcome = download(changed, "/video/Holiday 2024.mkv");
    EXPECT_EQ(outcome.end, DownloadEnd::failed);
    EXPECT_EQ(outcome.error,
              "Download failed: the NAS's certificate is not the one trusted for it");
    EXPECT_TRUE(folder_is_empty());
    // The log was emptied after the login, so this shows that the connection ended before the sid
    // or token was sent.
    EXPECT_TRUE(dsm->requests().empty());
}

TEST(RefusalCode, IsReadOnlyFromTheErrorEnvelope) {
    EXPECT_EQ(refusal_code(R"({"success":false,"error":{"code":408}})"), 408);
    EXPECT_EQ(refusal_code(R"({"success":true,"data":{}})"), std::nullopt);
    EXPECT_EQ(refusal_code(R"({"error":{"code":408}})"), std::nullopt);
    EXPECT_EQ(refusal_code("not json"), std::nullopt);
    // Leading spaces are valid JSON, and the envelope after them is a proper refusal. The length
    // alone makes the answer empty: a text this long is not taken for an envelope.
    EXPECT_EQ(refusal_code(std::string(5000, ' ') + R"({"success":false,"error":{"code":1}})"),
              std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Schemes, NasDownloadTest, ::testing::Values(Scheme::http, Scheme::https),
                         testing::scheme_name);

} // namespace
} // namespace orvane
