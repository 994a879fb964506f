/*
 * Draws pictures, makes video filler and packs ZIP archives in memory, without reading a file. A
 * picture request works out the width and height, has the pixels painted from the item's id, and
 * passes them to libjpeg as tightly packed RGB rows. The output follows from the arguments alone,
 * so the same item and size give the same pixels on each call. Archives take finished bytes and
 * are written in one pass, with the directory collected on the side.
 */
#include "tests/fake_dsm/photo_files.hpp"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <zlib.h>

namespace orvane::fake_dsm {

namespace {

// Channels run from 0 to 255 and stay fractional through blending and dimming, until channel()
// cuts them to bytes.
struct Rgb {
    double r, g, b;
};

// Takes the hue in degrees, of any size, and saturation and value from 0 to 1. Hue 480 at full
// saturation and value wraps to 120, where c is 1, x is 0 and m is 0; case 2 then gives pure
// green, (0, 255, 0).
Rgb from_hsv(double hue, double saturation, double value) {
    hue = std::fmod(hue, 360.0);
    // fmod keeps the sign of its input, so -30 stays -30 and needs a full turn added to become
    // 330.
    if (hue < 0)
        hue += 360.0;
    double c = value * saturation;
    double x = c * (1 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1));
    double m = value - c;
    Rgb rgb{};
    switch (static_cast<int>(hue / 60.0)) {
    case 0:
        rgb = {c, x, 0};
        break;
    case 1:
        rgb = {x, c, 0};
        break;
    case 2:
        rgb = {0, c, x};
        break;
    case 3:
        rgb = {0, x, c};
        break;
    case 4:
        rgb = {x, 0, c};
        break;
    default:
        rgb = {c, 0, x};
        break;
    }
    return {(rgb.r + m) * 255, (rgb.g + m) * 255, (rgb.b + m) * 255};
}

Rgb blend(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The clamp has to come before the cast, because converting a double outside the range of the
// target type is undefined. Fractions are dropped.
unsigned char channel(double value) {
    return static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
}

// Sky, sun and a hilly horizon; the colours and shapes follow from the id.
std::vector<unsigned char> landscape(const PhotoEntry& item, int width, int height) {
    // The multiplication is unsigned, so a large id wraps in a defined way. It sets neighbouring
    // ids apart: id 1 gets hue 241 and id 2 hue 122.
    auto seed = static_cast<std::uint64_t>(item.id) * 2654435761u;
    double hue = static_cast<double>(seed % 360);
    double phase = static_cast<double>(seed % 628) / 100.0;
    double waves = 1.0 + static_cast<double>(seed % 3);
    Rgb sky_top = from_hsv(hue + 200, 0.45, 0.95);
    Rgb sky_low = from_hsv(hue + 20, 0.35, 1.0);
    Rgb ground_near = from_hsv(hue + 100, 0.65, 0.35);
    Rgb ground_far = from_hsv(hue + 90, 0.5, 0.6);
    Rgb sun = from_hsv(hue + 40, 0.25, 1.0);
    double sun_x = width * (0.2 + static_cast<double>(seed % 61) / 100.0);
    double sun_y = height * 0.28;
    double sun_radius = std::min(width, height) * 0.09;
    double dim = item.is_video ? 0.6 : 1.0;

    std::vector<int> horizon(static_cast<std::size_t>(width));
    // The sine keeps the horizon between 0.50 and 0.66 of the height, so ground is left below it
    // in each column. At height 240 it lies between rows 120 and 158.
    for (int x = 0; x < width; ++x)
        horizon[x] = static_cast<int>(
            height * (0.58 + 0.08 * std::sin(x * 2 * M_PI * waves / width + phase)));

    // Rows run from the top with three bytes per pixel and no padding, the layout encode_jpeg
    // steps through. The cast comes first so that the product is not worked out in int.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb colour;
            if (y < horizon[x]) {
                // No division by zero can happen here: y is at least 0 and below the horizon
                // value, which must then be at least 1.
                colour = blend(sky_top, sky_low, static_cast<double>(y) / horizon[x]);
                double dx = x - sun_x, dy = y - sun_y;
                if (dx * dx + dy * dy < sun_radius * sun_radius)
                    colour = sun;
            } else {
                // The added 1 keeps the divisor above zero and the depth below 1.
                double depth = static_cast<double>(y - horizon[x]) / (height - horizon[x] + 1);
                colour = blend(ground_far, ground_near, depth);
            }
            auto* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
            pixel[0] = channel(colour.r * dim);
            pixel[1] = channel(colour.g * dim);
            pixel[2] = channel(colour.b * dim);
        }
    }
    if (item.is_video) { // a white play mark in the middle
        int size = std::min(width, height) / 5;
        int left = width / 2 - size / 3, top = height / 2 - size / 2;
        for (int y = 0; y < size; ++y) {
            // The row's length grows from 0 at the top to its full reach in the middle and shrinks
            // again, which makes a triangle pointing right. In a picture of 1280 by 720, size is
            // 144: row 0 has no pixels, row 36 has 48 and row 72 has 96.
            int reach = size - std::abs(2 * y - size);
            for (int x = 0; x < reach * 2 / 3; ++x) {
                auto* pixel = &pixels[(static_cast<std::size_t>(top + y) * width + left + x) * 3];
                pixel[0] = pixel[1] = pixel[2] = 240;
            }
        }
    }
    return pixels;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and the error
// handler casts that to the whole struct to reach the jump buffer.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// Empty when libjpeg refuses (it reports through longjmp, never by returning).
std::string encode_jpeg(const std::vector<unsigned char>& pixels, int width, int height) {
    jpeg_compress_struct compress{};
    JpegErrors errors{};
    compress.err = jpeg_std_error(&errors.manager);
    // Set after jpeg_std_error, which fills in the defaults and would overwrite it. The default
    // handler ends the process.
    errors.manager.error_exit = [](j_common_ptr info) {
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->escape, 1);
    };
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The jump target has to be set before the first libjpeg call that can fail,
    // jpeg_create_compress included.
    if (setjmp(errors.escape)) {
        jpeg_destroy_compress(&compress);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&compress);
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, and must precede the quality call, whose tables it
    // would otherwise reset.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 82, TRUE);
    jpeg_start_compress(&compress, TRUE);
    while (compress.next_scanline < compress.image_height) {
        // libjpeg's row type is not const, but compression only reads the row. Each write moves
        // next_scanline on, which ends the loop.
        auto* row = const_cast<unsigned char*>(&pixels[compress.next_scanline * width * 3ull]);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    // Buffer and size are final only after jpeg_finish_compress. libjpeg allocated the buffer, so
    // it is copied and then freed here.
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return jpeg;
}

// ZIP fields are stored low byte first: 0x0800 is written as 00 08.
void put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, unsigned long value) {
    put16(out, static_cast<unsigned>(value & 0xffff));
    put16(out, static_cast<unsigned>((value >> 16) & 0xffff));
}

} // namespace

