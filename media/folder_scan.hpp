#pragma once

// The walk behind the video and music scans: every folder below a root, listed page after page,
// keeping the files whose extension is on a list.

#include "connection/dsm/nas_session.hpp"
#include "core/commands/command_result.hpp"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace orvane {

// Entries asked for per listing request; a larger folder is read in several pages.
inline constexpr std::uint32_t scan_page_size = 2000;

struct MediaKind {
    std::span<const std::string_view> extensions; // lower-cased, without the dot
    std::string_view list_member;                 // "videos" or "files"
    bool with_extension = false;                  // whether each entry carries `ext`
};

extern const MediaKind video_kind;
extern const MediaKind audio_kind;

// The lower-cased part of `name` after its last "."; the whole name when it holds none.
std::string file_extension(std::string_view name);

// Walks `root` depth first with the session the caller holds the lock of. Answers
// {`failed_folders`, <list_member>, `success`, `total`}: each file found is {`ext` (audio only),
// `folder`, `mtime`, `name`, `path`, `size`}, a value the NAS did not give null; a folder below
// the root that the NAS would not list is {`code`, `path`} in `failed_folders` and the walk goes
// on. The command fails when the root itself is refused or a request fails (the request layer's
// text); nothing found so far is answered then.
boost::asio::awaitable<CommandResult> scan_media_folder(const NasSession& session, std::string root,
                                                        const MediaKind& kind);

} // namespace orvane
