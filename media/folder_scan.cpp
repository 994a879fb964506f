#include "media/folder_scan.hpp"

#include "connection/dsm/dsm_reply.hpp"
#include "connection/dsm/file_entry.hpp"
#include "connection/dsm/folder_listing.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace orvane {

namespace {

using nlohmann::json;

constexpr std::array<std::string_view, 13> video_extensions{
    "ts", "mp4", "mkv", "avi", "mov", "wmv", "flv", "m4v", "mpg", "3gp", "ogv", "webm", "mpeg"};
constexpr std::array<std::string_view, 12> audio_extensions{
    "mp3", "aac", "ogg", "m4a", "wav", "wma", "ape", "dsf", "flac", "opus", "alac", "aiff"};

json optional_json(const auto& value) {
    return value ? json(*value) : json(nullptr);
}

// `total` of a listing, when the NAS gave it as a whole number.
std::optional<std::uint64_t> listed_total(const json& reply) {
    const auto* data = member(reply, "data");
    const auto* total = data != nullptr ? member(*data, "total") : nullptr;
    if (total == nullptr || !total->is_number_integer())
        return std::nullopt;
    if (total->is_number_unsigned())
        return total->get<std::uint64_t>();
    auto number = total->get<std::int64_t>();
    return number < 0 ? std::nullopt : std::optional<std::uint64_t>(number);
}

bool holds_file_list(const json& reply) {
    const auto* data = member(reply, "data");
    const auto* files = data != nullptr ? member(*data, "files") : nullptr;
    return files != nullptr && files->is_array();
}

struct FolderPages {
    std::vector<DsmFileEntry> entries;
    std::optional<std::int64_t> refusal{}; // the NAS's error code (0 when it gave none)
};

// Every entry of `folder`, page after page until `data.total` is reached. A page that adds
// nothing ends the reading, so a NAS that counts more than it lists cannot hold the scan.
boost::asio::awaitable<Result<FolderPages>> read_folder(const NasSession& session,
                                                        const std::string& folder) {
    FolderPages pages;
    std::uint64_t offset = 0;
    for (;;) {
        auto reply = co_await list_folder(session, folder, static_cast<std::uint32_t>(offset),
                                          scan_page_size, "name", "asc");
        if (!reply)
            co_return std::move(reply).take_error();
        if (!reply_succeeded(*reply) || !holds_file_list(*reply)) {
            pages.refusal = reply_error_code(*reply).value_or(0);
            co_return pages;
        }
        auto page = file_entries(*reply, "files");
        const auto listed = (*reply)["data"]["files"].size();
        std::move(page.begin(), page.end(), std::back_inserter(pages.entries));
        offset += listed;
        auto total = listed_total(*reply);
        if (listed == 0 || !total || offset >= *total ||
            offset > std::numeric_limits<std::uint32_t>::max())
            co_return pages;
    }
}

json found_entry(const DsmFileEntry& entry, const std::string& folder, const MediaKind& kind,
                 const std::string& extension) {
    json found{{"folder", folder},
               {"mtime", optional_json(entry.mtime)},
               {"name", entry.name},
               {"path", entry.path},
               {"size", optional_json(entry.size)}};
    if (kind.with_extension)
        found["ext"] = extension;
    return found;
}

} // namespace

const MediaKind video_kind{video_extensions, "videos", false};
const MediaKind audio_kind{audio_extensions, "files", true};

std::string file_extension(std::string_view name) {
    auto dot = name.find_last_of('.');
    auto extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
    std::string lowered(extension);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

boost::asio::awaitable<CommandResult> scan_media_folder(const NasSession& session, std::string root,
                                                        const MediaKind& kind) {
    json found = json::array();
    json failed = json::array();
    std::vector<std::string> work{root};
    std::set<std::string> listed; // a folder reached twice (a linked folder) is read once
    while (!work.empty()) {
        auto folder = std::move(work.back());
        work.pop_back();
        if (!listed.insert(folder).second)
            continue;
        auto pages = co_await read_folder(session, folder);
        if (!pages)
            co_return std::move(pages).take_error();
        if (pages->refusal) {
            if (folder == root)
                co_return Error{"The NAS refused to list " + folder + " (error " +
                                std::to_string(*pages->refusal) + ")"};
            failed.push_back({{"code", *pages->refusal}, {"path", folder}});
            continue;
        }
        for (const auto& entry : pages->entries) {
            if (entry.isdir) {
                work.push_back(entry.path);
                continue;
            }
            auto extension = file_extension(entry.name);
            if (std::find(kind.extensions.begin(), kind.extensions.end(), extension) !=
                kind.extensions.end())
                found.push_back(found_entry(entry, folder, kind, extension));
        }
    }
    const auto total = found.size();
    co_return answer(json{{"failed_folders", std::move(failed)},
                          {std::string(kind.list_member), std::move(found)},
                          {"success", true},
                          {"total", total}});
}

} // namespace orvane
