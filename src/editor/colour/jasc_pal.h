// JASC-PAL palette files: three header lines ("JASC-PAL", "0100", the count)
// and one "R G B" line per entry (the program writes CR LF line ends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace pix::colour {

// 256 entries of red, green and blue.
using CustomPaletteEntries = std::array<std::array<int16_t, 3>, 256>;

// The start of the reason for a file that is not a palette file (its
// header fails); what fails follows it ("File format not recognized: the
// first line is not \"JASC-PAL\"").
inline constexpr const char* kPalNotRecognised = "File format not recognized";

// Reads a palette file's bytes as other programs write it too: a UTF-8
// byte-order mark first, lines ended by CR LF, LF or CR (the last one may
// have none), blanks and tabs around a line and between its numbers. The
// header must be "JASC-PAL", "0100" and a count of 1..256; at most 256
// entry lines are read, in order, each three numbers (red, green, blue,
// kept as the file holds them within 16 bits: a colour counts a part within
// 0..255). Refused, with the line and why: a line that is not such a colour
// (empty lines after the last one end the file), and a file that holds
// fewer colours than its count; more are read.
// `notes` (when given) gets what was read otherwise than the file says, one
// sentence each (none when all reads as written): lines with a number
// outside 0 to 255 (a colour counts it as 0 or 255), a count below the
// colours held (all are read), more than 256 colours (the first 256 are
// read).
pix::Result<CustomPaletteEntries> ReadJascPal(const uint8_t* data, size_t size,
                                              std::vector<std::string>* notes = nullptr);

// The file's text: the header with "256", then each entry as three numbers
// of at least three digits ("255 128 000", "-005"), lines ended by CR LF.
std::string WriteJascPal(const CustomPaletteEntries& entries);

// 256 greys from white down to black (entry 0 white, entry 255 black).
CustomPaletteEntries GreyPalette();

}  // namespace pix::colour