int thumbnail_long_side(const std::string& size) {
    if (size == "sm")
        return 240;
    if (size == "m")
        return 320;
    if (size == "xl")
        return 1280;
    return 0;
}

std::string item_picture_jpeg(const PhotoEntry& item, int long_side) {
    double ratio = item.width > 0 && item.height > 0 ? static_cast<double>(item.width) / item.height
                                                     : 4.0 / 3.0;
    // The longer side gets long_side and the other follows from the ratio: 4000 by 3000 at 320
    // gives 320 by 240. The lower bound of 1 matters for extreme shapes, where 20000 by 50 at 240
    // would otherwise give a height of 0.
    int width = ratio >= 1 ? long_side : std::max(1, static_cast<int>(long_side * ratio));
    int height = ratio >= 1 ? std::max(1, static_cast<int>(long_side / ratio)) : long_side;
    return encode_jpeg(landscape(item, width, height), width, height);
}

std::string item_original(const PhotoEntry& item) {
    if (!item.is_video)
        return item_picture_jpeg(item, 1600);
    // An ISO media file's type box, then filler that names the item.
    std::string bytes("\0\0\0\x18"
                      "ftypmp42\0\0\0\0mp42isom",
                      24);
    std::string filler = "video " + std::to_string(item.id) + " ";
    // Stops at the first whole filler that reaches 32768 bytes, so the size can pass that by less
    // than one filler.
    while (bytes.size() < 32 * 1024)
        bytes += filler;
    return bytes;
}

// Must branch as item_original does, or the content type would not fit the bytes.
std::string item_mime_type(const PhotoEntry& item) {
    return item.is_video ? "video/mp4" : "image/jpeg";
}

// Writes each file as a 30-byte header, its name and its bytes, then the directory and the end
// record. Names and bytes go in unchanged, duplicates included. An empty list gives just the
// 22-byte end record, which is a valid empty archive.
std::string stored_zip(const std::vector<ArchiveFile>& files) {
    std::string archive, directory;
    for (const auto& file : files) {
        auto crc = crc32(0, reinterpret_cast<const Bytef*>(file.bytes.data()),
                         static_cast<uInt>(file.bytes.size()));
        // Taken before the local header is written, because the directory entry must point at that
        // header. After a 3-byte file named a.txt, the next offset is 30 + 5 + 3 = 38.
        auto offset = archive.size();
        // Both headers share the middle fields in the same order, so one writer serves both; the
        // central form adds a field in front and five behind.
        auto header = [&](std::string& out, bool central) {
            put32(out, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(out, 20); // made by
            put16(out, 20);     // needed to extract
            put16(out, 0x0800); // names in UTF-8
            put16(out, 0);      // stored
            put16(out, 0);      // time
            put16(out, 0x21);   // date: 1980-01-01
            put32(out, crc);
            put32(out, file.bytes.size());
            put32(out, file.bytes.size());
            put16(out, static_cast<unsigned>(file.name.size()));
            put16(out, 0); // extra
            if (central) {
                put16(out, 0); // comment
                put16(out, 0); // disk
                put16(out, 0); // internal attributes
                put32(out, 0); // external attributes
                put32(out, offset);
            }
            out += file.name;
        };
        header(archive, false);
        archive += file.bytes;
        header(directory, true);
    }
    // Must be read before the directory is appended, as the end record tells readers where the
    // directory begins.
    auto directory_offset = archive.size();
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    // The count is written twice, for this disk and for the whole archive, which are the same in a
    // single-part archive.
    put16(archive, static_cast<unsigned>(files.size()));
    put16(archive, static_cast<unsigned>(files.size()));
    put32(archive, directory.size());
    put32(archive, directory_offset);
    put16(archive, 0);
    return archive;
}

} // namespace orvane::fake_dsm
