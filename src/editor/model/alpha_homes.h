// Where the alpha of a 32-bpp icon lives while the main window holds it: the
// stored alpha of each container (the state of its last commit), the working
// alpha of the icon being edited, the grey alpha picture of the editing area
// and the program-wide grid through which loaders and savers exchange it.
// Each copy between them checks sizes and answers false, leaving the target
// as it was, when they do not match.
#pragma once

#include <cstdint>

#include "editor/model/ContainerRecord.h"
#include "platform/gdi.h"
#include "platform/grid.h"

namespace pix::editor {

class AlphaHomes {
public:
    AlphaHomes();

    // The stored and working alpha of container i (0..5); an empty array
    // has one element.
    pix::ByteGrid& Stored(int i) { return stored_[Clamp(i)]; }
    pix::ByteGrid& Working(int i) { return working_[Clamp(i)]; }
    const pix::ByteGrid& Stored(int i) const { return stored_[Clamp(i)]; }
    const pix::ByteGrid& Working(int i) const { return working_[Clamp(i)]; }

    // Empties both arrays of container c; for a 32-bpp alpha icon whose
    // `incoming` grid has the record's size gives both that size (zeros).
    bool AllocContainerAlpha(int c, const ContainerRecord& rec, const pix::ByteGrid& incoming,
                             bool suppressEvents);
    // incoming (record size) -> stored and working: the container's alpha
    // and the editing area's copy of it are the same afterwards.
    bool SaveAlphaToContainer(int c, const ContainerRecord& rec, const pix::ByteGrid& incoming);
    // stored -> working, both of the record's size.
    bool ContainerAlphaToWorkingAlpha(int c, const ContainerRecord& rec);
    // working -> `out` (record size), for an icon in the editing area.
    bool RestoreAlphaFromWorkingCopy(int c, const ContainerRecord& rec, pix::ByteGrid& out) const;
    // working -> stored, over the elements both have.
    bool WorkingAlphaToContainerAlpha(int c, const ContainerRecord& rec);
    // The commit of the editing area: the working alpha of an alpha icon
    // (record size) becomes container c's stored alpha, whole. False, and
    // nothing changes, for an icon without alpha or a working alpha of
    // another size.
    bool CommitWorkingAlpha(int c, const ContainerRecord& rec);
    // The grey picture and the mask -> working: 255 under a white mask,
    // else Int((R + G + B) / 3) of the grey pixel.
    bool GreyAlphaToWorkingAlpha(int c, const ContainerRecord& rec, const win::Bitmap& greyAlpha,
                                 const win::Bitmap& mask);
    // stored -> working (w x h), then the grey picture: RGB(a, a, a) where the
    // mask is black, white elsewhere. `greyAlpha` is a 32-bpp w x h bitmap.
    // Answers whether anything was done.
    bool BuildGreyAlphaPicture(int c, const ContainerRecord& rec, int32_t w, int32_t h, const win::Bitmap& mask,
                               win::Bitmap& greyAlpha);
    // working -> the grey picture at the working alpha's size, as above.
    // False, drawing nothing, when `greyAlpha` is not a 32-bpp picture of at
    // least that size.
    bool WorkingAlphaToGreyPicture(int c, const win::Bitmap& mask, win::Bitmap& greyAlpha) const;
    bool WorkingAlphaAvailable(int c, const ContainerRecord& rec) const;
    // A copy of container i's stored alpha with its own bounds.
    void copyAlphaBytes(int32_t inRef, pix::ByteGrid& inArray) const;

    // Both arrays of c back to one element (a cleared container).
    void Empty(int c);

private:
    static int Clamp(int i) { return i < 0 ? 0 : (i > 5 ? 5 : i); }
    pix::ByteGrid stored_[6];
    pix::ByteGrid working_[6];
};

// Whether a record is a 32-bpp icon whose alpha is carried.
bool IsAlphaIcon(const ContainerRecord& rec);

}  // namespace pix::editor
