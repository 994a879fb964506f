#pragma once

// Files the fake makes up byte by byte as it sends them, so that a file of gigabytes costs no
// memory: "/generated/<bytes>/<name>" is a file of that many bytes, the same on every read.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane::fake_dsm {

// The size named by a generated file's path; none for any other path.
std::optional<std::uint64_t> generated_file_size(std::string_view path);

// Copies `count` bytes of every generated file, starting at `offset`, to `out`.
void fill_generated(std::uint64_t offset, char* out, std::size_t count);

// The bytes of [offset, offset + count) as one text, for tests to compare with.
std::string generated_bytes(std::uint64_t offset, std::size_t count);

} // namespace orvane::fake_dsm
