// Icons for the effect tests: a w x h icon in the main window's editing
// area made from a picture of characters, one per pixel: '.' transparent
// (image black, mask white), 'i' inverting (image white under a white
// mask), any other character opaque in a colour of its own; an alpha icon
// takes alpha 10 + 20 x (the pixel's column + row) on its opaque pixels.
#pragma once

#include <string>
#include <vector>

#include "editor/effects/effect_planes.h"
#include "editor/model/alpha_homes.h"
#include "editor/shell/frmPixolune.h"
#include "platform/screen.h"
#include "support/formdriver.h"
#include <gtest/gtest.h>

namespace effects_test {

using pix::effects::kWhite;  // 0xFFFFFF

// A colour for each opaque character, told apart from its neighbours.
inline win::COLORREF ColourOf(char ch) {
    const int v = static_cast<unsigned char>(ch);
    return win::RGB((v * 37) & 0xFF, (v * 91 + 40) & 0xFF, (v * 13 + 7) & 0xFF);
}

inline uint8_t AlphaAt(int x, int y) { return static_cast<uint8_t>(10 + 20 * (x + y)); }

// The pixels as the editing area holds them.
struct Pixels {
    int w = 0, h = 0;
    std::vector<win::COLORREF> image, mask, grey;
    win::COLORREF Image(int x, int y) const { return image[size_t(y * w + x)]; }
    win::COLORREF Mask(int x, int y) const { return mask[size_t(y * w + x)]; }
    win::COLORREF Grey(int x, int y) const { return grey[size_t(y * w + x)]; }
};

inline Pixels FromRows(const std::vector<std::string>& rows, bool alpha) {
    Pixels p;
    p.h = int(rows.size());
    p.w = int(rows[0].size());
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const char ch = rows[size_t(y)][size_t(x)];
            const bool opaque = ch != '.' && ch != 'i';
            p.image.push_back(ch == '.' ? 0 : ch == 'i' ? kWhite : ColourOf(ch));
            p.mask.push_back(opaque ? 0 : kWhite);
            const uint8_t a = AlphaAt(x, y);
            p.grey.push_back(alpha ? (opaque ? win::RGB(a, a, a) : kWhite) : 0);
        }
    return p;
}

// The pixels as an effect core takes them, row by row, and back.
inline pix::effects::ColourPlane Picture(int w, int h, const std::vector<win::COLORREF>& px) {
    pix::effects::ColourPlane p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p(x, y) = px[size_t(y * w + x)];
    return p;
}
inline std::vector<win::COLORREF> Values(const pix::effects::ColourPlane& p) {
    return {p.data(), p.data() + size_t(p.width()) * size_t(p.height())};
}
inline pix::effects::ImageAndMask PairOf(const Pixels& p) {
    return {Picture(p.w, p.h, p.image), Picture(p.w, p.h, p.mask)};
}
inline pix::effects::ColourPlane GreyOf(const Pixels& p) { return Picture(p.w, p.h, p.grey); }

// Puts the pixels into the current container as a new icon (alpha icons as
// a 32-bpp icon with alpha), as File > New does.
inline void PutIcon(frmPixolune& w, const Pixels& p, bool alpha) {
    auto ui = pix::test::FormDriver::Over(w);
    w.ShowPanel(0);
    w.SetUpNewIcon(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            w.Workspace().Edit().picImage.PSet(x, y, p.Image(x, y));
            ui.Control<pix::forms::PictureBoxControl>("picMask").Surface().PSet(x, y, p.Mask(x, y));
        }
    w.Workspace().Edit().picImage.PersistDrawing();
    ui.Control<pix::forms::PictureBoxControl>("picMask").Surface().PersistDrawing();
    ContainerRecord& r = w.Workspace().CurrentRecord();
    if (alpha) {
        r.HasAlpha = true;
        r.AlphaFlat = false;
        r.BitCount = r.DataBitCount = 32;
        r.ColorCount = r.DataColorCount = -1;
        w.Workspace().Edit().picAlpha.ClearPicture();
        w.Workspace().Edit().picAlpha.SetInnerSize(p.w, p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) w.Workspace().Edit().picAlpha.PSet(x, y, p.Grey(x, y));
        w.Workspace().Edit().picAlpha.PersistDrawing();
        w.Workspace().ContainerAlpha().Stored(w.Workspace().CurrentContainer()) = pix::ByteGrid(p.w, p.h, 255);
        w.Workspace().ContainerAlpha().Working(w.Workspace().CurrentContainer()) = pix::ByteGrid(p.w, p.h, 255);
        w.GreyAlphaToWorkingAlpha();
        w.Workspace().ContainerAlpha().WorkingAlphaToContainerAlpha(w.Workspace().CurrentContainer(), r);
    }
    w.ComposePreview();
    w.CommitEditingAreaToContainer();
    w.ChooseZoomFactor();
    w.MarkCurrentAndRefresh();
    w.UpdateToolbarState();
}

inline void PutIcon(frmPixolune& w, const std::vector<std::string>& rows, bool alpha = false) {
    PutIcon(w, FromRows(rows, alpha), alpha);
}

// What the editing area holds now.
inline Pixels Held(frmPixolune& w, bool alpha) {
    auto ui = pix::test::FormDriver::Over(w);
    Pixels p;
    p.w = w.Workspace().Edit().picImage.ScaleWidth();
    p.h = w.Workspace().Edit().picImage.ScaleHeight();
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            p.image.push_back(w.Workspace().Edit().picImage.Point(x, y));
            p.mask.push_back(ui.Control<pix::forms::PictureBoxControl>("picMask").Surface().Point(x, y));
            p.grey.push_back(alpha ? w.Workspace().Edit().picAlpha.Point(x, y) : 0);
        }
    return p;
}

// The main window's tests run on a screen of 1280 x 1024.
class WindowTest : public ::testing::Test {
protected:
    pix::ScreenOverride screen_{{1280, 1024, 32, 96, 96}};
};

// Closes the window without the unsaved-changes question.
inline void Finish(frmPixolune& w) {
    w.ShowPanel(0);
    for (ContainerRecord& r : w.Workspace().Records()) r.Changed = false;
    w.Unload();
}

}  // namespace effects_test
