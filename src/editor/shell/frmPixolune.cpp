// The main window's construction, its menu bar and the Inquiry items served
// so far.
#include "editor/shell/frmPixolune.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "animation/clsWyCurANI.h"
#include "animation/clsWyGIF.h"
#include "app/basWyGlobals.h"
#include "app/basWyStart.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyEMF.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "iconfile/clsWyICO.h"
#include "iconfile/frmWyHeaderDiff.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace {

// Runs `fn` when the watched object gets an event of one kind; the event
// goes on as usual.
class EventWatch : public QObject {
public:
    EventWatch(QObject* parent, QEvent::Type type, std::function<void()> fn)
        : QObject(parent), type_(type), fn_(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) fn_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> fn_;
};

}  // namespace

frmPixolune::frmPixolune() : Form("frmPixolune") {
    SetCaption(" Pixolune");
    Workspace().Subscribe([this](const pix::editor::WorkspaceChange& change) { WorkspaceChanged(change); });
    for (int16_t i = 0; i < 6; ++i) Record(i).Index = i;
    InitToolsAndCanvasMouse();
    InitIconsPanel();
    BuildFileMenu();
    BuildExtractMenu();
    InitAniScreen();  // its menu items come before the recent-ANI entries
    InitIconsList();
    InitLifecycle();
    InitSettingsMenus();
    InitToolbar();
    InitInquiryAndAlpha();
    InitCursorPanel();
    InitPrintPanel();
    static const char* const paletteItems[] = {"&16-Color Palette", "&Main Colors Panel",
                                               "&Custom 256-Color Palette", "&Direct Entry Of Color Value"};
    for (int i = 0; i < 4; ++i) {
        mnuPaletteSub.Load(i, "mnuPaletteSub", paletteItems[i]);
        mnuPalette.Add(mnuPaletteSub[i]);
    }
    MenuStateUpdate = [this] { UpdateFileMenuState(); };
    InitRegionAndEditMenu();
    InitTextPlacement();
    InitAlphaEditor();
    InitEffects();
    InitEffectPanels();
    SetMenuBar({&mnuFile, &mnuEdit, &mnuToolBox, &mnuRotate, &mnuEffects, &mnuText, &mnuPalette, &mnuInquiry,
                &mnuAlpha, &mnuExtract, &mnuCapture, &mnuANIcursor, &mnuOptions, &mnuHelp});
    // The canvas pop-up menu never shows in the menu bar.
    AddPopupMenu(mnuPopUp);

    // Handlers of the layout and the editing view.
    // The hot-spot flash is painted over the canvas and the previews; the
    // canvas also shows the region's frame and outline and the rubber bands.
    Right.picDisp.PaintOverlay = [this](win::HDC dc) { PaintCanvasOverlay(dc); };
    Middle.PicIcon.PaintOverlay = [this](win::HDC dc) { PaintFlashOverlay(dc, 1, false); };
    Middle.picMask.PaintOverlay = [this](win::HDC dc) { PaintFlashOverlay(dc, 1, true); };
    Right.vsrDisp.Change = [this] { vsrDisp_Change(); };
    Right.hsrDisp.Change = [this] { hsrDisp_Change(); };
    Right.vsrDisp.Scroll = Right.vsrDisp.Change;
    Right.hsrDisp.Scroll = Right.hsrDisp.Change;
    Middle.vsrIcon.Change = [this] { vsrIcon_Change(); };
    Middle.hsrIcon.Change = [this] { hsrIcon_Change(); };
    Gap.cmdMoveTo.ForEach([this](pix::forms::CommandButton& b, int i) { b.Click = [this, i] { cmdMoveTo_Click(i); }; });
    Gap.optEnlarge.ForEach([this](pix::forms::OptionButton& o, int i) { o.Click = [this, i] { optEnlarge_Click(i); }; });
    Right.picDispContainer.ForEach([this](pix::forms::PictureBoxControl& p, int i) {
        p.MouseMove = [this, i](int b, int s, float x, float y) { picDispContainer_MouseMove(i, b, s, x, y); };
    });
    // The read-out describes the pixel under the pointer only while the
    // pointer is over the canvas of a window in front.
    Right.picDisp.MouseLeave = [this] { ClearPointerReadout(); };
    if (QWidget* w = widget()) {
        w->installEventFilter(new EventWatch(w, QEvent::WindowDeactivate, [this] { ClearPointerReadout(); }));
    }
    // The frames and the check marks show what the workspace holds.
    FollowShownPanel();
    ShowOptionChecks();
}

void frmPixolune::WorkspaceChanged(const pix::editor::WorkspaceChange& change) {
    using What = pix::editor::WorkspaceChange::What;
    if (change.what == What::Panel) FollowShownPanel();
    if (change.what == What::Options) ShowOptionChecks();
    // Whoever set the colour (a panel, the Color Picker on the canvas), the
    // swatch shows it.
    if (change.what == What::Colour) ColourPanel.picColorToUse.SetBackColor(Workspace().CurrentColor());
}

frmPixolune::~frmPixolune() {
    // The watches call into members that are about to go.
    Right.picDisp.MouseLeave = nullptr;
    if (QWidget* w = widget()) {
        const QObjectList children = w->children();
        for (QObject* o : children)
            if (dynamic_cast<EventWatch*>(o)) delete o;
    }
}

