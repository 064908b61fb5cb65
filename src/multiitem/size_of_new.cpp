/*
 * Fills the size lists and carries a picked size as text, which ReadSizeAnswer splits at its
 * slash.
 */
#include "multiitem/size_of_new.h"

#include <algorithm>

#include "platform/vb.h"

namespace pix::multiitem {

std::string SquareSizeLine(int32_t n) {
    const std::string pad = n < 10 ? "  " : (n < 100 ? " " : "");
    return pad + std::to_string(n) + " x " + std::to_string(n) + pad;
}

SizeLists SizeListsFor(int32_t mode, int32_t w, int32_t h) {
    SizeLists s;
    auto up = [](std::vector<int32_t>& v, int32_t from) {
        // A start above 128 gives an empty list: a width of 128 asks for 129 and up.
        for (int32_t n = std::max(from, 1); n <= 128; ++n) v.push_back(n);
    };
    auto down = [](std::vector<int32_t>& v, int32_t from) {
        // A start of 256 is cut to 128; one below 8 gives an empty list.
        for (int32_t n = std::min(from, 128); n >= 8; --n) v.push_back(n);
    };
    if (mode == 1) {
        // For 32 x 48 the squares start at 49, the widths at 33 and the heights at 49.
        up(s.square, std::max(w + 1, h + 1));
        up(s.width, w + 1);
        up(s.height, h + 1);
    } else if (mode == 2) {
        down(s.square, std::min(w, h));
        down(s.width, w);
        down(s.height, h);
    } else {
        up(s.square, 8);
        up(s.width, 8);
        up(s.height, 8);
    }
    return s;
}

std::string SquareAnswer(const std::string& line) {
    std::string first = line.substr(0, 3), last = line.size() >= 3 ? line.substr(line.size() - 3) : line;
    first.erase(std::remove(first.begin(), first.end(), ' '), first.end());
    return first + "/" + ::vb::LTrim(last);
}

// When it returns false, width and height keep what the caller had in them.
bool ReadSizeAnswer(const std::string& answer, int32_t& width, int32_t& height) {
    const size_t slash = answer.find('/');
    if (answer.empty() || slash == std::string::npos) return false;
    width = static_cast<int32_t>(::vb::Val(answer.substr(0, slash)));
    height = static_cast<int32_t>(::vb::Val(answer.substr(slash + 1)));
    return true;
}

}  // namespace pix::multiitem
