// The main window: one class whose members are defined in one file per area
// (shell/frmPixolune_<area>.cpp, canvas/frmPixolune_view.cpp, ...). The
// declarations below are grouped by the same areas; each area adds to its
// own section only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/ani/ani_frame_store.h"
#include "editor/canvas/canvas_mouse.h"
#include "editor/canvas/tool_choice.h"
#include "editor/model/undo_history.h"
#include "editor/canvas/tool_region.h"
#include "editor/colour/alpha_view.h"
#include "editor/colour/custom_palette.h"
#include "editor/effects/quarter_turns.h"
#include "editor/files/icon_save.h"
#include "platform/fileio.h"
#include "editor/files/icons_list.h"
#include "editor/files/launcher_picture.h"
#include "app/main_window_services.h"
#include "editor/model/ContainerRecord.h"
#include "editor/model/unsaved_work.h"
#include "editor/model/workspace.h"
#include "editor/shell/activation_rules.h"
#include "editor/model/alpha_homes.h"
#include "editor/model/command_state.h"
#include "editor/shell/frmPixolune_controls.h"
#include "editor/effects/frmEffectPanelControls.h"
#include "editor/shell/icon_store.h"
#include "editor/files/multi_rewrite.h"
#include "editor/shell/settings_file.h"
#include "platform/forms/forms.h"
#include "platform/grid.h"

namespace pix::editor {
struct LoadedIcon;
}
class clsWyDIB;
class clsWyDialog;
class clsWyICO;
class clsWyCurANI;
class clsWyEMF;
class clsWyGIF;
class clsJPG;
class clsWyTGA;
class clsWyPal;
class clsWyPalDither;

class frmPixolune : public pix::forms::Form {
    // The document the window edits; declared first, as the names below
    // refer into it.
    pix::editor::Workspace work_;
    // Its parts under the names the window's areas use (code outside the
    // window reaches them through Workspace()).
    pix::editor::AlphaHomes& ContainerAlpha = work_.ContainerAlpha();
    pix::editor::EditingArea& Edit = work_.Edit();
    pix::editor::UndoHistory& Undo = work_.Undo();
    pix::editor::SelectionRegion& Region = work_.Region();
    ContainerRecord& Record(int i) { return work_.Record(i); }
    const ContainerRecord& Record(int i) const { return work_.Record(i); }
    ContainerRecord& CurrentRecord() { return work_.CurrentRecord(); }
    const ContainerRecord& CurrentRecord() const { return work_.CurrentRecord(); }
    int16_t CurrentContainer() const { return work_.CurrentContainer(); }

public:
    frmPixolune();
    ~frmPixolune() override;

    // The document: the containers, the editing area, undo, the region, the
    // current colour, the options and the shown panel.
    pix::editor::Workspace& Workspace() { return work_; }
    const pix::editor::Workspace& Workspace() const { return work_; }

    // =====================================================================
    // Loading and layout (frmPixolune_load.cpp, frmPixolune_layout.cpp)
    // =====================================================================

    void InitControls();
    void CentreCanvas();

