/*
 * Builds the controls of the animated-cursor panel and supplies the table of their designed
 * places. One table of buttons serves both: BuildLayout appends its rows to the fixed places as
 * cmdANI entries, and the constructor loads, parents and captions the same buttons from it. The
 * layout names a parent by text, such as "picANIContainer(1)", while the constructor needs the
 * live control and so turns that text back into an array element. Containers must exist before
 * whatever is loaded into them, which fixes the order of the constructor's work.
 */
#include "editor/ani/frmPixolune_anicontrols.h"

namespace pixolune_main {

namespace {

using pix::forms::LayoutEntry;
constexpr auto P = pix::forms::Units::Pixels;

// One button of the panel: its place and what it shows. Buttons the design
// draws with a small picture show a glyph instead; the step buttons fill
// their strip and the narrow "-" button is 4 pixels wider, so that the
// glyphs fit.
struct AniButton {
    // Element number in cmdANI, not the row's position. The rows may stand in any order, but the
    // numbers 0 to 23 must each occur once.
    int index;
    // Parent as the layout spells it. The constructor understands "fraSetANI(0)", "fraSetANI(1)"
    // and "picANIContainer(n)" with one digit n from 0 to 4, so another kind of parent needs a new
    // branch there.
    const char* container;
    // Pixels within the container, not within the window: button 8 at 48, 42 lies inside
    // fraSetANI(0), which is 87 by 75.
    int left, top, width, height;
    const char* caption;
    // Must not be null, because the constructor reads its first character; an empty text, as for
    // button 9, leaves the tool tip unset.
    const char* tip;
};

constexpr AniButton kButtons[] = {
    {2, "picANIContainer(0)", 146, 0, 21, 21, "_", "Minimize"},
    {1, "picANIContainer(0)", 167, 0, 21, 21, "\u25C4", "Resize"},
    {0, "picANIContainer(0)", 188, 0, 21, 21, "\u00D7", "Close ANI session"},
    {23, "picANIContainer(4)", 0, 2, 19, 21, "?", "ANI properties/information"},
    {10, "picANIContainer(4)", 19, 2, 19, 21, "C", "Extract frame to CUR file"},
    {11, "picANIContainer(4)", 39, 2, 19, 21, "\u25C4", "From Editing Area"},
    {12, "picANIContainer(4)", 59, 2, 19, 21, "\u25BA", "To Editing Area"},
    {19, "picANIContainer(3)", 0, 0, 17, 23, "\u25B2", "Go to the frame above"},
    {20, "picANIContainer(3)", 0, 24, 17, 23, "\u25BC", "Go to the frame below"},
    {13, "picANIContainer(2)", 0, 0, 27, 22, "+\u2193", "Add new frame below"},
    {14, "picANIContainer(2)", 0, 22, 27, 22, "+\u2191", "Add new frame above"},
    {15, "picANIContainer(2)", 0, 44, 27, 22, "\u2212", "Remove current frame"},
    {16, "picANIContainer(2)", 0, 66, 27, 22, "ico", "Load direct from ICO or CUR file to current frame"},
    {17, "picANIContainer(2)", 0, 88, 27, 22, "\u2191", "Move the current frame up"},
    {18, "picANIContainer(2)", 0, 110, 27, 22, "\u2193", "Move the current frame down"},
    {4, "picANIContainer(1)", 146, 74, 10, 34, "-", "Create new ANI file (48 x 48 pixels)"},
    {3, "picANIContainer(1)", 156, 74, 43, 34, "New", "Create new ANI file (32 x 32 pixels)"},
    {5, "picANIContainer(1)", 150, 108, 49, 34, "Open", "Open ANI file"},
    {6, "picANIContainer(1)", 150, 142, 49, 34, "Save", "Save to ANI file -- Cursor-based"},
    {7, "picANIContainer(1)", 150, 176, 49, 34, "Close", "Close ANI session"},
    {8, "fraSetANI(0)", 48, 42, 35, 23, "Set ", "Set interval between frames"},
    {9, "fraSetANI(1)", 26, 58, 37, 21, "Set ", ""},
    {22, "picANIContainer(1)", 152, 396, 47, 25, "Test", "Test animation"},
    {21, "picANIContainer(1)", 152, 422, 47, 9, "", "Change background for testing"},
};

// Every control except the buttons. An index of -1 marks a single control, any other index an
// element of a control array.
constexpr LayoutEntry kPlaces[] = {
    {"picANIContainer", 0, "", P, 2, 0, 213, 479},
    {"imgANI", -1, "picANIContainer(0)", P, -2, 2, 16, 16},
    {"picANIContainer", 1, "picANIContainer(0)", P, 2, 22, 209, 451},
    {"lblANI", 0, "picANIContainer(1)", P, 4, 8, 85, 15},
    {"lblANI", 1, "picANIContainer(1)", P, 4, 24, 83, 15},
    {"lblANIsize", -1, "picANIContainer(1)", P, 100, 8, 97, 14},
    {"picANIContainer", 4, "picANIContainer(1)", P, 1, 48, 81, 25},
    {"picFilmBase", -1, "picANIContainer(1)", P, 0, 76, 83, 353},
    {"picFilm", -1, "picFilmBase", P, 0, 0, 60, 50},
    {"vsbFilm", -1, "picFilmBase", P, 64, 0, 15, 347},
    {"picANIContainer", 3, "picANIContainer(1)", P, 83, 378, 17, 51},
    {"picANIContainer", 2, "picANIContainer(1)", P, 112, 72, 31, 137},
    {"fraSetANI", 0, "picANIContainer(1)", P, 112, 218, 87, 75},
    {"ckbJIFSinglely", -1, "fraSetANI(0)", P, 10, 20, 73, 14},
    {"cboANI", 0, "fraSetANI(0)", P, 4, 42, 39, 22},
    {"fraSetANI", 1, "picANIContainer(1)", P, 112, 300, 87, 83},
    {"lblANI", 2, "fraSetANI(1)", P, 14, 18, 61, 16},
    {"cboANI", 1, "fraSetANI(1)", P, 4, 34, 39, 22},
    {"cboANI", 2, "fraSetANI(1)", P, 45, 34, 39, 22},
    {"picANITest", -1, "picANIContainer(1)", P, 112, 396, 34, 34},
    {"picProgressContainerANI", -1, "picANIContainer(1)", P, 0, 436, 207, 14},
    {"picProgressANI", -1, "picProgressContainerANI", P, 0, 0, 5, 14},
};

std::vector<LayoutEntry> BuildLayout() {
    std::vector<LayoutEntry> all(std::begin(kPlaces), std::end(kPlaces));
    // The casts are there because a braced list does not allow an int variable to narrow to
    // double.
    for (const AniButton& b : kButtons)
        all.push_back({"cmdANI", b.index, b.container, P, double(b.left), double(b.top), double(b.width),
                       double(b.height)});
    return all;
}

}  // namespace

std::span<const LayoutEntry> AniScreenLayout() {
    // Built at the first call and kept until the program ends, so the returned span stays valid
    // for every caller.
    static const std::vector<LayoutEntry> table = BuildLayout();
    return table;
}

// Members are initialised in the order the header declares them, whatever the order written here.
// The control arrays start empty, yet single controls need an element as parent already in the
// initialiser list, so two lambdas load those elements just before their first use; the body would
// be too late.
AniScreenControls::AniScreenControls(pix::forms::Form& f)
    : imgANI([&]() -> pix::forms::PictureBoxControl& {
          // Element 0 hangs from the form, 1 from element 0, and 2 to 4 from element 1, so these
          // loads cannot change places.
          picANIContainer.Load(0, f, "picANIContainer");
          picANIContainer.Load(1, picANIContainer[0], "picANIContainer");
          for (int i = 2; i <= 4; ++i) picANIContainer.Load(i, picANIContainer[1], "picANIContainer");
          return picANIContainer[0];
      }(), "imgANI"),
      lblANIsize(picANIContainer[1], "lblANIsize"),
      picFilmBase(picANIContainer[1], "picFilmBase"),
      picFilm(picFilmBase, "picFilm"),
      vsbFilm(picFilmBase, "vsbFilm", false),
      ckbJIFSinglely([&]() -> pix::forms::Frame& {
          // Both frames are loaded here although the check box needs only the first; the body
          // relies on fraSetANI[1] for a label and two lists.
          for (int i = 0; i <= 1; ++i) fraSetANI.Load(i, picANIContainer[1], "fraSetANI");
          return fraSetANI[0];
      }(), "ckbJIFSinglely"),
      picANITest(picANIContainer[1], "picANITest"),
      picProgressContainerANI(picANIContainer[1], "picProgressContainerANI"),
      picProgressANI(picProgressContainerANI, "picProgressANI") {
    lblANI.Load(0, picANIContainer[1], "lblANI");
    lblANI.Load(1, picANIContainer[1], "lblANI");
    lblANI.Load(2, fraSetANI[1], "lblANI");
    cboANI.Load(0, fraSetANI[0], "cboANI", 2);
    cboANI.Load(1, fraSetANI[1], "cboANI", 2);
    cboANI.Load(2, fraSetANI[1], "cboANI", 2);
    for (const AniButton& b : kButtons) {
        pix::forms::Control* parent = nullptr;
        // A std::string, so that the comparisons below compare text and not pointers.
        const std::string c = b.container;
        // "picANIContainer(" is 16 characters long, so c[16] is the index digit:
        // "picANIContainer(3)" gives '3' - '0' = 3. An index of two digits would be cut to its
        // first.
        if (c == "fraSetANI(0)") parent = &fraSetANI[0];
        else if (c == "fraSetANI(1)") parent = &fraSetANI[1];
        else parent = &picANIContainer[c[16] - '0'];
        cmdANI.Load(b.index, *parent, "cmdANI");
        cmdANI[b.index].SetCaption(b.caption);
        if (*b.tip) cmdANI[b.index].SetToolTipText(b.tip);
    }
    lblANI[0].SetCaption("Frame:");
    // Colours hold blue in the high byte and red in the low one: 0x800000 is navy, and 0x000080
    // below is dark red.
    lblANI[0].SetForeColor(0x800000);
    lblANI[0].SetBold(true);
    lblANI[1].SetCaption("Jiffies:");
    lblANI[1].SetForeColor(0x000080);
    // One label heads both hot spot lists; the spaces push the y towards the second.
    lblANI[2].SetCaption("x            y");
    lblANIsize.SetCaption("?");
    lblANIsize.SetAlignment(1);
    fraSetANI[0].SetCaption("Jiffy");
    fraSetANI[1].SetCaption("Hotspot");
    ckbJIFSinglely.SetCaption("Set singly");
    ckbJIFSinglely.SetToolTipText("Leave unchecked if same jiffies apply to all frames");
    picANIContainer[0].SetBackColor(0x800000);  // navy
    // Element 0 keeps its navy, which shows as the title strip in the 22 pixels above element 1.
    for (int i = 1; i <= 4; ++i) picANIContainer[i].SetBackColor(0xC0C0C0);
    picANITest.SetBackColor(0xFFFFFF);
    picProgressANI.SetBackColor(0xFFFF00);  // cyan
}

}  // namespace pixolune_main
