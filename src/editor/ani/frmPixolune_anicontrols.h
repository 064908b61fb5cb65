// The controls of the animated-cursor screen: one floating panel of the main
// window, its buttons (the control array cmdANI, index = command number),
// lists, film strip and test picture. Where they go is the table in
// frmPixolune_anicontrols.cpp, what they do the screen's handlers'.
#pragma once

#include <array>
#include <span>

#include "platform/forms/forms.h"
#include "platform/picturebox.h"

namespace pixolune_main {

struct AniScreenControls {
    explicit AniScreenControls(pix::forms::Form& f);
    // Containers come before what they hold, so that what they hold goes first.
    // 0 the floating panel, 1 everything under its title strip, 2 the column
    // of six frame buttons, 3 the two step buttons, 4 the strip of four.
    pix::forms::ControlArray<pix::forms::PictureBoxControl> picANIContainer;
    pix::forms::ImageControl imgANI;
    pix::forms::Label lblANIsize;
    pix::forms::PictureBoxControl picFilmBase;
    pix::forms::PictureBoxControl picFilm;
    pix::forms::ScrollBar vsbFilm;
    pix::forms::ControlArray<pix::forms::Frame> fraSetANI;  // 0 "Jiffy", 1 "Hotspot"
    pix::forms::CheckBox ckbJIFSinglely;
    pix::forms::ControlArray<pix::forms::Label> lblANI;  // 0 frame, 1 jiffies, 2 "x  y"
    pix::forms::ControlArray<pix::forms::ComboBox> cboANI;  // 0 jiffies, 1 hot spot x, 2 hot spot y
    pix::forms::ControlArray<pix::forms::CommandButton> cmdANI;  // 0..23
    pix::forms::PictureBoxControl picANITest;
    pix::forms::PictureBoxControl picProgressContainerANI;
    pix::forms::PictureBoxControl picProgressANI;
    // The two cell templates of the film strip (0 unselected, 1 selected):
    // hidden pictures, drawn once.
    std::array<pix::PictureBox, 2> picOuterFrame;
};

// The designed places of the screen's controls (pixels).
std::span<const pix::forms::LayoutEntry> AniScreenLayout();

}  // namespace pixolune_main