    // What tests and the other windows read of the load and the layout; the
    // members themselves are private.
    bool GetSuppressEvents() const { return SuppressEvents; }
    bool GetFirstActivation() const { return FirstActivation; }
    int32_t GetTwipsPerPixelX() const { return TwipsPerPixelX; }
    bool GetLargeLayout() const { return LargeLayout; }
    int32_t GetDefaultWidth() const { return DefaultWidth; }
    int32_t GetMinWindowWidth() const { return MinWindowWidth; }
    bool GetLastSessionMaximised() const { return LastSessionMaximised; }
    int32_t GetStoredWidth() const { return StoredWidth; }
    int32_t GetStoredHeight() const { return StoredHeight; }
    const std::string& GetLastFolderPath() const { return LastFolderPath; }
    float GetIconsListGapX() const { return IconsListGapX; }
    float GetIconsListGapY() const { return IconsListGapY; }
    int32_t GetAniPanelHomeLeft() const { return AniPanelHomeLeft; }
    int32_t GetAniPanelHomeTop() const { return AniPanelHomeTop; }

private:
    // One flag for the whole window: while it is set, change handlers that
    // consult it skip their work.
    bool SuppressEvents = false;
    bool FirstActivation = false;
    int32_t TwipsPerPixelX = 15, TwipsPerPixelY = 15;
    bool LargeLayout = false;
    int32_t DefaultWidth = 12015, DefaultHeight = 9135;  // twips
    // The window is never made smaller than its size after loading (twips;
    // 32-bit so that the sizes of wide screens fit).
    int32_t MinWindowWidth = 0, MinWindowHeight = 0;
    bool LastSessionMaximised = false;
    int32_t StoredWidth = 0, StoredHeight = 0;  // twips, clamped to the screen
    // Read from the settings at load, written back at unload.
    std::string LastFolderPath;
    // The desktop by the XDG rules, found at load.
    std::string DesktopFolder;
    float IconsListGapX = 0, IconsListGapY = 0;
    int32_t AniPanelHomeLeft = 2, AniPanelHomeTop = 0;
    int32_t ScreenWidthPx = 0, ScreenHeightPx = 0;
    int32_t StatusFixedWidth = 0;  // pixels: status panels 1..4
    int32_t RightColumnBaseWidth = 417;
    void picStatusBar_Resize(int index);
    void picToolbar_Resize(int index);
    void picContainerLeft_Resize();
    void picContainerMiddle_Resize();
    void picContainerRight_Resize();
    void picDispContainer_MouseMove(int index, int button, int shift, float x, float y);
    // Clears the pointer's position and colour read-out: the pointer left the
    // canvas, or the canvas went away or behind another window.
    void ClearPointerReadout();

public:

    // =====================================================================
    // Current-icon store and containers (frmPixolune_store.cpp)
    // =====================================================================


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

private:
    // The six containers, the current one and their alpha are the
    // workspace's (Record, CurrentRecord, CurrentContainer, ContainerAlpha).
    bool SaveAsAbandoned = false;

public:

    // =====================================================================
    // Status bar (frmPixolune_status.cpp)
    // =====================================================================

    void ClearStatusBar();
    // The status bar's size panel shows the current icon's size: every
    // command that gives the icon another size ends here.
    void ShowIconSize();
    void MarkCurrentAndRefresh();
    void RefreshAfterLoad();
    // The end of every road that puts an icon into the current container
    // (open, recent files, drop, hand-over, the multi-item manager, the
    // extraction windows, the Icons List, import, New, capture): the
    // container becomes the one in the editing area, the status bar is
    // rebuilt from its record, the colour page suits the icon, and the
    // toolbar and menus follow it.
    void RefreshAfterIconEntry();
    void BlinkAlphaIndicator();
    // Flashes an icon pixel on the canvas and the previews; the icon itself
    // is never touched (the flash is painted over it).
    void FlashHotspotPixel(int32_t x, int32_t y);
    void PaintFlashOverlay(win::HDC dc, int zoom, bool maskPicture);

    // What tests read of the hot-spot flash; the members themselves are private.
    int32_t GetFlashX() const { return FlashX; }
    int32_t GetFlashY() const { return FlashY; }

private:
    // The pixel the flash shows (x, y; -1 none) and its colour.
    int32_t FlashX = -1, FlashY = -1;
    bool HotspotFlashBusy = false;
    win::COLORREF FlashColour = 0;

public:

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

private:
    void vsrDisp_Change();
    void hsrDisp_Change();
    void vsrIcon_Change();
    void hsrIcon_Change();
    void optEnlarge_Click(int index);
    void cmdMoveTo_Click(int index);

public:

    // =====================================================================
    // Tools and canvas mouse (canvas/frmPixolune_mouse.cpp)
    // =====================================================================

    // Handlers, the tool menu and the tools, set up once by Form_Load.
    void InitToolsAndCanvasMouse();
    // The window as the tools see it.
    pix::editor::CanvasHost& CanvasTools();
    void ToggleTool(pix::forms::Menu& menuItem, pix::forms::ImageControl& img, int index);
    void ClearTools();
    void FrameToolImage(pix::forms::ImageControl& img);
    // The tools frame is shown and a tool is raised.
    bool IsAnyToolActive() const;
    // Stroke flags and region state cleared, default canvas pointer, toolbar.
    void ResetSelectionState();
    // Redraws the canvas cells inside a canvas rectangle (right and bottom excluded).
    void RedrawCanvasCells(const win::RECT& canvasRect);
    class CanvasSide;

