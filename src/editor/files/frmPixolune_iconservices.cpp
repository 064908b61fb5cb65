// Two services of the main window for the dialogs that look into icon
// files without touching the editing area.
#include "editor/shell/frmPixolune.h"
#include "tools/incoming_image.h"

int32_t frmPixolune::doLoadIcon2(clsWyICO& inICO, const std::string& inFileSpec, clsWyDIB& inDIB, int16_t inFileType,
                                 bool inAllowPNG, bool inAlphaInTranspAreaFrom0To255, bool inForceNoAlphaEffect) {
    return pix::tools::LoadIconFirstItem(inICO, inFileSpec, inDIB, inFileType, inAllowPNG,
                                         inAlphaInTranspAreaFrom0To255, inForceNoAlphaEffect);
}
