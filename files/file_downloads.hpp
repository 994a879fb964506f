#pragma once

// Downloads of NAS files that this program saves itself, to files the user chose. Each one
// runs in the background after file_download_save has answered; the page follows it with
// file_download_status and may end it with file_download_cancel.

#include "connection/dsm/nas_download.hpp"
#include "core/base/async_lock.hpp"
#include "core/commands/arg_reader.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace orvane {

enum class FileDownloadState { running, done, failed, cancelled };

struct FileDownload {
    std::uint32_t id = 0;
    std::string file; // where it is saved, once done
    std::shared_ptr<TransferControl> control = std::make_shared<TransferControl>();
    FileDownloadState state = FileDownloadState::running;
    std::string error; // set when failed
};

// Every download of this run, by id; written under the slot's lock only.
struct FileDownloads {
    std::uint32_t last_id = 0;
    std::map<std::uint32_t, FileDownload> downloads;
};

using FileDownloadsSlot = Slot<FileDownloads>;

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

// {"state": "running"|"done"|"failed"|"cancelled", "received": bytes, "total": bytes or null,
//  "error": text or null, "file": text}
nlohmann::json download_status(const FileDownload& download);

} // namespace orvane
