/*
 * Turns a command's JSON argument into a plain struct before the command runs. For each record an
 * ArgReader specialization ties JSON keys to members in its `fields` tuple; read() hands the tuple
 * to read_record, which gives the filled record or an error, and example() gives a sample
 * argument. A new member has to be added to the tuple too, or the page cannot set it. Optional
 * members may be missing or null in the JSON, while the others must be there.
 */
#pragma once

// The file commands' argument records. Texts are kept exactly as given (no trimming, no change
// of slashes); lists keep their order and duplicates and may be empty.

#include "core/commands/arg_reader.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace orvane {

// A folder page when the caller names none: the first 200 entries by name.
inline constexpr std::uint32_t default_file_offset = 0;
inline constexpr std::uint32_t default_file_limit = 200;
inline constexpr const char* default_file_sort_by = "name";
inline constexpr const char* default_file_sort_direction = "asc";

// Only the folder is required. The defaults above are filled in by file_list, not by the reader,
// so the record still tells an absent option from a given one.
struct FileListRequest {
    std::string folder_path;
    // Whole numbers from 0 to 4294967295 are taken; -1, 4294967296 and 1.5 are refused while
    // reading, so none of them wraps or is rounded.
    std::optional<std::uint32_t> offset{};
    std::optional<std::uint32_t> limit{};
    // Not checked against a list of known keys: a text such as "colour" is passed on, and the NAS
    // answers with its own refusal.
    std::optional<std::string> sort_by{};
    std::optional<std::string> sort_direction{};
};

// `name` is the new folder's name inside folder_path, not a path.
struct FileCreateFolderRequest {
    std::string folder_path;
    std::string name;
};

// `name` replaces only the last part of `path`: "/home/a" with the name "b" becomes "/home/b".
struct FileRenameRequest {
    std::string path;
    std::string name;
};

struct FileDeleteRequest {
    std::vector<std::string> paths;
};

// Copy and move share a record because they go to the same NAS API and differ only in
// `remove_src`.
struct FileCopyMoveRequest {
    std::vector<std::string> paths;
    std::string dest_folder;
    std::optional<bool> overwrite{}; // absent: false
    // The initializer matters only to code that builds the record itself. In JSON the field is
    // required, so leaving it out is refused and not read as a copy.
    bool remove_src = false;         // true moves, false copies
};

// dest_file_path includes the archive's own name, as in "/home/docs.zip".
struct FileCompressRequest {
    std::vector<std::string> paths;
    std::string dest_file_path;
};

// A background task the NAS started for file_delete, file_copy_move or file_compress: the API
// that started it ("SYNO.FileStation.Delete") and the `taskid` its first reply gave.
struct FileTaskRequest {
    // Compared exactly, case included, with the APIs that run file tasks.
    std::string api;
    std::string taskid;
};

template <> struct ArgReader<FileListRequest> {
    // Keys are matched exactly and unknown ones are passed over: `"Limit": -5` leaves `limit`
    // absent, so the default of 200 applies.
    static constexpr auto fields = std::tuple{
        field("folder_path", &FileListRequest::folder_path),
        field("offset", &FileListRequest::offset), field("limit", &FileListRequest::limit),
        field("sort_by", &FileListRequest::sort_by),
        field("sort_direction", &FileListRequest::sort_direction)};
    static Result<FileListRequest> read(const nlohmann::json& value) {
        // The type name appears in the error for a value that is not an object: "expected struct
        // FileListRequest".
        return read_record<FileListRequest>(value, "FileListRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<FileCreateFolderRequest> {
    static constexpr auto fields =
        std::tuple{field("folder_path", &FileCreateFolderRequest::folder_path),
                   field("name", &FileCreateFolderRequest::name)};
    static Result<FileCreateFolderRequest> read(const nlohmann::json& value) {
        return read_record<FileCreateFolderRequest>(value, "FileCreateFolderRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<FileRenameRequest> {
    static constexpr auto fields = std::tuple{field("path", &FileRenameRequest::path),
                                              field("name", &FileRenameRequest::name)};
    static Result<FileRenameRequest> read(const nlohmann::json& value) {
        return read_record<FileRenameRequest>(value, "FileRenameRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<FileDeleteRequest> {
    static constexpr auto fields = std::tuple{field("paths", &FileDeleteRequest::paths)};
    static Result<FileDeleteRequest> read(const nlohmann::json& value) {
        return read_record<FileDeleteRequest>(value, "FileDeleteRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<FileCopyMoveRequest> {
    static constexpr auto fields =
        std::tuple{field("paths", &FileCopyMoveRequest::paths),
                   field("dest_folder", &FileCopyMoveRequest::dest_folder),
                   field("overwrite", &FileCopyMoveRequest::overwrite),
                   field("remove_src", &FileCopyMoveRequest::remove_src)};
    static Result<FileCopyMoveRequest> read(const nlohmann::json& value) {
        return read_record<FileCopyMoveRequest>(value, "FileCopyMoveRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<FileCompressRequest> {
    static constexpr auto fields =
        std::tuple{field("paths", &FileCompressRequest::paths),
                   field("dest_file_path", &FileCompressRequest::dest_file_path)};
    static Result<FileCompressRequest> read(const nlohmann::json& value) {
        return read_record<FileCompressRequest>(value, "FileCompressRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

template <> struct ArgReader<FileTaskRequest> {
    static constexpr auto fields =
        std::tuple{field("api", &FileTaskRequest::api), field("taskid", &FileTaskRequest::taskid)};
    static Result<FileTaskRequest> read(const nlohmann::json& value) {
        return read_record<FileTaskRequest>(value, "FileTaskRequest", fields);
    }
    // Written out, not built from `fields`, because `api` must name a task API: with another text
    // the command would answer "Not an API of file tasks" before it looks at the session.
    static nlohmann::json example() {
        return {{"api", "SYNO.FileStation.Delete"}, {"taskid", "FileStation_1"}};
    }
};

// What file_download_save takes: the NAS path and the name the dialog suggests.
struct FileDownloadRequest {
    std::string path;
    std::string name;
};

template <> struct ArgReader<FileDownloadRequest> {
    static constexpr auto fields = std::tuple{field("path", &FileDownloadRequest::path),
                                              field("name", &FileDownloadRequest::name)};
    static Result<FileDownloadRequest> read(const nlohmann::json& value) {
        return read_record<FileDownloadRequest>(value, "FileDownloadRequest", fields);
    }
    static nlohmann::json example() { return record_example(fields); }
};

} // namespace orvane
