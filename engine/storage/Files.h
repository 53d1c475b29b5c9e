#pragma once
// Small file helpers for the data folder: whole-file reads, atomic replacement
// (a reader sees the old bytes or the new ones, never half a file), and a check
// for plain file names that may come from a server.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace sw::files {

// Who may read a file written here. Credentials use OwnerOnly (mode 0600);
// everything else is written with mode 0644.
enum class FileAccess { Everyone, OwnerOnly };

Result<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path);
Result<std::string> ReadTextFile(const std::filesystem::path& path);

// Writes a temporary file beside `path`, flushes it to disk, renames it over
// `path` and flushes the folder. On failure `path` is untouched and the
// temporary file is removed. The folder must exist.
Status WriteFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       FileAccess access = FileAccess::Everyone);
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view text,
                       FileAccess access = FileAccess::Everyone);

// Whether `name` is the temporary file WriteFileAtomic() makes beside NAME
// (".NAME.tmp-XXXXXX"). A process killed in the middle of a write leaves one.
bool IsAtomicWriteTemporary(std::string_view name);

// Deletes the temporary files of writes that never finished, directly inside
// `folder`, when they were last changed at least `minimumAge` ago (a younger
// one may belong to a write of another copy of the game that is still going
// on). Returns how many went; a folder that does not exist holds none.
Result<int> RemoveLeftoverTemporaries(const std::filesystem::path& folder, std::chrono::seconds minimumAge);

// Removes a file (never a folder). A file that is already gone is not an error.
Status DeleteFile(const std::filesystem::path& path);

// Whether `path` names a plain file (a folder does not count).
bool FileExists(const std::filesystem::path& path);

// Names (not paths) of the plain files directly inside `folder`, sorted.
// Sub-folders and what they hold are left out.
Result<std::vector<std::string>> ListFiles(const std::filesystem::path& folder);

// A plain file name that stays inside the folder it is joined to: not empty,
// at most 255 bytes, not "." and without "/", "\", ".." or NUL anywhere.
bool IsSafeFileName(std::string_view name);

// A free name beside `path` for keeping a damaged file out of the way:
// "<path>.corrupt-<local time>", with "-<n>" added if that is taken.
std::filesystem::path AsideName(const std::filesystem::path& path);

// `name` with bytes outside printable ASCII shown as "?", for log lines and
// error texts about names that came from outside.
std::string PrintableName(std::string_view name);

}  // namespace sw::files
