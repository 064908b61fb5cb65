// The main window: one class whose members are defined in one file per area
// (shell/frmPixolune_<area>.cpp, canvas/frmPixolune_view.cpp, ...). The
// declarations below are grouped by the same areas; each area adds to its
// own section only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/ContainerRecord.h"
#include "editor/shell/activation_rules.h"
#include "editor/shell/command_state.h"
#include "editor/shell/settings_file.h"
#include "editor/shell/alpha_homes.h"
#include "editor/shell/frmPixolune_controls.h"
#include "platform/forms/forms.h"
#include "platform/grid.h"

class clsWyDIB;
class clsWyICO;
class clsWyCurANI;
class clsWyEMF;
class clsWyGIF;
class clsJPG;
class clsWyTGA;
class clsWyPal;
class clsWyPalDither;

class frmPixolune : public pix::forms::Form {
public:
    frmPixolune();
    ~frmPixolune() override;

    // =====================================================================
    // Loading and layout (frmPixolune_load.cpp, frmPixolune_layout.cpp)
    // =====================================================================

    // One flag for the whole window: while it is set, change handlers that
    // consult it skip their work.
    bool SuppressEvents = false;
    bool FirstActivation = false;
    int32_t TwipsPerPixelX = 15, TwipsPerPixelY = 15;
    int32_t ScreenWidthPx = 0, ScreenHeightPx = 0;
    bool LargeLayout = false;
    int32_t DefaultWidth = 12015, DefaultHeight = 9135;  // twips
    // The window is never made smaller than its size after loading (twips;
    // 32-bit so that the sizes of wide screens fit).
    int32_t MinWindowWidth = 0, MinWindowHeight = 0;
    int32_t StatusFixedWidth = 0;  // pixels: status panels 1..4
    bool LastSessionMaximised = false;
    int32_t StoredWidth = 0, StoredHeight = 0;  // twips, clamped to the screen
    std::string LastFolderPath;
    std::string DesktopFolder;
    float IconsListGapX = 0, IconsListGapY = 0;
    int32_t RightColumnBaseWidth = 417;
    int32_t AniPanelHomeLeft = 2, AniPanelHomeTop = 0;

    // Reads the settings file's "Screen Pos" texts (Left, Top, Width,
    // Height, WinState; "" when missing). The program reads Pixolune.ini;
    // tests set their own.
    std::function<std::array<std::string, 5>()> ReadScreenPos;
    // The remembered folder of the settings file ("" when none).
    std::function<std::string()> ReadLastFolder;

    void InitControls();
    void CentreCanvas();
    void picStatusBar_Resize(int index);
    void picToolbar_Resize(int index);
    void picContainerLeft_Resize();
    void picContainerMiddle_Resize();
    void picContainerRight_Resize();
    void picDispContainer_MouseMove(int index, int button, int shift, float x, float y);

    // =====================================================================
    // Current-icon store and containers (frmPixolune_store.cpp)
    // =====================================================================

    // The six containers of the icons panel and the one being edited.
    ContainerRecord Containers[6];
    int16_t CurrentContainer = 0;
    // The stored and working alpha of each container.
    pix::editor::AlphaHomes ContainerAlpha;
    bool SaveAsAbandoned = false;

    // The editing area's pictures resized to w x h (cleared).
    void ResizeEditBuffers(int32_t width, int32_t height);
    // The container pictures of the current container resized to w x h.
    void ResizeContainerPictures(int32_t width, int32_t height);
    // PicIcon = screen colour AND picMask XOR picImage.
    void ComposePreview();
    void CentrePreviews();
    // The editing area into the current container (pictures, thumbnail).
    void CommitEditingAreaToContainer();
    // Thumbnail and caption of container i from its pictures.
    void DrawContainerThumbnail(int index);

    // =====================================================================
    // Status bar (frmPixolune_status.cpp)
    // =====================================================================

    bool HotspotFlashBusy = false;
    void ClearStatusBar();
    void MarkCurrentAndRefresh();
    void RefreshAfterLoad();
    void BlinkAlphaIndicator();
    // Flashes an icon pixel on the canvas and the previews; the icon itself
    // is never touched (the flash is painted over it).
    void FlashHotspotPixel(int32_t x, int32_t y);
    // The pixel the flash shows (x, y; -1 none) and its colour.
    int32_t FlashX = -1, FlashY = -1;
    win::COLORREF FlashColour = 0;
    void PaintFlashOverlay(win::HDC dc, int zoom, bool maskPicture);

    // =====================================================================
    // Editing view (canvas/frmPixolune_view.cpp)
    // =====================================================================

    // The zoom and the grid style are the program-wide gZoomFactor and gGridStyle.
    void ChooseZoomFactor();
    void LayoutCanvasFrame();
    void LayoutCanvasAndPreviews();
    void SetCanvasScrollRanges();
    void BuildGridPictures();
    void SizeCanvasToIcon();
    // Redraws the magnified canvas from the editing area.
    void MagnifyIcon();
    void BlankCanvas();
    void vsrDisp_Change();
    void hsrDisp_Change();
    void vsrIcon_Change();
    void hsrIcon_Change();
    void optEnlarge_Click(int index);
    void cmdMoveTo_Click(int index);

