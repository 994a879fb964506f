#include "media/folder_scan.hpp"

#include "connection/dsm/dsm_reply.hpp"
#include "connection/dsm/file_entry.hpp"
#include "connection/dsm/folder_listing.hpp"

#include <algorithm>
#include <array>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace orvane {

namespace {

namespace asio = boost::asio;
using nlohmann::json;

// Holds the one reply of a page asked for ahead; it may arrive before or after it is awaited.
using PageChannel = asio::experimental::concurrent_channel<void(boost::system::error_code,
                                                                std::optional<DsmResult>)>;

constexpr std::array<std::string_view, 13> video_extensions{
    "ts", "mp4", "mkv", "avi", "mov", "wmv", "flv", "m4v", "mpg", "3gp", "ogv", "webm", "mpeg"};
constexpr std::array<std::string_view, 12> audio_extensions{
    "mp3", "aac", "ogg", "m4a", "wav", "wma", "ape", "dsf", "flac", "opus", "alac", "aiff"};

// ASCII only, like std::tolower in the "C" locale, without a call per character.
void lower_ascii(std::string& text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

std::string_view extension_of(std::string_view name) {
    auto dot = name.find_last_of('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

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

// True when the lower-cased extension of `name` is on `kind`'s list, written to `extension`,
// whose buffer is reused until a file kept takes it.
bool wanted_extension(std::string_view name, const MediaKind& kind, std::string& extension) {
    extension.assign(extension_of(name));
    lower_ascii(extension);
    return std::find(kind.extensions.begin(), kind.extensions.end(), extension) !=
           kind.extensions.end();
}

json found_entry(DsmFileEntry&& entry, const std::string& folder, const MediaKind& kind,
                 std::string&& extension) {
    json::object_t found;
    found.emplace("folder", folder);
    found.emplace("mtime", optional_json(entry.mtime));
    found.emplace("name", std::move(entry.name));
    found.emplace("path", std::move(entry.path));
    found.emplace("size", optional_json(entry.size));
    if (kind.with_extension)
        found.emplace("ext", std::move(extension));
    return json(std::move(found));
}

// What one folder holds for the scan: its wanted files as answered and its subfolders.
struct FolderPages {
    std::vector<json> found;
    std::vector<std::string> subfolders;
    std::optional<std::int64_t> refusal{}; // the NAS's error code (0 when it gave none)
};

// Asks for one page; its own copy of the session lets it finish harmlessly if the walk has
// ended meanwhile.
asio::awaitable<void> ask_for_page(NasSession session, std::string folder, std::uint32_t offset,
                                   std::shared_ptr<PageChannel> reply) {
    auto page =
        co_await list_folder(session, std::move(folder), offset, scan_page_size, "name", "asc");
    reply->try_send(boost::system::error_code{}, std::optional<DsmResult>(std::move(page)));
}

// Sends the request for a page at once; its reply is awaited from the channel answered.
std::shared_ptr<PageChannel> send_page_request(const asio::any_io_executor& executor,
                                               const NasSession& session, const std::string& folder,
                                               std::uint32_t offset) {
    auto reply = std::make_shared<PageChannel>(executor, 1);
    // ask_for_page answers every failure as a value, so nothing is thrown into `detached`.
    asio::co_spawn(executor, ask_for_page(session, folder, offset, reply), asio::detached);
    return reply;
}

asio::awaitable<DsmResult> page_reply(PageChannel& reply) {
    auto [error, page] = co_await reply.async_receive(asio::as_tuple(asio::use_awaitable));
    if (error || !page)
        co_return Error{"Network error: the listing was not answered"};
    co_return std::move(*page);
}

// Every entry of `folder`, page after page until `data.total` is reached, sorted into files
// kept and subfolders as each page arrives, so that a page is let go before the next is read.
// A page that adds nothing ends the reading, so a NAS that counts more than it lists cannot
// hold the scan.
boost::asio::awaitable<Result<FolderPages>>
read_folder(const NasSession& session, const std::string& folder, const MediaKind& kind) {
    auto executor = co_await asio::this_coro::executor;
    FolderPages pages;
    std::uint64_t offset = 0;
    std::string extension;
    // The first page is awaited as it is asked for; each later one was asked for ahead.
    std::shared_ptr<PageChannel> next;
    for (;;) {
        // Two awaits, not one on a choice between two awaitables: built with g++ 12, that form
        // crashed every scan of the media tests while destroying the chosen awaitable.
        std::optional<DsmResult> reply;
        if (next)
            reply.emplace(co_await page_reply(*next));
        else
            reply.emplace(co_await list_folder(session, folder, 0, scan_page_size, "name", "asc"));
        if (!*reply)
            co_return std::move(*reply).take_error();
        auto& listing = **reply;
        if (!reply_succeeded(listing) || !holds_file_list(listing)) {
            pages.refusal = reply_error_code(listing).value_or(0);
            co_return pages;
        }
        auto& files = listing["data"]["files"];
        const auto listed = files.size();
        offset += listed;
        auto total = listed_total(listing);
        const bool last = listed == 0 || !total || offset >= *total ||
                          offset > std::numeric_limits<std::uint32_t>::max();
        // The next page is asked for before this one is sorted, so that the NAS builds it
        // meanwhile; it is sent only once this reply is in, so the NAS still gets one request
        // at a time.
        if (!last)
            next = send_page_request(executor, session, folder, static_cast<std::uint32_t>(offset));
        for (auto& item : files) {
            auto entry = read_file_entry(std::move(item));
            if (!entry)
                continue;
            if (entry->isdir)
                pages.subfolders.push_back(std::move(entry->path));
            else if (wanted_extension(entry->name, kind, extension))
                pages.found.push_back(
                    found_entry(std::move(*entry), folder, kind, std::move(extension)));
        }
        if (last)
            co_return pages;
    }
}

} // namespace

const MediaKind video_kind{video_extensions, "videos", false};
const MediaKind audio_kind{audio_extensions, "files", true};

std::string file_extension(std::string_view name) {
    std::string lowered(extension_of(name));
    lower_ascii(lowered);
    return lowered;
}

boost::asio::awaitable<CommandResult> scan_media_folder(const NasSession& session, std::string root,
                                                        const MediaKind& kind) {
    json::array_t found;
    json failed = json::array();
    std::vector<std::string> work{root};
    std::set<std::string> listed; // a folder reached twice (a linked folder) is read once
    while (!work.empty()) {
        auto folder = std::move(work.back());
        work.pop_back();
        if (!listed.insert(folder).second)
            continue;
        auto pages = co_await read_folder(session, folder, kind);
        if (!pages)
            co_return std::move(pages).take_error();
        if (pages->refusal) {
            if (folder == root)
                co_return Error{"The NAS refused to list " + folder + " (error " +
                                std::to_string(*pages->refusal) + ")"};
            failed.push_back({{"code", *pages->refusal}, {"path", folder}});
            continue;
        }
        std::move(pages->subfolders.begin(), pages->subfolders.end(), std::back_inserter(work));
        if (found.empty())
            found = std::move(pages->found);
        else
            std::move(pages->found.begin(), pages->found.end(), std::back_inserter(found));
    }
    const auto total = found.size();
    json::object_t result;
    result.emplace("failed_folders", std::move(failed));
    result.emplace(std::string(kind.list_member), std::move(found));
    result.emplace("success", true);
    result.emplace("total", total);
    co_return answer(json(std::move(result)));
}

} // namespace orvane
