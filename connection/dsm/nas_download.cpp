/*
 * Streams a NAS file into a .part file and gives it its final name only after every check has
 * passed. The body reaches PartFile through the sink, which also keeps its first bytes. Once the
 * stream ends, download_nas_file looks in turn at cancellation, transport failure, HTTP status and
 * a refusal in those first bytes. Then it flushes, closes and renames. Once the .part is open, an
 * end other than success goes through ended, which removes it.
 */
#include "connection/dsm/nas_download.hpp"

#include "connection/dsm/dsm_reply.hpp"

#include <cstdio>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>

namespace orvane {

namespace {

// The .part file and the first bytes of the body, kept to tell the NAS's refusal from a file.
class PartFile {
  public:
    explicit PartFile(const std::filesystem::path& path) : m_path(path) {
        // O_TRUNC empties a .part left by an earlier run, so old bytes never trail the new ones. A
        // failed open leaves a negative descriptor, which is_open reports.
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    ~PartFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool is_open() const { return m_fd >= 0; }
    const std::string& head() const { return m_head; }
    std::uint64_t written() const { return m_written; }

    bool write(std::string_view piece) {
        // Keeps one byte more than a refusal may have, so that a longer body can be told from one
        // of exactly 4096 bytes. With 4000 bytes kept and a piece of 1000, 97 are added; the head
        // is then 4097 long and grows no further.
        if (m_head.size() <= largest_refusal_body)
            m_head.append(piece.substr(0, largest_refusal_body + 1 - m_head.size()));
        // ::write may take only part of a piece, so the loop goes on with the rest. An interrupted
        // call is repeated; any other error, or a count of 0, ends the write as failed.
        while (!piece.empty()) {
            auto count = ::write(m_fd, piece.data(), piece.size());
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return false;
            piece.remove_prefix(static_cast<std::size_t>(count));
            m_written += static_cast<std::uint64_t>(count);
        }
        return true;
    }

    // Flushed to the disk and closed; false when that failed.
    bool finish() {
        bool synced = ::fsync(m_fd) == 0;
        // Closed even when the flush failed, so the descriptor is not leaked.
        bool closed = ::close(m_fd) == 0;
        // Keeps the destructor from closing the number again, which may by then belong to another
        // open file.
        m_fd = -1;
        return synced && closed;
    }

  private:
    std::filesystem::path m_path;
    int m_fd = -1;
    std::string m_head;
    std::uint64_t m_written = 0;
};

DownloadOutcome ended(DownloadEnd end, std::string error, std::uint64_t received,
                      const std::filesystem::path& part) {
    // A failed removal neither throws nor hides the reason the download ended. The file may still
    // be open here: POSIX removes the name at once and the data when the last descriptor closes.
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return DownloadOutcome{end, std::move(error), received};
}

std::string transport_error(const HttpFailure& failure) {
    if (failure.cause == HttpCause::certificate)
        return "Download failed: the NAS's certificate is not the one trusted for it";
    return "Download failed: " + failure.description;
}

} // namespace

std::optional<std::int64_t> refusal_code(std::string_view body) {
    // A head of 4097 bytes is a cut body and is turned away here before it is parsed.
    if (body.size() > largest_refusal_body)
        return std::nullopt;
    // Parsed without exceptions, since most files are not JSON; such a body gives a discarded
    // value instead of a throw.
    auto value = nlohmann::json::parse(body, nullptr, false);
    const auto* success = member(value, "success");
    // Only an explicit boolean false counts as a refusal, so a small JSON file without one is
    // saved like any other.
    if (success == nullptr || !success->is_boolean() || success->get<bool>())
        return std::nullopt;
    return reply_error_code(value);
}

std::filesystem::path partial_file(const std::filesystem::path& file) {
    auto part = file;
    part += ".part";
    return part;
}

boost::asio::awaitable<DownloadOutcome> download_nas_file(NasFetch fetch,
                                                          std::filesystem::path file,
                                                          std::shared_ptr<TransferControl> control,
                                                          StreamLimits limits) {
    if (!control)
        control = std::make_shared<TransferControl>();
    auto part_path = partial_file(file);
    // Checked before the .part is opened, so that without a connection no file is created or
    // emptied.
    if (!fetch.client)
        co_return DownloadOutcome{DownloadEnd::failed, "Not connected", 0};
    // Shared with the sink below, so the file stays open as long as either holds it.
    auto part = std::make_shared<PartFile>(part_path);
    if (!part->is_open())
        co_return DownloadOutcome{DownloadEnd::failed,
                                  "Download failed: " + part_path.string() + " cannot be written",
                                  0};
    HttpRequest request;
    request.url = std::move(fetch.url);
    if (fetch.syno_token)
        request.headers.push_back({"X-SYNO-TOKEN", *fetch.syno_token});
    request.redirects = Redirects::none;
    // Named, not a temporary of the co_await expression: g++ 12 destroys such temporaries
    // twice, and this one holds a reference to the file.
    BodySink sink = [part](std::string_view piece) { return part->write(piece); };
    auto options = fetch.client->options();
    auto outcome = co_await stream_get(std::move(request), std::move(options), std::move(sink),
                                       control, limits);
    // Counts the bytes written to the .part, which may be fewer than arrived if a write failed.
    auto received = part->written();
    // Looked at before the outcome, so a transfer the user stopped is reported as cancelled even
    // if the stream ended in a failure. A cancel that comes after this check no longer has an
    // effect.
    if (control->cancelled.load())
        co_return ended(DownloadEnd::cancelled, "Cancelled", received, part_path);
    if (const auto* failure = std::get_if<HttpFailure>(&outcome))
        co_return ended(DownloadEnd::failed, transport_error(*failure), received, part_path);
    const auto& reply = std::get<HttpReply>(outcome);
    if (reply.status < 200 || reply.status > 299)
        co_return ended(DownloadEnd::failed,
                        "Download failed: the NAS answered HTTP " + std::to_string(reply.status),
                        received, part_path);
    if (auto code = refusal_code(part->head()); code && received <= largest_refusal_body)
        co_return ended(DownloadEnd::failed,
                        "The NAS refused the download (error " + std::to_string(*code) + ")",
                        received, part_path);
    // Must come before the rename: a full disk may show only at the flush or close, and the final
    // name would then stand for a damaged file.
    if (!part->finish())
        co_return ended(DownloadEnd::failed, "Download failed: the file could not be written",
                        received, part_path);
    std::error_code renamed;
    // Both names are in one folder, so the rename replaces an existing file in a single step and a
    // reader sees the old file or the whole new one.
    std::filesystem::rename(part_path, file, renamed);
    if (renamed)
        co_return ended(DownloadEnd::failed,
                        "Download failed: " + file.string() + " cannot be written", received,
                        part_path);
    co_return DownloadOutcome{DownloadEnd::done, "", received};
}

} // namespace orvane
