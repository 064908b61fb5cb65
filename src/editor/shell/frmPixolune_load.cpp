// Loading the main window: the screen metrics, the large or small layout,
// the lists and defaults of its boxes, the six empty containers, the
// placement from the settings file and the working objects.
#include <QLocale>
#include <QWidget>
#include <cmath>
#include <cstdio>

#include "animation/clsWyCurANI.h"
#include "animation/clsWyGIF.h"
#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "bitmap/basWyMain.h"
#include "bitmap/clsWyDIB.h"
#include "codecs/clsJPG.h"
#include "codecs/clsWyEMF.h"
#include "codecs/clsWyPal.h"
#include "codecs/clsWyPalDither.h"
#include "codecs/clsWyTGA.h"
#include "editor/canvas/canvas_render.h"
#include "editor/effects/sharpen_soften.h"
#include "editor/files/icons_list.h"
#include "editor/files/print_geometry.h"
#include "editor/shell/frmPixolune.h"
#include "platform/forms/shell_icons.h"
#include "platform/paths.h"
#include "editor/shell/icon_store.h"
#include "editor/shell/settings_file.h"
#include "editor/shell/settings_rules.h"
#include "iconfile/clsWyICO.h"
#include "platform/screen.h"
#include "platform/vb.h"

namespace {

// Fills a list with the numbers first..last in steps, and selects one.
void FillNumbers(pix::forms::ComboBox& box, int first, int last, int step, int selected) {
    box.Clear();
    for (int v = first; v <= last; v += step) box.AddItem(std::to_string(v));
    box.SetListIndex(selected);
}

void FillTexts(pix::forms::ComboBox& box, std::initializer_list<const char*> items, int selected) {
    box.Clear();
    for (const char* t : items) box.AddItem(t);
    box.SetListIndex(selected);
}


}  // namespace