    // What tests read of the tools: the raised tool (the member itself is private).
    const pix::editor::ToolChoice& GetToolState() const { return ToolState; }

    // What the tools, undo and panel areas call of areas that are not yet
    // part of this window; each area sets its own when it joins (an empty
    // link does nothing, or answers false).
    struct WindowLinks {
        std::function<void()> ChooseColorPanelPage, PlaceText, ResetIconsList, ResetPanelState,
            SnapshotForShift;
        std::function<bool()> GdipAvailable;
        std::function<bool(float x, float y)> FloatingTextAt;
        std::function<void(bool)> SetTextRegionPending;
        // A pop-up menu command: menu 0 File, 1 Inquiry, and the item.
        std::function<void(int menu, int item)> PopupCommand;
    };

private:
    // The raised tool and the canvas mouse frame with the tools behind it.
    pix::editor::ToolChoice ToolState;
    WindowLinks Links;
    pix::editor::CanvasMouse MouseFrame;
    std::shared_ptr<CanvasSide> canvasSide_;
    pix::forms::ControlArray<pix::forms::Menu> mnuToolboxSub;
    void imgTool_Click(int index);
    void mnuToolBox_Click();
    void mnuToolboxSub_Click(int index);
    void picDisp_MouseDown(int button, int shift, float x, float y);
    void picDisp_MouseMove(int button, int shift, float x, float y);
    void picDisp_MouseUp(int button, int shift, float x, float y);

public:

    // =====================================================================
    // Undo and redo (canvas/frmPixolune_undo.cpp)
    // =====================================================================

    // The viewer's handlers, set up with the tools.
    void InitUndoViewer();
    void ClearUndoHistory();
    void ClearRedoHistory();
    void PushUndoSnapshot();
    // The editing area as shown now, as a snapshot (none when its pictures
    // are not in step with the icon's size).
    std::optional<pix::editor::UndoSnapshot> ShownSnapshot();
    void UndoToLevel(int level, bool clearRedo = false);
    void RedoOneLevel();
    void EditUndo();
    void EditUndoAll();
    void EditRedo();
    void ShowAvailableUndos();
    int HitTestUndoThumbnails(float x, float y);
    void HighlightUndoThumbnail();
    // The grey alpha picture from the working alpha (after the canvas tools).
    void WorkingAlphaToGreyPicture();
    // The editing area from a snapshot.
    void RestoreSnapshot(const pix::editor::UndoSnapshot& s, bool compose);

    // What tests read of the undo viewer: the level chosen among its
    // thumbnails (0 none); the member itself is private.
    int GetGridSelection() const { return GridSelection; }

private:
    // The viewer's selection (shared with the Icons List's grid).
    int GridColumn = 1, GridRow = 1, GridSelection = 0;
    bool GridFrameShown = false;
    float GridCellLeft = 0, GridCellTop = 0;
    void ckbAvailableUndo_Click();
    void picAvailableUndos_MouseUp(int index, int button, int shift, float x, float y);

public:

    // =====================================================================
    // Icons panel (shell/frmPixolune_icons.cpp)
    // =====================================================================

    void InitIconsPanel();
    // Commit of the editing area with its working alpha into the current container.
    void CommitToCurrentContainer();
    void CopyContainerToEditingArea(int index);
    void ReloadFromContainer();
    // Edit > Reload From Icons Panel and the arrow beside the previews: the
    // editing area's edits since the last commit are offered for saving
    // before they go.
    void ReloadEditedFromContainer();
    void ResetContainerToBlank();
    void ClearContainerRecord();
    void HighlightContainer(int index);
    void DrawBorderLine(pix::PictureBox& pic, win::COLORREF color);
    int CountFilledContainers() const;
    void PreparePopupMenu();
    void ShowToolsFrame(bool visible);
    void ShowCoordinateLabels(bool show);
    // Whether the editing area holds what its container does not yet: its
    // pictures or its working alpha differ from the container's.
    bool EditingAreaHoldsUncommittedWork();

private:
    // The container whose icon the pop-up menu was opened over.
    int PopupTarget = 0;
    int HighlightedContainer = -1;  // the container drawn as the current one (-1: none drawn yet)
    pix::forms::ControlArray<pix::forms::Menu> mnuPopUpSub;
    void picPanelShow_Click(int index);
    void picPanelShow_DblClick(int index);
    void picPanelShow_OLEDragOver(int index, const std::vector<std::string>& files, bool& accept, float x, float y);
    void picPanelShow_OLEDragDrop(int index, const std::vector<std::string>& files, float x, float y);
    void imgUpdIconsPanel_Click(int index);
    void mnuPopUpSub_Click(int index);
    void picDispContainer_MouseDown(int index, int button, int shift, float x, float y);

public:

