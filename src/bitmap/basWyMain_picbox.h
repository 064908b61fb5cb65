// Procedures of basWyMain that work on picture boxes: clear a box and give
// it an exact drawing area, copy one box's picture into another (1:1 or
// stretched), tile a pattern, paint a chequer pattern, turn a picture by any
// angle, make a picture grey, and drive a percent bar made of two boxes.
// CopyPic and StretchbltPic take windows as well: a window's client surface
// is a picture box.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/picturebox.h"

namespace basWyMain {

// Tiles the whole source over the destination in steps of the smaller size
// minus 1 (neighbouring tiles overlap by one pixel); not persisted.
void TilePicture(pix::PictureBox& inSrc, pix::PictureBox& inDst);
// Clears the box and sizes it so that its inner area is width x height.
void ResetPicBox(pix::PictureBox& inBox, int32_t inWidth, int32_t inHeight);
// Gives the destination the source's inner size (and clears it).
void MatchPicBoxSize(pix::PictureBox& inSrc, pix::PictureBox& inDst);
// Cells of inCellSize alternately painted with inColor over inBackColor, the
// top-left cell painted; persisted.
void DrawChequerPattern(pix::PictureBox& inBox, int32_t inCellSize, win::COLORREF inColor,
                        win::COLORREF inBackColor);
// Turns the source's picture by inAngle degrees (positive: counter-clockwise
// on screen) into the destination, using inWork as the scratch canvas.
void RotatePicture(pix::PictureBox& inSrc, pix::PictureBox& inDst, pix::PictureBox& inWork, int32_t inAngle,
                   bool inTrim, bool inSmooth, bool inKeepColor, win::COLORREF inColor, bool inKeepSize);
// Every coloured pixel becomes the grey (r + g + b) \ 3; not persisted.
void GreyscalePicture(pix::PictureBox& inBox);
void ResetPercentBar(pix::PictureBox& inFrame, pix::PictureBox& inBar, bool inBarVisible, bool inFrameVisible);
void DrawPercentBar(pix::PictureBox& inFrame, pix::PictureBox& inBar, int32_t inPercent, bool inShowText);
// Copies the source's outer width x height from its origin into the
// cleared destination and persists it.
void CopyPic(pix::PictureBox& inSrc, pix::PictureBox& inDst);
// Stretches the source's inner area over the destination's (HALFTONE when
// asked) and persists it; false (after the error box) on failure.
bool StretchbltPic(pix::PictureBox& inSrc, pix::PictureBox& inDst, bool isHalfTone);

}  // namespace basWyMain
