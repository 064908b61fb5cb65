// What a file held when it was read: its length and the SHA-256 of its
// bytes. A command that rewrites a file from what it read before compares
// the file's fingerprint now with this one; a time stamp alone would miss
// a change made within its granularity, or one that set the time back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"

namespace pix {

struct FileFingerprint {
    uint64_t size = 0;
    std::array<uint8_t, 32> sha256{};
    bool operator==(const FileFingerprint&) const = default;
};

// The SHA-256 digest of `size` bytes.
std::array<uint8_t, 32> Sha256(const void* data, size_t size);

FileFingerprint FingerprintOf(const void* data, size_t size);
inline FileFingerprint FingerprintOf(const std::vector<uint8_t>& bytes) {
    return FingerprintOf(bytes.data(), bytes.size());
}

// The box text of a file that no longer holds what was read from it.
inline constexpr const char* kChangedSinceListed = "The file was changed by another program since it was listed.";

// Whether `path` still holds exactly the bytes fingerprinted as `was`:
// fails with kChangedSinceListed when it holds others, is gone, or can no
// longer be read as a regular file of at most `maxBytes`.
Status CheckUnchanged(const std::string& path, const FileFingerprint& was, uint64_t maxBytes);
// Whether a failure is that of CheckUnchanged.
bool IsChangedSinceListed(const Status& status);

// What is at a path at one moment, for a question about writing over it: a
// question is built from one state and the write goes ahead only while the
// path is in the same state. Nothing there, something that is not a regular
// file, or a regular file with its device, inode, size and times and, when
// it was read whole within the budget, its fingerprint.
struct FileState {
    bool present = false;
    // The system's error of a look that could not tell whether anything is
    // there (present is false then too; 0 for a look that answered): no
    // state of that kind is the same as another.
    int lookError = 0;
    bool CannotTell() const { return lookError != 0; }
    bool regular = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    std::optional<FileFingerprint> print;
    // Why a regular file within the budget could not be read for its
    // fingerprint (the reader's reason; "" when it was read): a state that
    // tells nothing of what the file holds.
    std::string unreadable;

    // The same state: both absent (a look that could not tell is no
    // state); or both read, with equal fingerprints
    // (whatever the times say); or, for files not read whole (over the
    // budget, unreadable, not regular), the same file, size and times.
    bool Same(const FileState& other) const;
};

// The largest file StateOfFile reads whole for its fingerprint: reading and
// hashing it stays well under a quarter of a second, so a question about
// a file never holds the window. A larger file (an icon file with a great
// deal after its items) is told by its device, inode, size and times.
constexpr uint64_t kStatePrintBytes = uint64_t{8} << 20;

// The state of `path` now (links followed): nothing there only when its
// look says so (PathLook's three answers). A regular file of at most
// `maxBytes` and kStatePrintBytes is read (opened without blocking) for its
// fingerprint, its bytes left in `bytes` when given; nothing else is ever
// opened.
FileState StateOfFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes = nullptr);

}  // namespace pix
