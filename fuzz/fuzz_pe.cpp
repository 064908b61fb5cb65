// Fuzz target for the PE reader: any byte string is parsed with the
// program's own limits; every resource it lists is read through the
// catalogue, and the group listing and item lines are made as the library
// window makes them. Run with: ./fuzz.sh 300 fuzz_pe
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
// overlap_rsrc_first.dll and overlap_decoy_first.dll: pe32.dll with a fourth
// section at the resource section's addresses, its raw data a copy of the
// resource section appended to the file, listed after the resource section
// (its root directory emptied) or before it (every byte past the directory
// inverted), so that the first-section rule is fuzzed both ways:
//   copy = rsrc raw bytes; copy[0:16] = 0  (or copy[0x200:] ^= 0xFF)
//   header = rsrc header with name ".decoy" and PointerToRawData = old file
//   length rounded up to 0x200; NumberOfSections = 4.
// nsis_stub_pe32.exe and nsis_stub_pe32plus.exe: installer stubs of the
// Debian package nsis-common (a real linker's resource tree: an icon, its
// group, a bitmap and dialogs) cut to their headers and resource section by
// fuzz/pe_seeds.py, so that the tree fits the input bound.
// laid_over_directories.dll: a fuzzer-made file whose 55 directories lie
// over one another's entries, so that a walk reading each directory whole
// meets 13,892 resources in a 4.9 KB resource area.
#include <cstddef>
#include <cstdint>

#include "extract/basWyDLLlib.h"
#include "extract/group_items_by_size.h"
#include "extract/icon_groups.h"
#include "extract/item_lines.h"
#include "extract/one_image.h"
#include "extract/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The program's own limits: what the library window reads, the fuzzer reads.
    auto img = pix::extract::PeImage::Parse(pix::Bytes(data, data + size));
    if (!img) return 0;
    // The bytes of the first resources (each read copies them).
    size_t leaves = 0;
    for (const auto& leaf : img->resources()) {
        if (++leaves > 32) break;
        pix::Bytes bytes;
        basWyDLLlib::LoadResourceBytes(*img, bytes, leaf.name, leaf.type, static_cast<int16_t>(leaf.language));
    }
    // The individual items' lines, as the window lists them.
    for (uint16_t t : {basWyDLLlib::RT_ICON, basWyDLLlib::RT_CURSOR}) {
        const auto cat = basWyDLLlib::CatalogueType(*img, t);
        for (int32_t pos = 1; pos <= cat.Count(); ++pos) {
            auto item = pix::extract::FormIconInIndividual(*img, cat, pos);
            if (item) (void)pix::extract::IndividualItemLine(pos, item->bpp, item->isPng, item->width, item->height);
        }
    }
    // The item lines of every group, the items of each size, and each
    // group's items read as the window opens a group.
    for (uint16_t t : {basWyDLLlib::RT_GROUP_ICON, basWyDLLlib::RT_GROUP_CURSOR}) {
        const auto cat = basWyDLLlib::CatalogueType(*img, t);
        auto listing = pix::extract::ListAllGroupItems(*img, cat);
        if (listing) {
            if (listing->items.size() != listing->lines.size() || listing->sizes.size() != listing->sizeValues.size())
                __builtin_trap();
            for (const auto& [w, h] : listing->sizeValues) (void)pix::extract::LinesOfSize(*listing, w, h);
        }
        // The first groups are read whole, the next ones one item each (as
        // the window reads the item picked in a group): a crafted library
        // of many groups sharing one large group costs a few groups' work.
        for (int32_t pos = 1; pos <= cat.Count() && pos <= 4; ++pos) {
            auto g = pix::extract::LoadGroupItemPictures(*img, cat, pos, pos <= 2 ? -1 : pos - 3);
            if (!g) continue;
            // The lines of the first items: a line is made alike at any place in the group.
            for (size_t i = 0; i < g->items.size() && i < 64; ++i)
                if (g->items[i].read())
                    (void)pix::extract::GroupListLine(static_cast<int32_t>(i), g->items[i].facts.bitCount,
                                                  g->items[i].facts.isPng, g->items[i].facts.width,
                                                  g->items[i].facts.height);
        }
    }
    return 0;
}
