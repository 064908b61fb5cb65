// The clean-up of an icon image under its mask, once for every reader: the
// file reader's B, G, R, A rows, the entry loaders' picture boxes and the
// extractor's colour grids all hold 4-byte pixels in rows, and what differs
// between them is said by a policy value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ico {

// A picture held as rows of 4-byte pixels; any row order (the rule looks at
// each pixel alone or at all of them).
struct PixelRows {
    uint8_t* first = nullptr;  // the first pixel of the first row
    ptrdiff_t pitch = 0;       // bytes from one row to the next (at least 4 * width)
    uint8_t* at(int32_t x, int32_t y) const { return first + static_cast<ptrdiff_t>(y) * pitch + 4 * x; }
};

// What a pixel's four bytes mean to the clean-up.
struct MaskCleanupPolicy {
    // True for B, G, R, A pixels: colours are their first three bytes, and
    // the fourth (the alpha) is neither compared nor changed. False for
    // whole colour values (0x00BBGGRR): all four bytes are compared, so a
    // value that is no colour (CLR_INVALID, read beyond a smaller mask) is
    // neither white nor black.
    bool fourthByteIsAlpha = false;
    // True for a 1-bpp image: a second colour ends the count, so the image
    // never counts as one of many colours.
    bool oneBpp = false;
    // True: an image of one colour over a uniform mask is left as it is.
    // False: it is treated as one of two colours (its white turns opaque
    // black under an all-white mask).
    bool oneColourStays = true;
};

// Which rule the clean-up applied (a caller that keeps its pictures in a
// device context commits by it).
enum class MaskCleanup {
    SingleColour,      // one colour over a uniform mask (when it stays): nothing changed
    UniformMask,       // two colours over a uniform mask: white made opaque black where the mask is all white
    ManyColours,       // three colours or more: black under every transparent pixel
    MixedMask,         // at most two colours over a mask of both kinds: black under every transparent pixel
};

// Makes the image black where the mask is white (transparent), except for
// an image of one or two colours over a uniform mask: one colour stays as
// it is (by the policy); two colours over an all-white mask turn their white
// pixels into opaque black (image and mask black there). Both pictures are width x
// height pixels read through their own rows.
MaskCleanup ReconcileImageAndMask(PixelRows image, PixelRows mask, int32_t width, int32_t height,
                                  MaskCleanupPolicy policy);

}  // namespace ico
