// Fuzz target for the PE reader: any byte string is parsed; every resource
// it lists is read through the catalogue. Run with: ./fuzz.sh 300 fuzz_pe
//
// Seeds in fuzz/corpus/fuzz_pe/: small resource-only DLLs (PE32 and PE32+)
// linked by mingw-w64 from icons and a cursor made by icotool:
//   convert -size 16x16 xc:red a.png; icotool -c -o a.ico -b 4 a.png
//   icotool -c --cursor -X 1 -Y 2 -o c.cur a.png
//   printf '"N1" ICON "a.ico"\n3 ICON "a.ico"\nLANGUAGE 7,1\n3 ICON "a.ico"\n4 CURSOR "c.cur"\n' > r.rc
//   {x86_64,i686}-w64-mingw32-windres --preprocessor=cpp r.rc -O coff -o r.o
//   {x86_64,i686}-w64-mingw32-ld --dll -e 0 -o r.dll r.o
// and shared_groups.dll: 50 group names whose data entries all point at one
// group resource of 2,000 entries (made like the library of the test
// IconGroups.ListingOfACraftedLibraryStaysWithinItsBudget).
#include <cstddef>
#include <cstdint>

#include "extract/basWyDLLlib.h"
#include "extract/icon_groups.h"
#include "extract/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pix::extract::PeLimits limits;
    limits.maxDirectoryEntries = 1u << 16;
    auto img = pix::extract::PeImage::Parse(pix::Bytes(data, data + size), limits);
    if (!img) return 0;
    for (const auto& leaf : img->resources()) {
        pix::Bytes bytes;
        basWyDLLlib::LoadResourceBytes(*img, bytes, leaf.name, leaf.type, static_cast<int16_t>(leaf.language));
    }
    for (uint16_t t : {basWyDLLlib::RT_ICON, basWyDLLlib::RT_GROUP_ICON})
        (void)basWyDLLlib::CatalogueType(*img, t).Count();
    // The item lines of every group, as the library window lists them.
    for (uint16_t t : {basWyDLLlib::RT_GROUP_ICON, basWyDLLlib::RT_GROUP_CURSOR})
        (void)pix::extract::ListAllGroupItems(*img, basWyDLLlib::CatalogueType(*img, t));
    return 0;
}
