#pragma once

// The bytes the fake's photo library serves, made when asked: pictures of an item (a landscape
// in colours of its own, darker with a play mark for a video), a video file's stand-in, and a
// ZIP archive of several files.

#include "tests/fake_dsm/photo_library.hpp"

#include <string>
#include <utility>
#include <vector>

namespace orvane::fake_dsm {

// The longest side of a thumbnail size ("sm", "m", "xl") in pixels; 0 for an unknown size.
int thumbnail_long_side(const std::string& size);

// A JPEG of the item whose longer side is `long_side`, in the item's proportions.
std::string item_picture_jpeg(const PhotoEntry& item, int long_side);

// What a download of the item gives: a JPEG for a photo (longer side 1600), an MP4 stand-in for
// a video.
std::string item_original(const PhotoEntry& item);
std::string item_mime_type(const PhotoEntry& item);

struct ArchiveFile {
    std::string name;
    std::string bytes;
};

// An uncompressed ZIP archive holding the files in order.
std::string stored_zip(const std::vector<ArchiveFile>& files);

} // namespace orvane::fake_dsm