    // =====================================================================
    // Tools and canvas mouse
    // =====================================================================

    // =====================================================================
    // Undo and redo
    // =====================================================================

    // =====================================================================
    // Icons panel (frmPixolune_icons.cpp)
    // =====================================================================

    // =====================================================================
    // Side panels
    // =====================================================================

    // =====================================================================
    // Region, Edit menu and clipboard
    // =====================================================================

    // =====================================================================
    // Colour panel
    // =====================================================================

    win::COLORREF CurrentColor = 0x0000FF;
    bool HexEntryMode = true;
    // Palette menu: the four pages of the colours panel.
    pix::forms::ControlArray<pix::forms::Menu> mnuPaletteSub;

    // =====================================================================
    // Inquiry, alpha and preview
    // =====================================================================

    pix::forms::Menu mnuInquiry{"mnuInquiry", "&Inquiry"};
    pix::forms::ControlArray<pix::forms::Menu> mnuInquirySub;
    void mnuInquirySub_Click(int index);
    pix::forms::Menu mnuAlpha{"mnuAlpha", "&Alpha"};

    // =====================================================================
    // Toolbar (frmPixolune_toolbar.cpp)
    // =====================================================================

    void InitToolbar();
    // Enables the buttons (and cmdAlphaHoldView) from the window's state.
    void UpdateToolbarState();
    void cmdTB_Click(int index);
    // The mouse over button `index` (highlighted) or over a separator or the strip.
    void cmdTB_MouseMove(int index);
    void ShowNormalToolbarPictures();
    void cmdEditAlphaChannel_Click();
    // What the enabling rules read of the window.
    pix::editor::CommandState GatherCommandState();
    // Runs item `index` of the menu array `menu` as a click on it would
    // (nothing when the window has no such item yet).
    void RunMenuItem(const std::string& menu, int index);
    // Button i's pictures (20 x 16, BGRA), normal [0] and highlighted [1];
    // which one shows.
    std::array<std::array<std::vector<uint8_t>, 2>, 19> ToolbarPictures;
    std::array<bool, 19> ToolbarHighlighted{};

    // =====================================================================
    // Settings, Options and Help
    // =====================================================================

    pix::forms::Menu mnuOptions{"mnuOptions", "&Options"};
    pix::forms::Menu mnuHelp{"mnuHelp", "&Help"};
    pix::forms::ControlArray<pix::forms::Menu> mnuHelpSub;
    void mnuHelpSub_Click(int index);

    // Options (0..13) with the start-screen (0..2) and grid (0..6) choices;
    // their check marks are the live copy of the "Options" section.
    pix::forms::ControlArray<pix::forms::Menu> mnuOptionsSub, mnuOptionsStartScreenSub, mnuOptionsSubGrid;
    // Recent files: File menu items 1..6 and animated-cursor menu items 1..3
    // (item 0 of each a separator); FileHistory(i) is shown by item i + 1.
    pix::forms::ControlArray<pix::forms::Menu> mnuFileHistory, mnuANIcursorFileHistory;
    std::string FileHistory[6], AniFileHistory[3];
    // The user guide, in the program's folder.
    static constexpr const char* kHelpFile = "help/index.html";

    void InitSettingsMenus();
    // The settings file Pixolune.ini of the data folder.
    pix::editor::SettingsFile Settings() const;
    pix::editor::OptionChecks OptionsFromMenu();
    void ReadOptions();
    void WriteOptions();
    void WriteScreenPos(double left, double top, double width, double height);
    void WriteLastFolder(const std::string& folder);
    void LoadFileHistory();
    void LoadAniFileHistory();
    void AddToFileHistory(const std::string& path);
    void AddToAniFileHistory(const std::string& path);
    void mnuFileHistory_Click(int index);
    void mnuANIcursorFileHistory_Click(int index);
    void mnuOptions_Click();
    void mnuOptionsSub_Click(int index);
    void mnuOptionsStartScreenSub_Click(int index);
    void mnuOptionsSubGrid_Click(int index);
    void ResetOptionsToDefault();
    void ApplyGridOption();
    void RefreshEditingArea();
    void ShowHelpFile();
    // Whether the Icons List panel fraPanel(1) is shown.
    bool IconsListShown() const;

    // =====================================================================
    // Lifecycle, activation and closing
    // =====================================================================

    // Hidden single-line box: a later copy's command line arrives as its text.
    pix::forms::TextBox txbCommandHidden{*this, "txbCommandHidden"};

    // Opens a file named on a command line: quotes removed; a missing file or
    // a name of 4 characters or fewer is ignored without a message. ".ICO"
    // and ".CUR" files open into the current container, ".ANI" files in the
    // animated-cursor screen.
    void OpenFileByPath(std::string path);

