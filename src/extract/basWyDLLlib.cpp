/*
 * Opens a library file as data, lists its resources of one type and copies out the bytes of a
 * chosen one. LoadLibraryAsData puts the parsed file in gLibModule but leaves the catalogue empty,
 * so EnumerateResources has to follow it, and again after a mode flag changes. The keys and
 * language of a catalogue entry then serve to look the resource up. BlendIconImageOverBackground
 * stands apart and uses none of this shared state.
 */
#include "extract/basWyDLLlib.h"

#include "iconfile/ico_format.h"
#include "platform/vb.h"

namespace basWyDLLlib {

std::shared_ptr<const PeImage> gLibModule;
bool gLibWantIcons = true;
bool gLibGroupMode = false;
bool gLibIndividualMode = false;
ResourceCatalogue gResCatalogue;
pix::Bytes gLibResBytes;

// Pushes to the five vectors together, which keeps position i about one resource. The language is
// stored signed, so 0xFC00 becomes -1024; LoadResourceBytes casts it back to the same 16 bits
// before the lookup.
void ResourceCatalogue::Append(const ResKey& type, const ResKey& name, uint16_t language) {
    typeTexts.push_back(ResIdToString(type));
    nameTexts.push_back(ResIdToString(name));
    languages.push_back(static_cast<int16_t>(language));
    typeKeys.push_back(type);
    nameKeys.push_back(name);
}

uint16_t WantedType(bool wantIcons, bool groupMode, bool individualMode) {
    // Group mode wins when both modes are set.
    if (groupMode) return wantIcons ? RT_GROUP_ICON : RT_GROUP_CURSOR;
    if (individualMode) return wantIcons ? RT_ICON : RT_CURSOR;
    return 0;
}

ResourceCatalogue CatalogueType(const PeImage& lib, uint16_t type) {
    ResourceCatalogue cat;
    if (type == 0) return cat;
    const ResKey want = ResKey::Id(type);
    for (const auto& leaf : lib.resources())
        if (leaf.type == want) cat.Append(leaf.type, leaf.name, leaf.language);
    return cat;
}

std::string ResIdToString(const ResKey& key) { return key.text(); }

pix::Result<pix::Bytes> ReadResource(const PeImage& lib, const ResKey& type, const ResKey& name, uint16_t language) {
    const auto* leaf = lib.find(type, name, language);
    if (!leaf) return pix::Fail("resource " + name.text() + " of type " + type.text() + " not found");
    auto span = lib.data(*leaf);
    if (!span) return span.error();
    if (span->second == 0) return pix::Fail("resource " + name.text() + " is empty");
    return pix::Bytes(span->first, span->first + span->second);
}

int32_t LoadResourceBytes(const PeImage& lib, pix::Bytes& bytes, const ResKey& name, const ResKey& type,
                          int16_t language) {
    // ReadResource takes type before name, the reverse of this function's own order.
    auto r = ReadResource(lib, type, name, static_cast<uint16_t>(language));
    // The size is answered as int32_t, so a longer resource counts as unread.
    if (!r || r->size() > static_cast<size_t>(INT32_MAX)) return 0;
    bytes = std::move(r.value());
    return static_cast<int32_t>(bytes.size());
}

pix::Bytes BlendIconImageOverBackground(const pix::Bytes& image, uint32_t background) {
    pix::Bytes out = image;
    // The last field read below, the bit count, ends at byte 37.
    if (out.size() < 38) return out;
    // Offsets are the 22-byte file header plus the place in the 40-byte bitmap header: width at 4,
    // height at 8, bit count at 14. The stored height covers colour rows and mask rows, so 64
    // means a 32-pixel image.
    const int32_t w = pix::ReadLE32s(&out[26]), h = pix::ReadLE32s(&out[30]) / 2;
    const int32_t bits = pix::ReadLE16s(&out[36]);
    if (bits != 32 || w < 1 || h < 1 || w > 256 || h > 256) return out;
    // The exact length, checked in 64 bits, is what keeps the pixel loop inside the buffer.
    if (static_cast<int64_t>(out.size()) != ico::DataBytesByBitCount(32, w, h) + 22) return out;
    const float back[3] = {static_cast<float>((background >> 16) & 255), static_cast<float>((background >> 8) & 255),
                           static_cast<float>(background & 255)};  // blue, green, red
    uint8_t* px = &out[62];
    for (int64_t i = 0; i < int64_t(w) * h; ++i, px += 4) {
        const uint8_t a = px[3];
        if (a == 0 || a == 255) continue;
        const float o = a / 255.0f, t = 1.0f - o;
        // With alpha 128, a channel of 200 over a background of 100 gives 49.8 + 100.4, stored as
        // 150. The alpha byte itself is kept.
        for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(vb::CLng(back[c] * t + px[c] * o));
    }
    return out;
}

pix::Status LoadLibraryAsData(const std::string& path) {
    // Released before the load, so a failed load leaves no library open rather than the former
    // one.
    ReleaseLibrary();
    auto img = PeImage::Load(path);
    if (!img) return img.error();
    gLibModule = std::make_shared<const PeImage>(std::move(img.value()));
    return {};
}

void EnumerateResources() {
    gResCatalogue.Clear();
    if (!gLibModule) return;
    gResCatalogue = CatalogueType(*gLibModule, WantedType(gLibWantIcons, gLibGroupMode, gLibIndividualMode));
}

void ReleaseLibrary() {
    // The pointer is shared: a holder of another copy keeps the image alive after this.
    gLibModule.reset();
    gResCatalogue.Clear();
}

}  // namespace basWyDLLlib
