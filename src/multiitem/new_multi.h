// The rules of the dialog that builds one multi-item icon file from the
// editor's containers, without the window: its list line per container,
// the duplicate test over the ticked lines, and the report after a save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pix::multiitem {

// "n       Size  WxH       BPP  d" for container slot (0..5).
std::string ContainerEntryLine(int32_t slot, int32_t width, int32_t height, int32_t bits);
// The container slot (0-based) of a line: its first five characters, trimmed, less one.
int32_t SlotOfEntryLine(const std::string& line);
// True when two of the lines agree in size and depth (the text after their
// first five characters, trimmed).
bool HasDuplicateEntry(const std::vector<std::string>& lines);
// "Icon Seq 1, 3, 4" (the containers, as the closing list names them) from
// the written slots "0/2/3".
std::string WrittenSlotsReport(const std::string& slots);

}  // namespace pix::multiitem
