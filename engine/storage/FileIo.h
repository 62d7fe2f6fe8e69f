// Whole-file reads with a size cap and crash-safe whole-file writes, shared by
// the storage classes. A write either leaves the old file or the new one,
// never a mixture: temporary file in the same folder, flush, rename, flush
// the folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::FileIo {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
    std::string error;  // for the log when Failed or TooLarge
};

// Reads a regular file of at most `maxBytes` bytes. A folder or nothing at all
// is Missing; a named pipe, device or socket is Failed at once (it is opened
// without blocking and never read).
ReadResult ReadAll(const std::filesystem::path& file, size_t maxBytes);

// Replaces `file` atomically. The temporary file is "<folder>/.<name>.tmp-<pid>-<n>";
// on failure it is removed and `error` says why. The folder must exist.
bool WriteAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// True for the temporary names WriteAtomically uses.
bool IsTemporaryName(std::string_view filename);

}  // namespace engine::FileIo
