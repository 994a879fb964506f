#pragma once

// A NAS file saved to a local file as it streams in, through the session's certificate rule
// (trust on first use, the saved pin) and with the session's token. The body goes into
// "<file>.part" and is never held whole; only a download that arrived complete and is not the
// NAS's error envelope is renamed to the file, and any other end removes the .part, so no file
// that looks complete is left behind by a failure.
//
// What the download needs is copied from the session under its lock (prepare_nas_fetch); the
// download itself runs without it.

#include "connection/dsm/nas_fetch.hpp"
#include "connection/http/streamed_get.hpp"
#include "core/base/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace orvane {

// A body this small may be the NAS's refusal instead of the file: DSM answers a download of a
// path it cannot give with HTTP 200 and a JSON error envelope.
inline constexpr std::size_t largest_refusal_body = 4096;

// Whether `body` is DSM's error envelope ({"success": false, "error": {"code": N}}); its code.
std::optional<std::int64_t> refusal_code(std::string_view body);

enum class DownloadEnd { done, failed, cancelled };

struct DownloadOutcome {
    DownloadEnd end = DownloadEnd::failed;
    std::string error; // empty when done; never names the address
    std::uint64_t received = 0;
};

// `fetch.url` is a download address of the session's NAS (build_download_url).
boost::asio::awaitable<DownloadOutcome> download_nas_file(NasFetch fetch,
                                                          std::filesystem::path file,
                                                          std::shared_ptr<TransferControl> control,
                                                          StreamLimits limits = {});

// "<file>.part"
std::filesystem::path partial_file(const std::filesystem::path& file);

} // namespace orvane
