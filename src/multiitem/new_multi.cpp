/*
 * Writes the container lines and reads them back by position. The text is the only record of a
 * line, so the slot number must stay within the first five characters and the size and depth after
 * them.
 */
#include "multiitem/new_multi.h"

#include "platform/vb.h"

namespace pix::multiitem {

namespace {

std::string Rest(const std::string& line) { return ::vb::Trim(line.size() > 5 ? line.substr(5) : ""); }

}  // namespace

std::string ContainerEntryLine(int32_t slot, int32_t width, int32_t height, int32_t bits) {
    return std::to_string(slot + 1) + "       Size  " + std::to_string(width) + " x " + std::to_string(height) +
           "       BPP  " + std::to_string(bits);
}

int32_t SlotOfEntryLine(const std::string& line) {
    return static_cast<int32_t>(::vb::Val(::vb::Trim(line.substr(0, 5)))) - 1;
}

bool HasDuplicateEntry(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (Rest(lines[i]) == Rest(lines[j])) return true;
    return false;
}

std::string WrittenSlotsReport(const std::string& slots) {
    std::string out;
    size_t at = 0;
    // The last slot has no slash after it: its end becomes the text's size, which puts `at` one
    // past it and ends the loop. The empty test keeps an empty text from reporting one entry.
    while (at <= slots.size() && !slots.empty()) {
        size_t slash = slots.find('/', at);
        if (slash == std::string::npos) slash = slots.size();
        const int32_t n = static_cast<int32_t>(::vb::Val(slots.substr(at, slash - at))) + 1;
        out += (out.empty() ? "Icon Seq " : ", ") + std::to_string(n);
        at = slash + 1;
    }
    return out;
}

}  // namespace pix::multiitem
