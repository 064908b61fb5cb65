// JASC-PAL palette files: three header lines ("JASC-PAL", "0100", the count)
// and one "R G B" line per entry, every line ended by a line break (the
// program writes CR LF; LF and CR alone are read as well).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/result.h"

namespace pix::colour {

// 256 entries of red, green and blue.
using CustomPaletteEntries = std::array<std::array<int16_t, 3>, 256>;

// The start of the reason for a file that is not a palette file (its
// header fails); what fails follows it ("File format not recognized: the
// first line is not \"JASC-PAL\"").
inline constexpr const char* kPalNotRecognised = "File format not recognized";
// The reason (never shown) for a palette file with an entry that is not a
// whole number of 16 bits.
inline constexpr const char* kPalBadEntry = "palette entry is not a 16-bit whole number";

// Reads a palette file's bytes. Lines end at CR LF, LF or CR (a last line
// without a break is not read). The
// header must be exact and its count 1..256; at most 256 entry lines are
// read, in order; an entry line that does not split into exactly three parts
// at single blanks is skipped and leaves its entry black. An entry part is
// kept as the file holds it (a colour counts it within 0..255); one that is
// not a whole number of 16 bits refuses the whole file (kPalBadEntry).
pix::Result<CustomPaletteEntries> ReadJascPal(const uint8_t* data, size_t size);

// The file's text: the header with "256", then each entry as three numbers
// of at least three digits ("255 128 000", "-005"), lines ended by CR LF.
std::string WriteJascPal(const CustomPaletteEntries& entries);

// 256 greys from white down to black (entry 0 white, entry 255 black).
CustomPaletteEntries GreyPalette();

}  // namespace pix::colour