void frmPixolune::Form_Load() {
    // 1.
    SuppressEvents = true;
    FirstActivation = true;
    // 2. twips per pixel from the screen in force
    const pix::ScreenInfo screen = pix::GetScreenInfo();
    TwipsPerPixelX = static_cast<int32_t>(vb::Round(1440.0 / std::max(1, screen.dpiX)));
    TwipsPerPixelY = static_cast<int32_t>(vb::Round(1440.0 / std::max(1, screen.dpiY)));
    // 3.
    for (int i = 0; i <= 5; ++i) IconsPanel.lblPanelIcon[i].SetCaption("");
    // 4.
    ScreenWidthPx = screen.width;
    ScreenHeightPx = screen.height;
    // 5. the layout: the large window when it fits the screen
    ApplyDesignedLayout();
    if (13100.0 / TwipsPerPixelX < ScreenWidthPx && 9700.0 / TwipsPerPixelY < ScreenHeightPx) {
        LargeLayout = true;
        DefaultWidth = 13100;
        DefaultHeight = 9700;
        ApplyLargeLayout();
    } else {
        LargeLayout = false;
        DefaultWidth = 12015;
        DefaultHeight = 9135;
    }
    SetClientSize(static_cast<int>(vb::Round(DefaultWidth / static_cast<double>(TwipsPerPixelX))),
                  static_cast<int>(vb::Round(DefaultHeight / static_cast<double>(TwipsPerPixelY))));
    // the gap's controls beside the middle column
    {
        auto& mid = Middle.picContainerMiddle;
        auto& hold = Gap.picAlphaHoldViewContainer;
        const int right = mid.Left() + mid.Width();
        int holdTop = mid.Top() + Middle.picMaskBase.Top() + Middle.picMaskBase.Height() / 2 + hold.Height() + 14;
        if (!LargeLayout) holdTop = mid.Top() + Middle.picMaskBase.Top() + Middle.picMaskBase.Height() + 6;
        hold.Move(right + (LargeLayout && screen.dpiX >= 120 ? 22 : 3) + (LargeLayout ? 0 : 8), holdTop);
        Gap.cmdScreenColor.Move(hold.Left() + (hold.Width() - Gap.cmdScreenColor.Width()) / 2,
                                Right.picContainerRight.Top() + 50 + 2);
    }
    // 6.
    StatusBar.picProgressContainer.SetVisible(false);
    AniScreen.picProgressContainerANI.SetVisible(false);
    StatusBar.picProgress.SetWidth(5);
    AniScreen.picProgressANI.SetWidth(5);
    Right.shpGeneral.SetVisible(false);
    Right.shpGeneral.Move(Right.imgTool[4].Left() - 3, Right.imgTool[4].Top() - 3,
                          Right.imgTool[4].Width() + 90 / TwipsPerPixelX, Right.imgTool[4].Height() + 90 / TwipsPerPixelY);
    // 7. (the window works in pixels)
    // 8.
    StatusBar.lblForExtendedFrame.Move(StatusBar.picStatusPanel[0].Left() + 2, StatusBar.lblForExtendedFrame.Top(),
                                       StatusBar.picStatusPanel[0].Width() - 4,
                                       StatusBar.lblForExtendedFrame.Height());
    // 9.
    ClearStatusBar();
    InitControls();
    // 10. the Icons List's pictures and gaps
    {
        auto& base = SidePanels.picIconsListBase;
        auto& list = SidePanels.picIconsList;
        base.SetVisible(true);
        list.SetVisible(true);
        list.MoveBox(0, 0, list.Width() + (base.ScaleWidth() - list.ScaleWidth()), list.Height());
        IconsListGapX = (list.ScaleWidth() - 144) / 3.0f;
        IconsListGapY = (base.ScaleHeight() - 192) / 4.0f;
        list.MoveBox(0, 0, list.Width(), static_cast<int>((IconsListGapY + 48) * 16));
        IconsListGapX -= 1;
        IconsListGapY -= 1;
        SidePanels.VsrIconsList.SetMax(std::max(0, list.ScaleHeight() - base.ScaleHeight() - 16));
        SidePanels.VsrIconsList.SetSmallChange(static_cast<int32_t>(IconsListGapY + 48));
        SidePanels.VsrIconsList.SetLargeChange(static_cast<int32_t>(2 * (IconsListGapY + 48)));
        SidePanels.lblExtract[1].SetCaption("");
        for (pix::forms::Control* c :
             std::initializer_list<pix::forms::Control*>{&SidePanels.cmdPrintIconsList, &SidePanels.cboPanelNum,
                                                         &SidePanels.cmdNextPanel, &SidePanels.cmdNextPage})
            c->SetVisible(false);
        for (int i = 0; i <= 3; ++i) SidePanels.cmdPageRef[i].SetVisible(false);
    }
    // 11.
    SidePanels.picAvailableUndos[0].MoveBox(SidePanels.picIconsListBase.Left(), SidePanels.picIconsListBase.Top(),
                                            SidePanels.picIconsListBase.Width(),
                                            SidePanels.picIconsListBase.Height());
    SidePanels.picAvailableUndos[1].MoveBox(0, 0, SidePanels.picIconsList.Width(), SidePanels.picIconsList.Height());
    // 12. the colour mixer
    FillLists();
    for (int i = 0; i <= 2; ++i) {
        ColourPanel.HsrRGB[i].SetMax(255);
        ColourPanel.HsrRGB[i].SetValue(255);
        ColourPanel.lblRGB[i].SetCaption("255 / FF");
    }
    ColourPanel.PicRGB[0].SetBackColor(0x0000FF);
    ColourPanel.PicRGB[1].SetBackColor(0x00FF00);
    ColourPanel.PicRGB[2].SetBackColor(0xFF0000);
    ColourPanel.PicRGBMix.SetBackColor(0xFFFFFF);
    ColourPanel.cmdAdjMix[0].SetEnabled(false);
    // 13.
    Workspace().SetCurrentColor(0x0000FF);
    ColourPanel.picColorToUse.SetBackColor(Workspace().CurrentColor());
    // 14. the options' defaults, before the settings file is read
    ResetOptionsToDefault();
    // 15. six empty containers, the first one current
    for (int16_t i = 0; i < 6; ++i) {
        Record(i) = ContainerRecord{};
        Record(i).Index = i;
    }
    Workspace().SetCurrentContainer(0);
    // 16. the screen colour behind the composite and the canvas
    Middle.PicIcon.SetBackColor(pix::editor::kScreenColor);
    Right.picDisp.SetBackColor(pix::editor::kScreenColor);
    // 19.
    ColourPanel.txbDirectEntryColorValue.SetMaxLength(6);
    ColourPanel.lblGeneral[0].SetCaption("0 to FFFFFF");
    HexEntryMode = true;
    // 20.
    SidePanels.hsrRotateImageAngle.SetMin(-360);
    SidePanels.hsrRotateImageAngle.SetMax(360);
    SidePanels.hsrCast.SetMin(0);
    SidePanels.hsrCast.SetMax(255);
    SidePanels.hsrCast.SetValue(127);
    // 21.
    Timer1.SetEnabled(false);
    Timer1.SetInterval(300);
    Timer2.SetEnabled(false);
    Timer2.SetInterval(300);
    // 22.
    AniScreen.picANIContainer[0].SetVisible(false);
    LoadAniScreen();
    // 23.
    ShowCoordinateLabels(true);
    // 24. the placement, once the settings file was looked at (what the
    // look found is said at the first activation)
    // Without a folder for them the settings cannot be kept, and that is
    // said once: at the end of the session it goes unsaid.
    if (gDataFolder.empty())
        SettingsLossSaid = true, SettingsStartMessage = pix::editor::NoSettingsFolderMessage(gDataFolderRefusal);
    else
        SettingsStartMessage = Settings().CheckAtStart(&SettingsLossSaid);
    PlaceWindow();
    // 25.
    MinWindowWidth = static_cast<int32_t>(ScaleWidth()) * TwipsPerPixelX;
    MinWindowHeight = static_cast<int32_t>(ScaleHeight()) * TwipsPerPixelY;
    if (QWidget* w = widget()) w->setMinimumSize(w->size());
    StatusFixedWidth = 0;
    for (int i = 1; i <= 4; ++i) StatusFixedWidth += StatusBar.picStatusPanel[i].Width();
    // 26.
    LastFolderPath =
        pix::editor::LastFolderAtLoad(Settings().ReadLastFolder(), gDataFolder);
    // The dialogs start where the last run left them, kind by kind.
    clsWyDialog::DialogPlaces().Restore(Settings().ReadFolders());
    // 27.
    // The desktop folder by the XDG rules; the icon theme the Icons List draws from.
    DesktopFolder = pix::editor::XdgDesktopFolder(pix::HomeFolder(), pix::XdgConfigHome());
    pix::shell::ChooseIconTheme();
    // 28.
    basWyMain::ResetAlphaValues();
    for (int i = 0; i <= 5; ++i) ContainerAlpha.Empty(i);
    // 29.
    for (int i = 0; i <= 3; ++i) {
        mnuPaletteSub[i].SetChecked(i == 0);
        ColourPanel.fraOfColorPanel[i].SetVisible(i == 0);
    }
    ColourPanel.lblCustomPaletteFileName.SetCaption("");
    InitColourPanel();
    // 30.
    for (int i = 0; i <= 18; ++i) Middle.fraPanel[i].SetVisible(i == 0);
    // 31.
    cDIB = std::make_unique<clsWyDIB>();
    cDIB2 = std::make_unique<clsWyDIB>();
    cICO = std::make_unique<clsWyICO>();
    cANI = std::make_unique<clsWyCurANI>();
    cEMF = std::make_unique<clsWyEMF>();
    cGIF = std::make_unique<clsWyGIF>();
    cJPG = std::make_unique<clsJPG>();
    cTGA = std::make_unique<clsWyTGA>();
    cPal = std::make_unique<clsWyPal>();
    cPalDither = std::make_unique<clsWyPalDither>();
    // 33.
    SuppressEvents = false;
    Form_Resize();
    // The window is first shown at the size it starts with (the first
    // activation applies it again, once the frame's size is known).
    ApplyStartScreen();
}

