// The pictures of the editing area: the colour image and grey alpha of the
// icon being edited, the work pictures of the tools, the region and the
// effects, and each container's composite, colour image and mask. None is
// ever shown, so they are surfaces without a widget; the previews and the
// canvas that show them are controls of the window.
#pragma once

#include <array>

#include "platform/picturebox.h"

namespace pix::editor {

struct EditingArea {
    EditingArea();
    pix::PictureBox picImage;  // colour image of the icon being edited
    pix::PictureBox picAlpha;  // grey picture of its alpha
    pix::PictureBox picAuto;
    pix::PictureBox picTemp;
    pix::PictureBox picTemp2;
    pix::PictureBox picImageTemp;
    pix::PictureBox picMaskTemp;
    pix::PictureBox picUndo;
    pix::PictureBox picImageSnap;
    pix::PictureBox picMaskSnap;
    pix::PictureBox picImageRegion;
    pix::PictureBox picMaskRegion;
    pix::PictureBox picAlphaRegion;
    pix::PictureBox picNoAutoRedraw;
    std::array<pix::PictureBox, 3> picTileSource;
    std::array<pix::PictureBox, 2> picTile;
    std::array<pix::PictureBox, 2> picFrame;  // frame scratch of the animated-cursor screen
    // each container's composite, colour image and mask
    std::array<pix::PictureBox, 6> picPanelIcon;
    std::array<pix::PictureBox, 6> picPanelImage;
    std::array<pix::PictureBox, 6> picPanelMask;
};

}  // namespace pix::editor
