#pragma once

// The three requests of a package install and what is read from their replies, apart from
// sending them: step 1 asks the NAS to download the package file, step 2 asks after the
// download task, step 3 installs the downloaded file on a volume.

#include "connection/dsm/dsm_request.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace orvane {

struct InstallRequest {
    std::string id;       // the catalogue's package id
    std::string url;      // where the NAS downloads the file from; may be empty
    std::string volume;   // "/volume1"
    std::uint64_t size{}; // of the file; may be 0
    std::string checksum; // MD5 of the file; may be empty (then not sent)
};

// This API reads its texts as JSON strings: each value is JSON-encoded (json_text), never
// pasted between quotes, so an id or address holding a quote stays one value.
DsmParams download_params(const InstallRequest& request);
DsmParams download_check_params(const std::string& taskid);
DsmParams install_file_params(const std::string& filename, const std::string& volume);

// `data.taskid` when it is a non-empty JSON string.
std::optional<std::string> taskid_of(const DsmReply& reply);

struct DownloadCheck {
    std::string status;   // `data.status`, else "unknown"
    std::string filename; // `data.filename`, else empty
    // The download's progress in percent, when the NAS gave a figure (`data.progress`, a
    // fraction up to 1 or a percentage).
    std::optional<double> percent;

    // The file is downloaded and waits to be installed. The status is compared exactly.
    bool downloaded() const { return status == "non_installed"; }
};

DownloadCheck read_download_check(const DsmReply& reply);

} // namespace orvane