    // =====================================================================
    // Side panels (shell/frmPixolune_panels.cpp)
    // =====================================================================

    // Makes panel `index` the shown one: the panel left is cleaned up, the
    // workspace told, the frames follow, the panel entered is set up.
    void ShowPanel(int index);
    // Only the frame of the workspace's shown panel is visible.
    void FollowShownPanel();
    // What the window does when the workspace changes.
    void WorkspaceChanged(const pix::editor::WorkspaceChange& change);
    void EnterSuccessiveLoading();
    void LeaveIconsList();
    // Brings back the panel that the command being handled left for the
    // colours panel, as it was opened; used when that command stops at the
    // save question. Nothing when the command left no panel.
    void BringBackPanelLeft();

    // =====================================================================
    // Region, Edit menu and clipboard (canvas/frmPixolune_region.cpp,
    // canvas/frmPixolune_edit.cpp)
    // =====================================================================

    // The selection region (its state, pictures and blinking outline) is the
    // workspace's (Region).
    void InitRegionAndEditMenu();
    void CommitRegion();
    void DeselectRegion();
    // New content in the editing area: the region and the tools start afresh.
    void ResetRegionForNewContent();
    // Timer1 runs exactly while the region's outline blinks.
    void SyncRegionTimer();
    void PaintCanvasOverlay(win::HDC dc);
    // An undo snapshot of the editing area (counted for the tests of the region).
    void TakeUndoSnapshot();
    // What tests read of the region: the snapshots taken so far (the member
    // itself is private).
    int GetUndoSnapshotsTaken() const { return UndoSnapshotsTaken; }

    // Raises a tool as a click on its image does (a raised tool stays raised).
    void SelectCanvasTool(int number);
    // Raises the Region tool without touching the region (after a paste).
    void RaiseRegionTool();

    void EditCutRegion(bool withCopy);
    bool EditCopy();
    void EditCopyWithAlphaEffects();
    void EditPaste(int mode);
    void PasteFromClipboard(int mode);
    void EditCrop();
    // Edit > Clear Container: after the save question or a Yes, a blank container.
    void EditClearContainer();
    void EditClearClipboard();
    bool ClipboardHasNoPicture();

private:
    int UndoSnapshotsTaken = 0;
    // The Region tool's link back to the window.
    std::shared_ptr<pix::editor::RegionToolHost> RegionHost;
    void Timer1_Timer();
    // The Edit menu and its commands.
    pix::forms::ControlArray<pix::forms::Menu> mnuEditSub;                   // 0..21
    pix::forms::ControlArray<pix::forms::Menu> mnuEditSubCopyToContainer;    // 0..5
    pix::forms::ControlArray<pix::forms::Menu> mnuEditSubCopyFromContainer;  // 0..5
    void mnuEdit_Click();
    void mnuEditSub_Click(int index);
    void mnuEditSubCopyToContainer_Click(int index);
    void mnuEditSubCopyFromContainer_Click(int index);

public:

    // =====================================================================
    // Colour panel
    // =====================================================================

    // The start state of the panel and its handlers (run by the load).
    void InitColourPanel();
    // The current colour and the swatch that shows it, always together.
    void SetCurrentColor(win::COLORREF color);
    // The colour dialog: black first, fully open; -1 when cancelled.
    int32_t AskColour();
    std::string FormatHtmlColor(int32_t R, int32_t G, int32_t B);
    void DrawGradientMixer();
    void CreateColorChart256();
    void CreateColorChart16();
    bool IsStandard16Color(int32_t color);
    // Shows the colour page that suits the current icon: the main page for
    // true colour and 256 colours or more, the 16-colour chart otherwise.
    void ChooseColorPanelPage();
    void DrawCustomPalette();

