// The hand-over of the multi-item manager's add-to (1) and replace (2)
// modes as the editor makes it: the globals naming the file and the
// current icon, and a w x h icon of one colour drawn into the mode's
// picture.
#pragma once

#include <filesystem>

#include "app/basWyGlobals.h"
#include "bitmap/basWyMain_picbox.h"
#include "multiitem/frmWyIconMulti.h"

namespace iconmulti_test {

inline void HandOver(frmWyIconMulti& f, int mode, const std::filesystem::path& file, int w, int h, int bpp,
                     win::COLORREF colour) {
    gDialogMode = static_cast<int16_t>(mode);
    gFileSpec = file.string();
    gDialogText = "";
    gImageWidth = w;
    gImageHeight = h;
    gImageBPP = bpp;
    pix::forms::PictureBoxControl& box = mode == 1 ? f.PicCurrIconAddTo : f.picCurrIconReplace;
    pix::PictureBox& pic = box.Surface();
    basWyMain::ResetPicBox(pic, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) win::SetPixelV(pic.hDC(), x, y, colour);
    pic.PersistDrawing();
    box.SyncSize();
}

}  // namespace iconmulti_test
