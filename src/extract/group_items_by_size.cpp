#include "extract/group_items_by_size.h"

#include "extract/icon_groups.h"
#include "platform/vb.h"

namespace pix::extract {

namespace {
std::string Trim(const std::string& s) { return vb::Trim(s); }
}  // namespace

std::vector<int32_t> LinesOfSize(const std::vector<std::string>& lines, const std::string& sizeText) {
    std::vector<int32_t> out;
    const std::string size = Trim(sizeText);
    if (size.size() < 6) return out;
    const double sw = vb::Val(Trim(size.substr(0, 3))), sh = vb::Val(Trim(size.substr(size.size() - 3)));
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string line = Trim(lines[k]);
        const std::string t = Trim(line.size() > 9 ? line.substr(line.size() - 9) : line);
        if (t.size() < 6) continue;
        std::string w = Trim(t.substr(0, 3)), h = Trim(t.substr(t.size() - 3));
        if (!w.empty() && w.back() == 'x') {
            if (w.size() < 2) continue;
            w.pop_back();
        }
        if (!h.empty() && h.front() == 'x') {
            if (h.size() < 2) continue;
            h.erase(0, 1);
        }
        if (vb::Val(w) == sw && vb::Val(h) == sh) out.push_back(static_cast<int32_t>(k));
    }
    return out;
}

ItemRef ParseItemRef(const std::string& line) {
    const std::string ref = Trim(line.substr(0, std::min<size_t>(10, line.size())));
    ItemRef r;
    if (ref.size() < 6) return r;
    const std::string tail = ref.substr(ref.size() - 6);
    r.group = static_cast<int32_t>(vb::Val(tail.substr(0, 3)));
    r.item = static_cast<int32_t>(vb::Val(tail.substr(4, 2)));
    return r;
}

std::string ItemRefAnswer(const std::string& line) {
    const ItemRef r = ParseItemRef(line);
    return std::to_string(r.group) + "/" + std::to_string(r.item);
}

Status DecodeGroupItem(const basWyDLLlib::PeImage& lib, const basWyDLLlib::ResourceCatalogue& cat, int32_t group,
                       int32_t item, IconDecoder& dec, int16_t& width, int16_t& height, int16_t& bitCount) {
    auto g = ReadGroupAt(lib, cat, group);
    if (!g) return Fail(g.reason());
    if (item < 1 || static_cast<size_t>(item) > g->entries.size()) return Fail("no such item");
    auto loaded = ReadGroupItem(lib, cat, group, *g, static_cast<size_t>(item - 1));
    if (!loaded) return Fail(loaded.reason());
    // A cursor item's image follows its hot spot.
    const Bytes& res = loaded->resource;
    const size_t start = ImageStart(*g);
    if (res.size() <= start) return Fail("item without an image");
    FoundIconImage img;
    img.StartPos = static_cast<int32_t>(start + 1);
    img.EndPos = static_cast<int32_t>(res.size());
    img.IsPng = IsPngItem(res.data() + start, res.size() - start);
    img.Valid = -1;
    int16_t colours = 0;
    if (!dec.DecodeIconItem(res, {img}, 0, width, height, colours, bitCount)) return Fail("cannot decode the item");
    return {};
}

}  // namespace pix::extract
