/*
 * Keeps an in-memory tree of files and folders in one map, m_folders, from each folder's full path
 * to its entries by name. from_scenario fills it through add, from the scenario's "files" section
 * or from the built-in JSON. add gives a new folder its own key there, and remove, copy,
 * holds_locked and total_size rely on that when they work on a subtree. Files without stored bytes
 * carry only a size and a seed, from which content_of makes the same bytes on each call. The tree
 * also holds tasks under ids it hands out.
 */
#include "tests/fake_dsm/file_tree.hpp"

#include "tests/fake_dsm/json_members.hpp"

#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace orvane::fake_dsm {

namespace {

using nlohmann::json;

// Names with blanks, "+", "&", "#" and accents, nested folders, a folder of 10,000 files, a
// locked file, and files large enough to stream.
constexpr const char* built_in_tree = R"({"task_steps": 2, "shares": [
  {"name": "home", "children": [
    {"name": "Documents", "children": [
      {"name": "Report 2024.pdf", "size": 48213},
      {"name": "notes+ideas & plans.txt", "content": "Buy milk.\nFix the shelf.\n"},
      {"name": "#tags.md", "size": 512},
      {"name": "Archive", "children": [{"name": "old.zip", "size": 100000}]}
    ]},
    {"name": "Fotos été", "children": [{"name": "plage été.jpg", "size": 204800}]},
    {"name": "Keep", "children": [{"name": "locked.bin", "size": 64, "_locked": true}]}
  ]},
  {"name": "video", "children": [
    {"name": "Holiday 2024.mkv", "size": 3145728},
    {"name": "Series", "children": [{"name": "S01E01.mp4", "size": 1048576}]}
  ]},
  {"name": "music", "children": [
    {"name": "R&B #1", "children": [{"name": "01 Intro + Outro.mp3", "size": 262144}]}
  ]},
  {"name": "big", "children": [
    {"name": "many", "generate": {"count": 10000, "prefix": "item ", "suffix": ".txt", "size": 64}}
  ]}
]})";

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::int64_t whole_member(const json& object, const char* key, std::int64_t fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

// The bytes of a file on this machine (real media for the players), or none when it cannot be
// read.
std::optional<std::string> local_file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (!file && !file.eof())
        return std::nullopt;
    return std::move(bytes).str();
}

std::string padded(std::uint64_t number, std::size_t width) {
    auto text = std::to_string(number);
    return text.size() >= width ? text : std::string(width - text.size(), '0') + text;
}

} // namespace

// Runs a xorshift generator from the seed's hash and writes each 64-bit state as eight bytes,
// lowest first. A size of 10 takes two rounds, the second giving two bytes; size 0 gives an empty
// string.
std::string generated_content(std::string_view seed, std::uint64_t size) {
    std::string bytes(size, '\0');
    // Bit 0 is forced on because a state of zero would stay zero through the shifts and xors.
    std::uint64_t state = fnv1a(seed) | 1;
    for (std::uint64_t i = 0; i < size; i += 8) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        for (std::uint64_t j = 0; j < 8 && i + j < size; ++j)
            bytes[i + j] = static_cast<char>((state >> (8 * j)) & 0xFF);
    }
    return bytes;
}

