/*
 * Computes SHA-256 digests in memory and uses them to tell whether a path still holds what was
 * read from it. CheckUnchanged reads the file again and compares length and digest with an earlier
 * fingerprint. StateOfFile takes a snapshot from a stat call and, for small regular files, a
 * fingerprint as well; FileState::Same then compares two such snapshots. Nothing is shared between
 * calls, and a look that fails is kept apart from a file that is absent or changed.
 */
#include "platform/fingerprint.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_calls.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace pix {

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must stay between 1 and 31: a shift by 32 would be undefined.
constexpr uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block into the state.
void Compress(uint32_t state[8], const uint8_t* block) {
    uint32_t w[64];
    // Bytes are joined high byte first, as SHA-256 requires, so the digest doesn't depend on the
    // machine's byte order.
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
               uint32_t{block[4 * i + 3]};
    // Each further word mixes four earlier ones; the sums wrap modulo 2^32, which the algorithm
    // relies on.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The block's result is added to the old state, not stored over it, so each digest depends on
    // all blocks before it and their order matters.
    state[0] += a, state[1] += b, state[2] += c, state[3] += d;
    state[4] += e, state[5] += f, state[6] += g, state[7] += h;
}

}  // namespace

std::array<uint8_t, 32> Sha256(const void* data, size_t size) {
    uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t whole = size / 64;
    for (size_t i = 0; i < whole; ++i) Compress(state, p + 64 * i);
    // The tail, a 1 bit, zeros and the length in bits (one or two blocks).
    uint8_t tail[128] = {};
    const size_t rest = size - 64 * whole;
    for (size_t i = 0; i < rest; ++i) tail[i] = p[64 * whole + i];
    tail[rest] = 0x80;
    // The 0x80 byte and the 8 length bytes must fit after the rest. With 55 bytes left, 0x80 is at
    // 55 and the length at 56 to 63, one block; with 56 left, the length moves to 120 to 127 in a
    // second block.
    const size_t blocks = rest < 56 ? 1 : 2;
    const uint64_t bits = static_cast<uint64_t>(size) * 8;
    // Written from the last byte backwards, which puts the length high byte first.
    for (int i = 0; i < 8; ++i) tail[64 * blocks - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    for (size_t i = 0; i < blocks; ++i) Compress(state, tail + 64 * i);
    std::array<uint8_t, 32> digest{};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) digest[static_cast<size_t>(4 * i + k)] = static_cast<uint8_t>(state[i] >> (24 - 8 * k));
    return digest;
}

FileFingerprint FingerprintOf(const void* data, size_t size) { return {size, Sha256(data, size)}; }

Status CheckUnchanged(const std::string& path, const FileFingerprint& was, uint64_t maxBytes) {
    std::vector<uint8_t> now;
    if (const Status read = ReadFileBytes(path, now, maxBytes); !read) {
        // Gone, no longer a regular file, or grown past what the reader
        // took: no longer the file listed. A file that is there but whose
        // look or read fails is not said to be changed: the reason is.
        const PathLook look = LookAtPath(path);
        if (look.CannotTell()) return Fail(CannotTellReason(look));
        // Still a regular file within the budget, so the read itself failed and its own reason is
        // passed on.
        if (look.IsFile() && look.size <= maxBytes) return read;
        return Fail(kChangedSinceListed);
    }
    if (FingerprintOf(now) != was) return Fail(kChangedSinceListed);
    return {};
}

// The reason is matched by its text, so a caller that rewords it is no longer recognised here.
bool IsChangedSinceListed(const Status& status) { return !status && status.reason() == kChangedSinceListed; }

bool FileState::Same(const FileState& o) const {
    if (CannotTell() || o.CannotTell() || present != o.present) return false;
    if (!present) return true;
    if (regular != o.regular) return false;
    // Equal contents count as the same even under another inode, for example after a file was
    // replaced by an identical copy. A state with a print never equals one without.
    if (print && o.print) return *print == *o.print;
    return !print && !o.print && device == o.device && inode == o.inode && size == o.size &&
           modifiedNs == o.modifiedNs && changedNs == o.changedNs;
}

FileState StateOfFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes) {
    // Cleared first, so every return without a fingerprint leaves the caller an empty buffer.
    if (bytes) bytes->clear();
    FileState s;
    struct stat st {};
    if (path.empty()) return s;
    if (pix::sys::stat(path.c_str(), &st) != 0) {
        // Only an error that leaves presence open is recorded; otherwise the state simply says
        // that nothing is there.
        if (PresenceAfter(errno) == Presence::CannotTell) s.lookError = errno;
        return s;
    }
    s.present = true;
    s.regular = S_ISREG(st.st_mode);
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<uint64_t>(st.st_size);
    // Widened to 64 bits before multiplying: 2 s and 5 ns become 2000000005.
    s.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    // The smaller limit wins: a maxBytes of 512 MiB still reads at most 8 MiB.
    const uint64_t budget = std::min(maxBytes, kStatePrintBytes);
    if (!s.regular || s.size > budget) return s;
    std::vector<uint8_t> read;
    if (const Status got = ReadFileBytes(path, read, budget); !got) {
        s.unreadable = got.reason();
        return s;
    }
    s.print = FingerprintOf(read);
    // Moved out only after the fingerprint was taken from it.
    if (bytes) *bytes = std::move(read);
    return s;
}

}  // namespace pix
