// "ANI properties": the animated cursor open on the animated-cursor screen,
// one list line per frame, the frame size, and for the chosen frame its
// picture, bit depth and number of colours; the name and artist texts are
// edited here and handed back in gAniName and gAniArtist.
//
// The screen opens it with ShowProperties: the request carries what the
// screen knows (its frames' lines, the current frame, the saved file and
// its group count, the frame width) and how to draw a frame and read its
// depth. The texts come back, trimmed, however the dialog is closed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

class frmWyAniInfo : public pix::forms::Form {
public:
    struct Request {
        std::vector<std::string> lines;  // one per frame (pix::anim::AniInfoFrameLine)
        int32_t currentFrame = 0;        // 0-based line to select
        std::string fileSpec;            // the animation's file; "" while it has none
        int32_t groupCount = 0;          // cursor groups of that file
        int32_t frameWidth = 32;
        // Draws frame pos (1-based) into the box, sizing it to the frame.
        std::function<void(int32_t pos, pix::PictureBox& box)> getStdPic;
        // The bit depth of frame record pos (0-based).
        std::function<int32_t(int32_t pos)> getFrameBPP;
    };
    // Prepares the dialog as the screen's properties command does and shows
    // it modally; gAniName and gAniArtist hold the texts afterwards.
    static void ShowProperties(const Request& request);

    frmWyAniInfo();

    pix::forms::Frame fraComment{*this, "fraComment"};
    pix::forms::Label lblName{fraComment, "lblName"};
    pix::forms::TextBox txbINAM{fraComment, "txbINAM"};
    pix::forms::Label lblArtist{fraComment, "lblArtist"};
    pix::forms::TextBox txbIART{fraComment, "txbIART"};
    pix::forms::ListBox lisJiffies{*this, "lisJiffies"};
    pix::forms::PictureBoxControl PicIcon{*this, "PicIcon"};
    pix::forms::ControlArray<pix::forms::Label> lblInfo;
    pix::forms::Label lblCursorCount{*this, "lblCursorCount"};
    pix::forms::CommandButton cmdOK{*this, "cmdOK"};

    // The members of the main window the dialog calls (set by ShowProperties).
    std::function<void(int32_t pos, pix::PictureBox& box)> getStdPic;
    std::function<int32_t(int32_t pos)> getFrameBPP;

    void cmdOK_Click();
    void lisJiffies_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;

private:
    bool FirstActivation = true;
    std::string AniFileSpec;
    int32_t FrameWidth = 32, FrameHeight = 32;
};