// Cuts at the last slash: "/home/a.txt" gives {"/home", "a.txt"}, "/home" gives {"/", "home"}, and
// "/" gives {"/", ""}. As add refuses empty names, the root folder has no node of its own to find.
std::pair<std::string, std::string> split_path(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {"", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string join_path(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

FileTree FileTree::from_scenario(const Scenario& scenario) {
    const json* section = nullptr;
    auto found = scenario.document.find("files");
    // Declared out here because section may point to it until the end of the method.
    json built_in;
    if (found != scenario.document.end() && found->is_object()) {
        section = &*found;
    } else {
        built_in = json::parse(built_in_tree);
        section = &built_in;
    }
    FileTree tree;
    // The root must exist before anything is placed, since add refuses an entry whose folder is
    // missing.
    tree.m_folders["/"];
    tree.m_task_steps = std::max<int>(1, static_cast<int>(whole_member(*section, "task_steps", 1)));
    // Depth first; each node's path is its seed.
    auto place = [&](auto& self, const std::string& folder, const json& record) -> void {
        auto name = text_member(record, "name");
        if (name.empty() || name.find('/') != std::string::npos)
            return;
        FileNode node;
        auto path = join_path(folder, name);
        node.owner = text_member(record, "owner", "admin");
        node.mtime = whole_member(record, "mtime", node.mtime);
        node.crtime = whole_member(record, "crtime", node.crtime);
        node.locked = flag_member(record, "_locked");
        node.unreadable = flag_member(record, "_unreadable");
        node.content_seed = path;
        const json& generate = object_member(record, "generate");
        // Anything directly under "/" is a share, so it is a folder even without children.
        node.isdir = record.contains("children") || !generate.empty() || folder == "/";
        if (!node.isdir) {
            if (auto content = record.find("content");
                content != record.end() && content->is_string()) {
                node.content = content->get<std::string>();
                node.size = node.content->size();
            } else if (auto local = record.find("local_file");
                       local != record.end() && local->is_string()) {
                node.content = local_file_bytes(local->get<std::string>());
                if (!node.content) {
                    // A test whose file the NAS lacks fails on its own; this says why.
                    std::cerr << "fake_dsm: cannot read " << local->get<std::string>() << "\n";
                    return;
                }
                node.size = node.content->size();
            } else {
                node.size = static_cast<std::uint64_t>(
                    std::max<std::int64_t>(0, whole_member(record, "size", 0)));
            }
        }
        // The node goes in as a copy because its times and owner are still needed below. When a
        // name is already taken, the first record stays and the later one's children are skipped
        // too.
        if (!tree.add(folder, name, node))
            return;
        if (!node.isdir)
            return;
        if (auto children = record.find("children");
            children != record.end() && children->is_array())
            for (const auto& child : *children)
                self(self, path, child);
        auto count = whole_member(generate, "count", 0);
        auto prefix = text_member(generate, "prefix", "item ");
        auto suffix = text_member(generate, "suffix", "");
        auto size = whole_member(generate, "size", 0);
        // The width is that of the highest number, so names sort in numeric order: a count of
        // 10000 gives "item 00001.txt" to "item 10000.txt".
        auto width = std::to_string(count).size();
        for (std::int64_t i = 1; i <= count; ++i) {
            FileNode file;
            auto file_name = prefix + padded(static_cast<std::uint64_t>(i), width) + suffix;
            file.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, size));
            file.mtime = node.mtime - i;
            file.crtime = node.crtime;
            file.owner = node.owner;
            file.content_seed = join_path(path, file_name);
            tree.add(path, file_name, std::move(file));
        }
    };
    if (auto shares = section->find("shares"); shares != section->end() && shares->is_array())
        for (const auto& share : *shares)
            place(place, "/", share);
    return tree;
}

const FileNode* FileTree::find(const std::string& path) const {
    auto [folder, name] = split_path(path);
    auto entries = m_folders.find(folder);
    if (entries == m_folders.end())
        return nullptr;
    auto node = entries->second.find(name);
    return node == entries->second.end() ? nullptr : &node->second;
}

FileNode* FileTree::find(const std::string& path) {
    // as_const picks the const overload, without which this would call itself; the cast is valid
    // because this tree is not const.
    return const_cast<FileNode*>(std::as_const(*this).find(path));
}

const std::map<std::string, FileNode>* FileTree::children(const std::string& folder) const {
    auto found = m_folders.find(folder);
    return found == m_folders.end() ? nullptr : &found->second;
}

// Fails without changing anything when the folder is unknown or the name is empty or already
// taken. Nothing is overwritten, which is why copy removes its target first.
bool FileTree::add(const std::string& folder, const std::string& name, FileNode node) {
    auto entries = m_folders.find(folder);
    if (entries == m_folders.end() || name.empty() || entries->second.contains(name))
        return false;
    bool isdir = node.isdir;
    entries->second.emplace(name, std::move(node));
    if (isdir)
        m_folders[join_path(folder, name)];
    return true;
}

void FileTree::remove(const std::string& path) {
    auto [folder, name] = split_path(path);
    if (auto entries = m_folders.find(folder); entries != m_folders.end())
        entries->second.erase(name);
    auto prefix = path + "/";
    // Keys sort by byte, so siblings mix with the subtree: for "/a", the key "/a b" comes before
    // "/a/x", as a blank sorts before "/". Such keys are stepped over, and the loop ends at the
    // first one not beginning with "/a".
    for (auto it = m_folders.lower_bound(path); it != m_folders.end();) {
        if (it->first == path || it->first.starts_with(prefix))
            it = m_folders.erase(it);
        else if (it->first > prefix && !it->first.starts_with(path))
            break;
        else
            ++it;
    }
}

void FileTree::copy(const std::string& from, const std::string& folder, const std::string& name) {
    const FileNode* source = find(from);
    if (source == nullptr)
        return;
    // Copied by value before remove and add change the maps. The seed comes along, so a generated
    // file has the same bytes under its new path; the lock does not.
    FileNode node = *source;
    node.locked = false;
    auto target = join_path(folder, name);
    if (target == from)
        return;
    // The entries are copied first: the target may lie below the source.
    std::map<std::string, FileNode> entries;
    // When copying "/a" to "/a/b", walking the live map would meet the new "b" and copy it into
    // itself without end.
    if (auto inside = children(from))
        entries = *inside;
    remove(target);
    add(folder, name, std::move(node));
    for (const auto& [child, _] : entries)
        copy(join_path(from, child), target, child);
}

bool FileTree::holds_locked(const std::string& path) const {
    const FileNode* node = find(path);
    if (node == nullptr)
        return false;
    if (node->locked)
        return true;
    if (auto inside = children(path))
        for (const auto& [child, _] : *inside)
            if (holds_locked(join_path(path, child)))
                return true;
    return false;
}

// Sums the files below a folder; a folder's own size field is left out, and an unknown path counts
// as 0.
std::uint64_t FileTree::total_size(const std::string& path) const {
    const FileNode* node = find(path);
    if (node == nullptr)
        return 0;
    if (!node->isdir)
        return node->size;
    std::uint64_t total = 0;
    if (auto inside = children(path))
        for (const auto& [child, _] : *inside)
            total += total_size(join_path(path, child));
    return total;
}

std::string FileTree::content_of(const FileNode& node) const {
    return node.content ? *node.content : generated_content(node.content_seed, node.size);
}

// The counter only goes up here, so each id is new; the number 42 gives "FileStation_00000042".
std::string FileTree::add_task(FileTask task) {
    auto taskid = "FileStation_" + padded(++m_last_task, 8);
    m_tasks.emplace(taskid, std::move(task));
    return taskid;
}

FileTask* FileTree::find_task(const std::string& taskid) {
    auto found = m_tasks.find(taskid);
    return found == m_tasks.end() ? nullptr : &found->second;
}

} // namespace orvane::fake_dsm