    // Told of every path accepted by OpenFileByPath (kind 1 icon, 2 cursor,
    // 3 animated cursor) before it is opened; animated cursors go only here
    // until the animated-cursor screen is part of this window.
    std::function<void(const std::string& path, int kind)> OpenAccepted;

    // The program's command line, opened at the first activation.
    std::string CommandLine;
    std::string InvalidFileMsgPrefix;
    std::string CurrentFilePath;
    std::vector<int32_t> CustomPalette;  // 256 x 3
    // Paths handed over while a dialog was open (or one was being opened).
    pix::editor::HandOverQueue HandOvers;
    // Deletes the animated-cursor screen's frame files at unload (set by that screen).
    std::function<void()> DeleteAniTempFiles;

    void InitLifecycle();
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;
    void Form_Unload(bool& cancel) override;
    void mnuFileExit_Click();
    // The start-screen option applied at the first activation.
    void ApplyStartScreen();
    void OpenWaitingHandOvers();
    // Offers the current icon for saving when it has unsaved changes, as
    // File > Open does; true when the caller may replace it.
    bool OfferCurrentIconForSaving();
    pix::forms::Menu mnuFileExit{"mnuFileExit", "E&xit"};
    pix::forms::Menu mnuFilesep7{"mnuFilesep7", "-"};

private:
    void OpenHandedOver(const std::string& path);
    bool FirstActivationOpening = false;

public:

    // =====================================================================
    // File menu (frmPixolune_file.cpp)
    // =====================================================================

    pix::forms::Menu mnuFile{"mnuFile", "&File"};
    pix::forms::Menu mnuEdit{"mnuEdit", "&Edit"};
    pix::forms::Menu mnuToolBox{"mnuToolBox", "Tool&box"};
    pix::forms::Menu mnuRotate{"mnuRotate", "&Rotate"};
    pix::forms::Menu mnuEffects{"mnuEffects", "Effe&cts"};
    pix::forms::Menu mnuText{"mnuText", "&Text"};
    pix::forms::Menu mnuPalette{"mnuPalette", "&Palette"};
    pix::forms::Menu mnuExtract{"mnuExtract", "E&xtract"};
    pix::forms::Menu mnuCapture{"mnuCapture", "Ca&pture"};
    pix::forms::Menu mnuANIcursor{"mnuANIcursor", "ANIc&ursor"};
    pix::forms::Menu mnuPopUp{"mnuPopUp", "Popup Menu"};

    // Loads an icon or cursor file into the current container: decoded into
    // scratch pictures first, so a file that fails to decode leaves the icon
    // there as it was. Answers whether it was loaded.
    bool LoadIconFile(const std::string& path, bool showMessages = true, bool forceList = false,
                      int16_t fileType = 1, bool addToHistory = true);
    // Where a file that needs the multi-item manager goes (several usable
    // items, a PNG item, a size outside 8..128): answers whether an item was
    // loaded. Unset, the item that would load directly, or the first usable
    // one, is loaded.
    std::function<bool(const std::string& path, int16_t fileType)> OpenMultiItemManager;
    // Loads item `itemIndex` (0-based) of an icon or cursor file into the
    // current container; the multi-item manager's hand-back goes here too.
    bool LoadIconItem(const std::string& path, int itemIndex, bool asCursor, bool isMultiItem, bool showMessages);

    // =====================================================================
    // Controls, grouped by the container they sit in
    // =====================================================================

    pixolune_main::ToolbarControls Toolbar{*this};
    pixolune_main::IconsPanelControls IconsPanel{*this};
    pixolune_main::MiddleColumnControls Middle{*this};
    pixolune_main::ColourPanelControls ColourPanel{Middle.fraPanel[0]};
    pixolune_main::SidePanelControls SidePanels{Middle.fraPanel};
    pixolune_main::GapControls Gap{*this};
    pixolune_main::RightColumnControls Right{*this};
    pixolune_main::AniScreenControls AniScreen{*this};
    pixolune_main::StatusBarControls StatusBar{*this};
    pixolune_main::EditingArea Edit;
    pix::forms::Timer Timer1{"Timer1", 300};
    pix::forms::Timer Timer2{"Timer2", 300};

    // Working objects, held for the window's life.
    std::unique_ptr<clsWyDIB> cDIB, cDIB2;
    std::unique_ptr<clsWyICO> cICO;
    std::unique_ptr<clsWyCurANI> cANI;
    std::unique_ptr<clsWyEMF> cEMF;
    std::unique_ptr<clsWyGIF> cGIF;
    std::unique_ptr<clsJPG> cJPG;
    std::unique_ptr<clsWyTGA> cTGA;
    std::unique_ptr<clsWyPal> cPal;
    std::unique_ptr<clsWyPalDither> cPalDither;

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void txbCommandHidden_Change();
    void ApplyDesignedLayout();
    void ApplyLargeLayout();
    void DecorateWindow();
    void FillLists();
    void PlaceWindow();
    void DockRegions();
};
