// Resource access of a library opened as data: the catalogue of one wanted
// resource type (type, name and language of every resource, in directory
// order) and the bytes of one resource. The library is read by our own PE
// reader (extract/pe_image.h); nothing is loaded or run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "extract/pe_image.h"
#include "platform/bytes.h"
#include "platform/result.h"

namespace basWyDLLlib {

using pix::extract::PeImage;
using pix::extract::ResKey;

constexpr uint16_t RT_CURSOR = 1;
constexpr uint16_t RT_ICON = 3;
constexpr uint16_t RT_GROUP_CURSOR = 12;
constexpr uint16_t RT_GROUP_ICON = 14;

// The catalogue: entry i of each sequence describes the same resource.
// Positions handed between the readers are 1-based, as in the lists.
struct ResourceCatalogue {
    std::vector<std::string> typeTexts;  // decimal digits of the type id
    std::vector<std::string> nameTexts;  // decimal digits of an id, or the name itself
    std::vector<int16_t> languages;
    // The exact keys, so that a name made of digits is looked up as a name.
    std::vector<ResKey> typeKeys;
    std::vector<ResKey> nameKeys;

    int32_t Count() const { return static_cast<int32_t>(typeTexts.size()); }
    bool Has(int32_t pos) const { return pos >= 1 && pos <= Count(); }
    void Clear() { *this = ResourceCatalogue{}; }
    void Append(const ResKey& type, const ResKey& name, uint16_t language);
};

// The type wanted by the window's modes: groups 14 (icons) or 12 (cursors),
// individual items 3 or 1; 0 when neither mode is set.
uint16_t WantedType(bool wantIcons, bool groupMode, bool individualMode);

// Every (name, language) of the wanted type, in directory order; other types
// are passed over. A type id of 0 catalogues nothing.
ResourceCatalogue CatalogueType(const PeImage& lib, uint16_t type);

// A key as catalogue text: the digits of an id (0 .. 65535) or the name.
std::string ResIdToString(const ResKey& key);

// Reads one resource into `bytes` and answers its size; 0 when it cannot be
// found or read or has no bytes, `bytes` then left as it was.
int32_t LoadResourceBytes(const PeImage& lib, pix::Bytes& bytes, const ResKey& name, const ResKey& type,
                          int16_t language);
// The same, with the reason when nothing was read.
pix::Result<pix::Bytes> ReadResource(const PeImage& lib, const ResKey& type, const ResKey& name, uint16_t language);

// The colour step of showing an icon image held as a one-image file image
// (22-byte header, then the image): for a 32-bit image exactly as long as
// its size rule says (sides 1..256, sizes in 64 bits), every pixel whose
// alpha is neither 0 nor 255 gets its
// blue, green and red blended over the background (0x00BBGGRR) by that
// alpha, rounded half to even; anything else comes back unchanged. The
// caller's bytes are not touched.
pix::Bytes BlendIconImageOverBackground(const pix::Bytes& image, uint32_t background);

// ---- state of the open library (the library window's globals)
extern std::shared_ptr<const PeImage> gLibModule;
extern bool gLibWantIcons;
extern bool gLibGroupMode;
extern bool gLibIndividualMode;
extern ResourceCatalogue gResCatalogue;  // gResTypeTexts, gResNameTexts, gResLanguages
extern pix::Bytes gLibResBytes;

// Opens a library as data into gLibModule (any library open before is
// released first); the reason when the file is no readable program file.
pix::Status LoadLibraryAsData(const std::string& path);
// Fills gResCatalogue by the window's modes (an empty catalogue without a library).
void EnumerateResources();
// Frees the library and discards the catalogue.
void ReleaseLibrary();

}  // namespace basWyDLLlib