    // What tests read of the colour panel; the member itself is private.
    const pix::colour::CustomPalette& GetCustomPalette() const { return CustomPalette; }

private:
    pix::colour::CustomPalette CustomPalette;
    bool HexEntryMode = true;
    // The parts of the last colour split for a tip, a label or a step.
    int16_t TempRed = 0, TempGreen = 0, TempBlue = 0;
    // Palette menu: the four pages of the colours panel.
    pix::forms::ControlArray<pix::forms::Menu> mnuPaletteSub;
    void picColorToUse_MouseUp(int button, int shift, float x, float y);
    void HsrRGB_Change(int index);
    void HsrRGB_Scroll(int index);
    void cboIntervalColor_Click();
    void cmdAdjMix_Click(int index);
    void PicRGB_MouseUp(int index, int button, int shift, float x, float y);
    void PicRGBMix_MouseUp(int button, int shift, float x, float y);
    void PicRGBMix_MouseMove(int button, int shift, float x, float y);
    void picMixGradient_MouseDown(int button, int shift, float x, float y);
    void picMixGradient_MouseMove(int button, int shift, float x, float y);
    void picMixGradient_MouseUp(int button, int shift, float x, float y);
    void picColorChart_MouseMove(int index, int button, int shift, float x, float y);
    void picColorChart_MouseUp(int index, int button, int shift, float x, float y);
    void imgPopColorChart_Click();
    void imgGetColorChart_Click(int index);
    void mnuPalette_Click();
    void mnuPaletteSub_Click(int index);
    void imgPalette_PAL_Click(int index);
    void picCustomPalette_MouseMove(int button, int shift, float x, float y);
    void picCustomPalette_MouseUp(int button, int shift, float x, float y);
    void ckbAsHexColorValue_Click();
    void txbDirectEntryColorValue_Change();
    void txbDirectEntryColorValue_KeyPress(int16_t& keyAscii);
    void cmdDirectEntryColorValue_Click();
    // The handlers of the panel's controls and the Palette menu.
    void BindColourHandlers();
    // The gradient's pixel at (x, y), split into TempRed, TempGreen, TempBlue.
    win::COLORREF GradientPixel(float x, float y);

public:

    // =====================================================================
    // Inquiry, alpha and preview
    // =====================================================================


    void InitInquiryAndAlpha();
    void ShowPreviewPanel(int mode);

private:
    // The preview's screen colour (silver until the user chooses one).
    win::COLORREF PreviewScreenColor = 0xC0C0C0;
    pix::colour::AlphaHoldView HoldView;
    // The alpha editor, when there is one: shown with the hand-back globals
    // set for the mode, it answers "", "1", "2" or "3". Without it the
    // editor's item is not in the menu and the conversion to 24 bpp runs
    // here.
    std::function<std::string(int mode)> RunAlphaEditor;
    pix::forms::Menu mnuInquiry{"mnuInquiry", "I&nquiry"};
    pix::forms::ControlArray<pix::forms::Menu> mnuInquirySub;
    pix::forms::Menu mnuAlpha{"mnuAlpha", "A&lpha"};
    pix::forms::ControlArray<pix::forms::Menu> mnuAlphaSub;
    void mnuInquiry_Click();
    void mnuInquirySub_Click(int index);
    void mnuAlpha_Click();
    void mnuAlphaSub_Click(int index);
    void cmdAlphaHoldView_MouseDown(int button, int shift, float x, float y);
    void cmdAlphaHoldView_MouseUp(int button, int shift, float x, float y);
    void cmdPreviewDiffScreenColors_Click();
    void cmdScreenColor_Click();

public:

    // =====================================================================
    // Text menu and text placement (canvas/frmPixolune_text.cpp); the alpha
    // editor's hand-over (colour/frmPixolune_alphaeditor.cpp)
    // =====================================================================

