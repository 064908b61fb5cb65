// What a user sees wrong in a window, checked on the window as it is shown:
// a control that takes clicks or a caption lying under another one, a
// control or a caption on a frame's line, a caption a line runs through, a
// control cut by its container's edge, text cut by its control or its
// column, list columns that run together, list text against the list's
// border, disabled text too faint to read, a title wider than the title
// bar, and title-bar buttons the window should not have.
#pragma once

#include <QColor>
#include <string>
#include <vector>

class QWidget;

namespace pix::forms {
class Form;
}

namespace pix::test {

// One line per visible, enabled control of the form that takes clicks
// (buttons, check and option boxes, text boxes, lists, scroll bars, and
// pictures and labels with a mouse handler) whose middle (the middle of the
// part its containers show; of its box and caption for a check or option
// box) is not the control itself or a part of it: "cmdOK is covered by
// lblBack at (40, 12)". Only a control under one of the few panels laid over
// a window on purpose (each named in window_check.cpp with its reason)
// passes: it is hidden by design while the panel shows.
std::vector<std::string> CoveredControls(forms::Form& form);

// One line per visible caption (of a label, a button, a check or option box,
// a frame's title) of which some part lies under another control: "caption
// of lblDeg is covered by cboAngle at (120, 40)", or that a frame's line or
// title crosses ("caption of lblShift(0) lies on the edge of fraPanel(16)
// at (254, 264)"), or through whose words a line runs where a user sees it:
// a shape's edge under or over it, a line drawn on its container ("caption
// of lblAlpha(3) is crossed by a line of shpForIcons(0) at (130, 36)"). The
// same few panels pass.
std::vector<std::string> CoveredCaptions(forms::Form& form);

// One line per visible caption beside whose words a line runs with fewer
// than `room` pixels between them and the words' box (lines through the
// words aside): "caption of fraOfColorPanel(0) lies 3 pixels from a line
// of fraPanel(0) at (143, 262)". Not part of WindowFaults: windows of the
// design's tight layouts keep captions close to lines; a test asks it of
// the captions that must have room.
std::vector<std::string> CaptionsNearLines(forms::Form& form, int room);

// One line per visible control (all but labels without a frame, whose
// words ClippedTexts looks at) that a container's edge cuts, where a user
// sees it cut: "cmdANI(23) is cut by the edge of picANIContainer(0) (left
// by 1 pixel)". Content that scrolls in a window of its own (larger than
// the window, or beside its scroll bar) passes.
std::vector<std::string> CutControls(forms::Form& form);

// One line per visible control (a button, a text box, a list, a picture, a
// framed label; the box and caption of a check or option box) that a
// frame's line crosses or touches, where a user sees it, the frame's own
// title aside: "txbName lies on the edge of fraText at (40, 70)". Labels
// without a frame are checked by their captions (CoveredCaptions).
std::vector<std::string> ControlsOnFrameEdges(forms::Form& form);

// One line per list box with tab stops of which a line has a column whose
// text runs past the stop that ends it (what follows jumps to a later
// column) or ends less than two blanks before the text of the next column:
// "line 0 of lisItems: \"32 BPP\" and \"With Alpha\" run together (0
// pixels apart, 6 needed)". The first such line of each list.
std::vector<std::string> RunTogetherColumns(forms::Form& form);

// One line per visible list of the window whose text, on a line neither
// chosen nor with a picture, tick box or colour of its own, is drawn in the
// two pixels next to the list's left border.
std::vector<std::string> TextsAtListBorder(const QWidget* window);

// One line per column of a visible list with column titles (a file
// dialog's detail view) whose title, or whose line (the first of each
// column), needs more room than the column has, or that runs past the
// list's right edge while the list is not scrolled sideways.
std::vector<std::string> CutColumnTexts(const QWidget* window);

// The contrast ratio of two colours (1 to 21), as the web's accessibility
// guidelines define it from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

// One line per visible disabled label, button, check or option box and frame
// title of the window whose text colour has a contrast ratio below 3:1 with
// the colour it is drawn on.
std::vector<std::string> FaintDisabledTexts(const QWidget* window);

// "" when the window's title fits its title bar beside the window's icon and
// the buttons the window shows, else a line saying what it needs.
std::string TitleCut(const QWidget* window);

// The title-bar buttons a window shows.
struct TitleButtons {
    bool close = false, minimise = false, maximise = false;
    bool operator==(const TitleButtons&) const = default;
};
TitleButtons ShownTitleButtons(const QWidget* window);

// "" when the form's title bar has the buttons its design gives (known
// forms only; any buttons for others), else a line naming the difference.
std::string TitleButtonsFault(const forms::Form& form);

// Horizontal bands of `area` (a window or a panel), at least minHeight
// pixels tall, across which nothing shows: no control with something to show
// (a picture, a list, a button, a box, a caption) lies in them; a container
// counts only through what it holds and a frame through its title. One line
// per band: "rows 220 to 299 (80 pixels) of 400 show nothing".
std::vector<std::string> EmptyBands(const QWidget* area, int minHeight);

// The captions of the members of a control array that a user sees, left to
// right and joined by blanks ("1 2"): a hidden member is not read.
std::string ShownCaptions(forms::Form& form, const std::string& array);

// Every fault above, and every cut text (ClippedTexts) of the form's window.
std::vector<std::string> WindowFaults(forms::Form& form);

}  // namespace pix::test
