#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// Whole-file reads and atomic whole-file replacement for the Windows store.
namespace windows_store {

// The file's bytes, or nothing when neither it nor its folder exists. A file
// that exists but cannot be read throws SecureStoreError: taking it for an
// empty store would let the next write destroy it.
std::optional<std::vector<std::uint8_t>> readFileIfPresent(const std::filesystem::path& file);

// Replaces the file's content so that the file holds, at every moment and
// after a crash, either all of the old content or all of the new: the bytes
// go to a new file in the same folder, are flushed to disk, and that file is
// then moved over the old one. Throws SecureStoreError; the old file is then
// untouched and no temporary file is left.
void replaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> content);

} // namespace windows_store