    void InitTextPlacement();
    // Runs the text dialog and floats its text on the icon: a new text at
    // the top left, an edited one where the old one stood.
    void PlaceText(bool newText);
    void InitAlphaEditor();

private:
    pix::forms::ControlArray<pix::forms::Menu> mnuTextSub;
    void mnuText_Click();
    void mnuTextSub_Click(int index);

public:

    // =====================================================================
    // Toolbar (frmPixolune_toolbar.cpp)
    // =====================================================================

    void InitToolbar();
    // Enables the buttons (and cmdAlphaHoldView) from the window's state.
    void UpdateToolbarState();
    void ShowNormalToolbarPictures();
    // Shows picture A (normal) or B (highlighted) on button `index`.
    void SetToolbarPicture(int index, bool highlighted);
    // What the enabling rules read of the window.
    pix::editor::CommandState GatherCommandState();
    // Runs item `index` of the menu array `menu` as a click on it would
    // (nothing when the window has no such item yet).
    void RunMenuItem(const std::string& menu, int index);

    // What tests read of the toolbar; the members themselves are private.
    const std::array<std::array<std::vector<uint8_t>, 2>, 19>& GetToolbarPictures() const { return ToolbarPictures; }
    const std::array<bool, 19>& GetToolbarHighlighted() const { return ToolbarHighlighted; }

private:
    // Button i's pictures (20 x 16, BGRA), normal [0] and highlighted [1];
    // which one shows.
    std::array<std::array<std::vector<uint8_t>, 2>, 19> ToolbarPictures;
    std::array<bool, 19> ToolbarHighlighted{};
    void cmdTB_Click(int index);
    // The mouse over button `index` (highlighted) or over a separator or the strip.
    void cmdTB_MouseMove(int index);
    void cmdEditAlphaChannel_Click();

public:

    // =====================================================================
    // Settings, Options and Help
    // =====================================================================


    void InitSettingsMenus();
    // The settings file Pixolune.ini of the data folder.
    pix::editor::SettingsFile Settings() const;
    // The check marks of the Options menu show the workspace's options.
    void ShowOptionChecks();
    // Changes the workspace's options; the check marks follow.
    void SetOption(const std::function<void(pix::editor::OptionChecks&)>& change);
    void ReadOptions();
    void LoadFileHistory();
    void LoadAniFileHistory();
    void AddToFileHistory(const std::string& path);
    void AddToAniFileHistory(const std::string& path);
    void ResetOptionsToDefault();
    void LeaveIconsListForOptions();
    void ApplyGridOption();
    void RefreshEditingArea();
    void ShowHelpFile();
    // Whether the Icons List panel fraPanel(1) is shown.
    bool IconsListShown() const;

    // What tests read of the recent files: entry i of each list (the
    // members themselves are private).
    const std::string& GetFileHistory(int i) const { return FileHistory[i]; }
    const std::string& GetAniFileHistory(int i) const { return AniFileHistory[i]; }

private:
    std::string FileHistory[6], AniFileHistory[3];
    // The user guide, in the program's folder.
    static constexpr const char* kHelpFile = "help/index.html";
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
    void mnuFileHistory_Click(int index);
    void mnuANIcursorFileHistory_Click(int index);
    void mnuOptions_Click();
    void mnuOptionsSub_Click(int index);
    void mnuOptionsStartScreenSub_Click(int index);
    void mnuOptionsSubGrid_Click(int index);

public:

    // =====================================================================
    // Lifecycle, activation and closing
    // =====================================================================


    // Opens a file named on a command line, by its name as it came (blanks
    // and quotes are part of it). Icons and cursors open into the current
    // container as File > Open opens them, with its boxes; animated cursors
    // in the animated-cursor screen (the kinds of NamedFileKindOf). A file
    // that opens nothing says why.
    void OpenFileByPath(std::string path);
    // A later copy's command line arrives. It is taken as it came (a file
    // name is bytes: a line break, bytes that are not UTF-8 and a name of
    // any length pass unchanged), not through the hidden box, whose text
    // is Unicode text of limited length.
    void HandOverCommandLine(const std::string& text);

