// The Alpha menu's editor: shown modally on the icon of the editing area
// with the hand-back globals set by mnuAlphaSub_Click, it answers with its
// result code.
#include "app/basWyGlobals.h"
#include "editor/shell/frmPixolune.h"
#include "tools/frmWyAlpha.h"

void frmPixolune::InitAlphaEditor() {
    RunAlphaEditor = [this](int) {
        {
            frmWyAlpha editor(Middle.PicIcon.Surface(), Edit.picImage, Middle.picMask.Surface());
            editor.Show(pix::forms::vbModal);
        }
        return gDialogText;
    };
    mnuAlphaSub[0].SetVisible(true);
}