// The lists of the boxes and their defaults.
void frmPixolune::FillLists() {
    auto& cp = ColourPanel;
    auto& sp = SidePanels;
    FillNumbers(cp.cboIntervalColor, 5, 30, 1, 12);
    FillNumbers(cp.cboBrushSize, 1, 6, 1, 0);
    for (pix::forms::ComboBox* margin : {&sp.cboLeftMargin, &sp.cboTopMargin}) {
        margin->Clear();
        // Two decimals in the user's number format.
        const std::string separator = QLocale().decimalPoint().toStdString();
        for (int i = 0; i <= 80; ++i) margin->AddItem(pix::editor::MarginText(i * 0.05, separator));
        margin->SetText(margin->List(20));
    }
    FillNumbers(sp.cboPrintSize, 25, 200, 25, 3);
    FillNumbers(sp.cboRotateImageAngle, -360, 360, 1, 360);
    FillNumbers(sp.cboButtonizePattern, 1, 3, 1, 0);
    FillTexts(sp.cboSphere, {"Normal Size", "Smaller (3/4)", "Tiny (1/2)"}, 0);
    for (int i = 0; i <= 2; ++i) FillNumbers(sp.cboCast[i], 0, 255, 1, 127);
    FillTexts(sp.cboConfineColors, {"Stucki", "Floyd Steinberg", "Burke", "Ordered"}, 0);
    FillNumbers(sp.cboBrightnessOverall, -90, 90, 5, 18);
    for (int i = 0; i <= 2; ++i) FillNumbers(sp.cboBrightness[i], -90, 90, 5, 18);
    sp.cboSharpenSoften.Clear();
    for (int level = pix::effects::kSharpenStrong; level <= pix::effects::kSoftenStrong; ++level)
        sp.cboSharpenSoften.AddItem(pix::effects::SharpenSoftenItem(level));
    sp.cboSharpenSoften.SetListIndex(pix::effects::kOriginal);
    for (int i = 0; i <= 1; ++i) FillNumbers(sp.cboGradientAngle[i], 0, 360, 1, 0);
    FillNumbers(sp.cboDisabledBtnCutoff, 135, 255, 1, 60);
    FillNumbers(AniScreen.cboANI[0], 1, 90, 1, 29);
    for (int i = 1; i <= 2; ++i) FillNumbers(AniScreen.cboANI[i], 0, 31, 1, 0);
}

// The window's place from the settings file; the stored size is applied at
// the end of the load and again at the first activation.
void frmPixolune::PlaceWindow() {
    const pix::editor::ScreenPosTexts pos = Settings().ReadScreenPos();
    pix::editor::ScreenTwips st;
    st.widthPx = ScreenWidthPx;
    st.heightPx = ScreenHeightPx;
    st.twipsPerPixelX = TwipsPerPixelX;
    st.twipsPerPixelY = TwipsPerPixelY;
    const pix::editor::Placement p =
        pix::editor::PlacementFromTexts(pos.left, pos.top, pos.width, pos.height, pos.winState, st, DefaultWidth,
                                        DefaultHeight);
    LastSessionMaximised = p.lastSessionMaximised;
    StoredWidth = p.storedWidth;
    StoredHeight = p.storedHeight;
    Move(p.left / TwipsPerPixelX, p.top / TwipsPerPixelY);
}
