#include "extract/basWyDLLlib.h"

namespace basWyDLLlib {

std::shared_ptr<const PeImage> gLibModule;
bool gLibWantIcons = true;
bool gLibGroupMode = false;
bool gLibIndividualMode = false;
ResourceCatalogue gResCatalogue;
pix::Bytes gLibResBytes;

void ResourceCatalogue::Append(const ResKey& type, const ResKey& name, uint16_t language) {
    typeTexts.push_back(ResIdToString(type));
    nameTexts.push_back(ResIdToString(name));
    languages.push_back(static_cast<int16_t>(language));
    typeKeys.push_back(type);
    nameKeys.push_back(name);
}

uint16_t WantedType(bool wantIcons, bool groupMode, bool individualMode) {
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
    auto r = ReadResource(lib, type, name, static_cast<uint16_t>(language));
    if (!r || r->size() > static_cast<size_t>(INT32_MAX)) return 0;
    bytes = std::move(r.value());
    return static_cast<int32_t>(bytes.size());
}

pix::Status LoadLibraryAsData(const std::string& path) {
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
    gLibModule.reset();
    gResCatalogue.Clear();
}

}  // namespace basWyDLLlib
