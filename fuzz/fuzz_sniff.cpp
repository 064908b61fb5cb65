// Fuzz target for the file-type sniffer that the open dialog's preview asks
// of any file the user points at: any byte string is sniffed as a file on
// disk and from memory (both must name the same kind), and as the first
// bytes of a file a mebibyte longer, whose end the sniffer sees but whose
// middle it does not (the case of every file past the bytes it reads).
// Every piece is handed over in a buffer of its exact length, so that a look
// past one is caught. Run with: ./fuzz.sh 60 fuzz_sniff
//
// Seeds in fuzz/corpus/fuzz_sniff/, one small file of each kind the table
// knows, made with:
//   convert -size 4x3 -seed 1 plasma: -depth 8 s.ppm
//   convert s.ppm a.png;  convert s.ppm a.gif;  convert s.ppm a.jpg
//   convert s.ppm -compress none a.tif;  convert s.ppm BMP3:a.bmp
//   ppmtopcx s.ppm > a.pcx;  ppmtotga -rgb s.ppm > a.tga
//   convert s.ppm -colors 4 -type Palette -compress RLE mapped.tga
//   { cat a.tga; printf '\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0'; } > footer.tga
//   icotool -c -o a.ico a.png
//   icotool -c --cursor --hotspot-x=1 --hotspot-y=2 -o a.cur a.png
//   fig2dev -L emf line.fig a.emf  (one line: "2 1 0 1 0 7 50 -1 -1 0.000 0 0 -1 0 0 2\n 0 0 1200 1200")
// plain.ani is fuzz_ani's seed of that name; plain.wmf and placeable.wmf
// were written by Python's struct module (a header of 9 words, a MoveTo, a
// LineTo and the end record; the second behind the placeable header
// D7 CD C6 9A with its checksum; libwmf's wmf2svg draws the line of both).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/format_sniff.h"
#include "scratch.h"

namespace {

using pix::sniff::FileKind;

// A heap copy of exactly `n` bytes (none for n == 0).
std::unique_ptr<uint8_t[]> Copy(const uint8_t* data, size_t n) {
    std::unique_ptr<uint8_t[]> out(n ? new uint8_t[n] : nullptr);
    if (n) std::memcpy(out.get(), data, n);
    return out;
}

void CheckName(FileKind kind) {
    if ((kind == FileKind::Unknown) != (*pix::sniff::KindName(kind) == '\0')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace sniff = pix::sniff;
    const size_t headSize = std::min(size, sniff::kHeadBytes), tailSize = std::min(size, sniff::kTailBytes);
    const auto head = Copy(data, headSize);
    const auto tail = Copy(data + size - tailSize, tailSize);

    // The file as it stands: from memory and from disk, alike.
    const FileKind whole = sniff::Sniff(head.get(), headSize, tail.get(), tailSize, size);
    CheckName(whole);
    if (sniff::SniffBytes(std::vector<uint8_t>(data, data + size)) != whole) std::abort();
    static const std::string path = pixfuzz::ScratchFile("fuzz_sniff", ".bin");
    if (!pixfuzz::PutInput(path, data, size)) return 0;
    if (sniff::SniffFile(path) != whole) std::abort();

    // The same bytes as the head of a longer file: offsets and sizes that
    // point past the head must be taken as unseen, never read.
    constexpr uint64_t kMore = uint64_t{1} << 20;
    CheckName(sniff::Sniff(head.get(), headSize, tail.get(), tailSize, size + kMore));
    return 0;
}