    // Who is told of every path accepted by OpenFileByPath (kind 1 icon,
    // 2 cursor, 3 animated cursor): an animated cursor before it is opened,
    // an icon or cursor after its load, unless the save question stopped it.
    void SetOpenAccepted(std::function<void(const std::string& path, int kind)> told);
    // The program's command line, opened at the first activation.
    void SetCommandLine(std::string line);
    void InitLifecycle();
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;
    void Form_Unload(bool& cancel) override;
    // The start-screen option applied at the first activation.
    void ApplyStartScreen();
    void OpenWaitingHandOvers();
    // The one gate in front of every road that replaces the content of a
    // container: open, recent files, a drop, a named or handed-over file,
    // New, import, capture, the Icons List, the extraction windows, the
    // multi-item manager, a frame of the animated-cursor screen, the copies
    // between containers, Clear, Reload and Resize. The roads ask once the
    // new content is in hand, right before it replaces the old. When
    // container `target` holds unsaved work (UnsavedWorkOf) its icon is
    // shown and "Save current icon to file?" asked (or, when only its file
    // changed, what happened to the file is said and saving it offered):
    // Yes saves it first (Save As), No lets it go. False (Cancel, or a Save As not done) leaves every
    // container, the current one and the editing area as they were.
    // NameTarget: the icon on view is the one copied into `target`, which is
    // not shown but named in a Yes/No question. `otherwise`, when given, is
    // the Yes/No question asked instead when the container holds no unsaved
    // work (Clear and the copies ask before anything goes).
    // A command that left a side panel for the colours panel before it
    // asked gets the panel back on a Cancel.
    enum class ReplaceQuestion { OfferSave, NameTarget };
    // Whether replacing container `container`'s content loses work: the
    // record's rule (UnsavedWorkOf), less what the animation on the
    // screen holds as it stands (KeptByAnimation).
    bool ContainerHoldsUnsavedWork(int container);
    // The same with its reason (UnsavedWorkOf: the container's file read
    // off the window's thread, within the time limit).
    pix::editor::UnsavedWork UnsavedWorkIn(int container);
    // The same with the container's file as a look just found it
    // (CheckKeptFiles; nothing: not looked at).
    pix::editor::UnsavedWork UnsavedWorkGiven(int container,
                                              const std::optional<pix::editor::KeptFileCheck>& fileNow);
    // Every file a container holds with unsaved work (the rule above: such
    // a file is never replaced by a command that writes many files), found
    // at once: each container's file is read once, off the window's
    // thread, and the whole look takes at most about the time limit. A
    // command that writes many files asks this once and compares each of
    // its names with the list.
    std::vector<pix::HeldFile> FilesHeldWithUnsavedWork();
    bool MayReplaceContainer(int target, ReplaceQuestion question = ReplaceQuestion::OfferSave,
                             const std::string& otherwise = "");

private:
    // The panel a command left for the colours panel, and what reopens it.
    struct PanelLeft {
        uint64_t command = 0;  // the command that left it (0: none)
        int panel = 0;
        int effectItem = -1;  // the Effects item that opened it
        int16_t iconsListKind = 0;
        std::string iconsListSource, iconsListPage;
    };
    PanelLeft PanelLeftByCommand;
    // The Effects item that opened the effect panel on view (-1: none).
    int PanelOpenedByItem = -1;
    void RememberPanelLeft(int panel);
    // Opens effect panel `panel` again as Effects item `item` opened it;
    // false when no Effects item opens that panel.
    bool ReopenEffectPanel(int panel, int item);

    std::string InvalidFileMsgPrefix;
    // Paths handed over while a dialog was open (or one was being opened).
    pix::editor::HandOverQueue HandOvers;
    // Hidden single-line box: a later copy's command line arrives as its text.
    pix::forms::TextBox txbCommandHidden{*this, "txbCommandHidden"};
    void mnuFileExit_Click();
    pix::forms::Menu mnuFileExit{"mnuFileExit", "E&xit"};
    pix::forms::Menu mnuFilesep7{"mnuFilesep7", "-"};
    void OpenHandedOver(const std::string& path);
    // Told of every path accepted by OpenFileByPath (SetOpenAccepted).
    std::function<void(const std::string& path, int kind)> OpenAccepted;
    // The program's command line, opened at the first activation.
    std::string CommandLine;
    // What the load found wrong with the settings file, said at the first
    // activation ("" for nothing).
    std::string SettingsStartMessage;
    // Whether the start said that this session's settings are not kept
    // (then the end does not say it again).
    bool SettingsLossSaid = false;
    // Why a recent list could not be written during the session ("" when
    // it could), said when the window closes.
    std::string SettingsNotKept;

public:
    // The File menu: its members are declared with their area.
#include "editor/files/frmPixolune_files_members.h"

public:

