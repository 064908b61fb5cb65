// The options of the Options menu: the workspace holds them, the menu's
// check marks show them and the settings file stores them.
#pragma once

namespace pix::editor {

struct OptionChecks {
    int gridLines = 0;            // mnuOptionsSubGrid 0..6
    int startScreen = 0;          // mnuOptionsStartScreenSub 0..2
    bool displayPixelRGB = false;       // item 4
    bool tooltip256ColorChart = false;  // item 6
    bool remindIfBMP = true;            // item 8
    bool flagMsgIfAlpha = true;         // item 9
    bool alertIfBadHeader = true;       // item 10
    bool operator==(const OptionChecks&) const = default;
};

}  // namespace pix::editor
