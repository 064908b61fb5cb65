// What a file is by its content: one table of signatures that Open, Import,
// the preview, the converter and the scanner ask. Extensions play no part.
//
// The table (first match wins):
//   PNG   89 50 4E 47 0D 0A 1A 0A
//   GIF   "GIF87a" or "GIF89a"
//   JPEG  FF D8 FF
//   TIFF  "II" 2A 00 or "MM" 00 2A
//   ANI   "RIFF" and "ACON" at offset 8
//   WMF   placeable header D7 CD C6 9A
//   EMF   record type 1 at offset 0 and " EMF" at offset 40
//   BMP   "BM" and an info header size of 12, 16, 40, 52, 56, 64, 108 or 124
//   TGA   the footer "TRUEVISION-XFILE." (version 2 files)
//   ICO, CUR  a directory (reserved 0, type 1 or 2, 1 or more entries) whose
//         entries all lie in the file, after the directory, and start with a
//         bitmap header or a PNG signature where the bytes at hand show it
//   WMF   a plain header: type 1 or 2, header size 9 words, version 1 or 3
//   PCX   0A, version 0 to 5, encoding 0 or 1, 1/2/4/8 bits a plane, sane window
//   TGA   header fields only: colour-map type 0 or 1, image type 1, 2, 3, 9,
//         10 or 11 (a colour map exactly for the mapped types), a pixel depth
//         of 8, 15, 16, 24 or 32, a non-empty size, and the header, ID and
//         colour map within the file
// A cursor directory also reads as a TGA header (image type 2); a directory
// whose entries agree with the file is taken for the cursor, anything else
// with plausible TGA fields for a TGA picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pix::sniff {

enum class FileKind { Unknown, Ico, Cur, Ani, Bmp, Png, Gif, Jpeg, Tiff, Pcx, Tga, Wmf, Emf };

// "ico", "cur", "ani", "bmp", "png", "gif", "jpeg", "tiff", "pcx", "tga",
// "wmf", "emf"; "" for Unknown.
const char* KindName(FileKind kind);

// How many bytes of a file's start and end the table looks at.
inline constexpr size_t kHeadBytes = 64 * 1024;
inline constexpr size_t kTailBytes = 26;

// The kind of a file of `fileSize` bytes from its first bytes (`head`, up to
// kHeadBytes) and its last bytes (`tail`, up to kTailBytes; may overlap head).
FileKind Sniff(const uint8_t* head, size_t headSize, const uint8_t* tail, size_t tailSize, uint64_t fileSize);
// The same for a whole file in memory.
FileKind SniffBytes(const std::vector<uint8_t>& file);
// The same for a file on disk; Unknown when it is no regular file or cannot be read.
FileKind SniffFile(const std::string& path);

}  // namespace pix::sniff