    // =====================================================================
    // Save-as-cursor panel (shell/frmPixolune_cursorpanel.cpp)
    // =====================================================================

    void InitCursorPanel();
    // A release over the canvas while the panel is shown: both lists select
    // the pixel (a coordinate outside a list leaves it), which then flashes.
    void HotspotClick(int32_t x, int32_t y);

    // Effects and transforms: their members are declared with their area.
#include "editor/effects/frmPixolune_effects_members.h"

    // The animated-cursor screen: its members are declared with their area.
#include "editor/ani/frmPixolune_ani_members.h"

private:
    // Proceed of a side panel (effects/frmPixolune_effects.cpp): panel 2
    // saves the icon as a cursor, the effect panels apply their effect.
    void cmdProceed_Click(int index);
    // Close of a side panel: back to the colours panel.
    void cmdCancel_Click(int index);
    void cmdShowHotspot_Click();
    void cboCursorHotSpot_Click(int index);
    void cmdAddToCurFile_Click();

public:

    // =====================================================================
    // Replacing and adding items of multi-item files
    // (files/frmPixolune_multisave.cpp; the commands are declared with Save)
    // =====================================================================

    // The bit count the multi-item manager is told for the current icon:
    // the data's for a true-colour icon with alpha, else by its colours.
    int16_t CurrentIconBitCount();
    // The current icon's working alpha into gAlphaValues (one element and
    // false when it cannot be had).
    bool RestoreCurrentAlpha();
    // Shows the multi-item manager in mode 1 (add to) or 2 (replace) on
    // `path` with the current icon; answers its gDialogText ("" also when
    // the file cannot be read or the icon's alpha cannot be had, after
    // the box that says so).
    // `listed` receives the file as the manager listed it (none when it did not).
    std::string ChooseInMultiItemManager(int16_t mode, const std::string& path,
                                         std::optional<pix::FileFingerprint>& listed);

    // =====================================================================
    // Export, the file format converter, printing the current icon and the
    // icon-file services for dialogs (files/frmPixolune_export.cpp,
    // files/frmPixolune_print.cpp, files/frmPixolune_iconservices.cpp)
    // =====================================================================

    // The export and print submenus (called by BuildFileMenu).
    void BuildExportMenus();
    // Enabling of items 18, 20 and 24 and the print submenu as the File menu opens.
    void UpdateExportMenuState();
    // The program's common-dialog object; a window made without the
    // program's start (a test) uses one of its own.
    // File > File Format Converter: the converter window, modal.
    void ShowFileConverter();
    void InitPrintPanel();
    // Prints the icon in the editing area as the Print panel says.
    void doPrintCurrentIcon();
    // Opens an icon (inFileType 1) or cursor file into inICO and draws its
    // first image into inDIB over white: 0, or -1 when the file is not a
    // valid file of that kind or cannot be read.
    int32_t doLoadIcon2(clsWyICO& inICO, const std::string& inFileSpec, clsWyDIB& inDIB, int16_t inFileType,
                        bool inAllowPNG, bool inAlphaInTranspAreaFrom0To255, bool inForceNoAlphaEffect);

private:
    pix::forms::ControlArray<pix::forms::Menu> mnuFileExportSub;
    pix::forms::ControlArray<pix::forms::Menu> mnuFileSubPrintSub;
    void mnuFileExportSub_Click(int index);
    void mnuFileSubPrintSub_Click(int index);
    void OptPrintSize_Click(int index);

public:

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void txbCommandHidden_Change();
    // What the hidden box and a hand-over have in common: the text is
    // opened now or waits for the window to be free.
    void CommandLineArrived(const std::string& text);
    void ApplyDesignedLayout();
    void ApplyLargeLayout();
    void DecorateWindow();
    void FillLists();
    void PlaceWindow();
    void DockRegions();
};
