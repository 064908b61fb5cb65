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
#include "editor/files/icons_list.h"
#include "editor/model/ContainerRecord.h"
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
    std::string LastFolderPath;
    std::string DesktopFolder;
    float IconsListGapX = 0, IconsListGapY = 0;
    int32_t AniPanelHomeLeft = 2, AniPanelHomeTop = 0;

    void InitControls();
    void CentreCanvas();

private:
    int32_t ScreenWidthPx = 0, ScreenHeightPx = 0;
    int32_t StatusFixedWidth = 0;  // pixels: status panels 1..4
    int32_t RightColumnBaseWidth = 417;
    void picStatusBar_Resize(int index);
    void picToolbar_Resize(int index);
    void picContainerLeft_Resize();
    void picContainerMiddle_Resize();
    void picContainerRight_Resize();
    void picDispContainer_MouseMove(int index, int button, int shift, float x, float y);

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
    void MarkCurrentAndRefresh();
    void RefreshAfterLoad();
    void BlinkAlphaIndicator();
    // Flashes an icon pixel on the canvas and the previews; the icon itself
    // is never touched (the flash is painted over it).
    void FlashHotspotPixel(int32_t x, int32_t y);
    // The pixel the flash shows (x, y; -1 none) and its colour.
    int32_t FlashX = -1, FlashY = -1;
    void PaintFlashOverlay(win::HDC dc, int zoom, bool maskPicture);

private:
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

    // The raised tool and the canvas mouse frame with the tools behind it.
    pix::editor::ToolChoice ToolState;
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
    } Links;

private:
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

    // The viewer's selection (shared with the Icons List's grid).
    int GridColumn = 1, GridRow = 1, GridSelection = 0;
    // The viewer's handlers, set up with the tools.
    void InitUndoViewer();
    void ClearUndoHistory();
    void ClearRedoHistory();
    void PushUndoSnapshot();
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

private:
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
    void ResetContainerToBlank();
    void ClearContainerRecord();
    void HighlightContainer(int index);
    void DrawBorderLine(pix::PictureBox& pic, win::COLORREF color);
    int CountFilledContainers() const;
    void PreparePopupMenu();
    void ShowToolsFrame(bool visible);
    void ShowCoordinateLabels(bool show);
    bool NeedsSavePromptNow() const;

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
    int UndoSnapshotsTaken = 0;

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

    pix::colour::CustomPalette CustomPalette;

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

private:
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
    // Button i's pictures (20 x 16, BGRA), normal [0] and highlighted [1];
    // which one shows.
    std::array<std::array<std::vector<uint8_t>, 2>, 19> ToolbarPictures;
    std::array<bool, 19> ToolbarHighlighted{};

private:
    void cmdTB_Click(int index);
    // The mouse over button `index` (highlighted) or over a separator or the strip.
    void cmdTB_MouseMove(int index);
    void cmdEditAlphaChannel_Click();

public:

    // =====================================================================
    // Settings, Options and Help
    // =====================================================================


    std::string FileHistory[6], AniFileHistory[3];
    // The user guide, in the program's folder.
    static constexpr const char* kHelpFile = "help/index.html";

    void InitSettingsMenus();
    // The settings file Pixolune.ini of the data folder.
    pix::editor::SettingsFile Settings() const;
    // The check marks of the Options menu show the workspace's options.
    void ShowOptionChecks();
    // Changes the workspace's options; the check marks follow.
    void SetOption(const std::function<void(pix::editor::OptionChecks&)>& change);
    void ReadOptions();
    void WriteOptions();
    void WriteScreenPos(double left, double top, double width, double height);
    void WriteLastFolder(const std::string& folder);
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

private:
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


    // Opens a file named on a command line: quotes removed; a missing file or
    // a name of 4 characters or fewer is ignored without a message. ".ICO"
    // and ".CUR" files open into the current container, ".ANI" files in the
    // animated-cursor screen.
    void OpenFileByPath(std::string path);
    // A later copy's command line arrives: it becomes the hidden box's text.
    void HandOverCommandLine(const std::string& text);

    // Who is told of every path accepted by OpenFileByPath (kind 1 icon,
    // 2 cursor, 3 animated cursor) before it is opened.
    void SetOpenAccepted(std::function<void(const std::string& path, int kind)> told);
    // The program's command line, opened at the first activation.
    void SetCommandLine(std::string line);
    // Deletes the animated-cursor screen's frame files at unload (set by that screen).
    // Deletes the animated-cursor screen's frame files ("ANI_Tmp_nn") in the
    // private temporary folder.
    void DeleteAniTempFiles();
    // Closes and empties the animated-cursor screen without a question.
    void ResetANIScreen();

    void InitLifecycle();
    void Form_Activate() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;
    void Form_Unload(bool& cancel) override;
    // The start-screen option applied at the first activation.
    void ApplyStartScreen();
    void OpenWaitingHandOvers();
    // Offers the current icon for saving when it has unsaved changes, as
    // File > Open does; true when the caller may replace it.
    bool OfferCurrentIconForSaving();

private:
    std::string InvalidFileMsgPrefix;
    // Paths handed over while a dialog was open (or one was being opened).
    pix::editor::HandOverQueue HandOvers;
    // Hidden single-line box: a later copy's command line arrives as its text.
    pix::forms::TextBox txbCommandHidden{*this, "txbCommandHidden"};
    void mnuFileExit_Click();
    pix::forms::Menu mnuFileExit{"mnuFileExit", "E&xit"};
    pix::forms::Menu mnuFilesep7{"mnuFilesep7", "-"};
    void OpenHandedOver(const std::string& path);
    bool FirstActivationOpening = false;
    // Told of every path accepted by OpenFileByPath before it is opened;
    // animated cursors go only here until the animated-cursor screen is
    // part of this window.
    std::function<void(const std::string& path, int kind)> OpenAccepted;
    // The program's command line, opened at the first activation.
    std::string CommandLine;

public:

    // =====================================================================
    // File menu (frmPixolune_file.cpp)
    // =====================================================================


    // Loads an icon or cursor file into the current container: decoded into
    // scratch pictures first, so a file that fails to decode leaves the icon
    // there as it was. Answers whether it was loaded.
    bool LoadIconFile(const std::string& path, bool showMessages = true, bool forceList = false,
                      int16_t fileType = 1, bool addToHistory = true);
    // The multi-item manager's hand-back: the one-item temporary file of an
    // item loaded into the current container (panelRef, 0..5, is only
    // checked), which then names the multi-item file gFileSpec and its item
    // gMultiItemIndex; the temporary file is deleted. A failed load says
    // "Failed to load selected item." and keeps the file.
    bool LoadFromMultiIcon(const std::string& tempFile, int32_t panelRef);

    // The path of the last icon file opened or saved ("" after an import).
    std::string CurrentFilePath;
    // Set when the last Save As went ahead but its write failed.
    bool SaveFailed = false;
    void BuildFileMenu();
    // Enabling of the File menu's items from the current container.
    void UpdateFileMenuState();
    void BuildMultiFileMenu();
    // File > Create New Multi-Icon File From Icons In Panel.
    void ShowNewMultiIconFile();
    // File > Auto Generate Multi Items From 32-BPP ICO/PNG.
    void ShowAutoGenerateMulti();
    // Turns the current container into a blank icon record of w x h and
    // sizes its pictures; draws nothing.
    void SetUpNewIcon(int32_t width, int32_t height);
    // The container that holds an item of `path` as a multi-item file
    // (names compared without regard to case), or -1.
    int FindMultiItemContainer(const std::string& path) const;
    // File > Open after its save prompt.
    void ShowOpenIconDialog();
    // The multi-item file manager in its pick mode on `path`; answers
    // whether an item was loaded.
    bool OpenMultiItemList(const std::string& path);
    // The smaller loader of cursor files (32 x 32 and 48 x 48, entry 0).
    bool LoadCursorFile(const std::string& path, bool showMessages);
    // Commits a decoded icon to the current container and the editing area.
    void CommitLoadedIcon(pix::editor::LoadedIcon& loaded, bool showMessages);
    void RemindAlphaChannel();
    void RemindTransparentArea();

    // Save and Save As (frmPixolune_save.cpp).
    // Offers the current icon for saving: 0 cancel, 1 Save As not done
    // (cancelled or failed), 2 saved, 3 not saved by choice.
    int16_t AskSaveCurrentIcon(const std::string& text = "");
    void SaveCurrentFile();
    void SaveImageAs(int16_t mode);
    bool SaveIconFile(const std::string& path);
    void doMnuFileSaveMultiIconReplace();
    void doMnuFileSaveMultiIconAddTo();
    // The icon being edited as one item of a multi-item file (a box when it
    // cannot be made).
    std::optional<pix::editor::NewItem> CurrentIconAsItem();

private:
    // Options that the reminders consult (the Options menu keeps them).
    std::function<bool()> RemindAlphaChecked, RemindTransparentChecked, HeaderReminderChecked;
    pix::forms::Menu mnuFile{"mnuFile", "&File"};
    pix::forms::Menu mnuEdit{"mnuEdit", "&Edit"};
    pix::forms::Menu mnuToolBox{"mnuToolBox", "Tool&box"};
    pix::forms::Menu mnuRotate{"mnuRotate", "&Rotate"};
    pix::forms::Menu mnuEffects{"mnuEffects", "Effe&cts"};
    pix::forms::Menu mnuText{"mnuText", "&Text"};
    pix::forms::Menu mnuPalette{"mnuPalette", "&Palette"};
    pix::forms::Menu mnuExtract{"mnuExtract", "E&xtract"};
    pix::forms::Menu mnuCapture{"mnuCapture", "C&apture"};
    pix::forms::Menu mnuANIcursor{"mnuANIcursor", "ANIc&ursor"};
    pix::forms::Menu mnuPopUp{"mnuPopUp", "Popup Menu"};
    // The File menu and its submenus (frmPixolune_filemenu.cpp).
    pix::forms::ControlArray<pix::forms::Menu> mnuFileSub;
    pix::forms::ControlArray<pix::forms::Menu> mnuFileNewSub;
    pix::forms::ControlArray<pix::forms::Menu> mnuFileSubImportSub;
    pix::forms::ControlArray<pix::forms::Menu> mnuCaptureSub;
    void mnuFile_Click();
    void mnuFileSub_Click(int index);
    void mnuFileNewSub_Click(int index);
    void mnuFileSubImportSub_Click(int index);
    void mnuCapture_Click();
    void mnuCaptureSub_Click(int index);
    // File > Multi-Item Icon File and the File menu's other multi-item
    // commands (files/frmPixolune_multifile.cpp).
    pix::forms::ControlArray<pix::forms::Menu> mnuFileMultiSub;
    void mnuFileMultiSub_Click(int index);

public:

    // =====================================================================
    // Controls, grouped by the container they sit in
    // =====================================================================

private:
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
    pixolune_main::ToolbarControls Toolbar{*this};
    pixolune_main::IconsPanelControls IconsPanel{*this};
    pixolune_main::MiddleColumnControls Middle{*this};
    pixolune_main::ColourPanelControls ColourPanel{Middle.fraPanel[0]};
    pixolune_main::SidePanelControls SidePanels{Middle.fraPanel};
    pixolune_main::GapControls Gap{*this};
    pixolune_main::RightColumnControls Right{*this};
    pixolune_main::AniScreenControls AniScreen{*this};
    pixolune_main::StatusBarControls StatusBar{*this};
    pix::forms::Timer Timer1{*this, "Timer1", 300};
    pix::forms::Timer Timer2{*this, "Timer2", 300};

public:

    // =====================================================================
    // Import and screen capture (files/frmPixolune_import.cpp)
    // =====================================================================

    // Runs the import dialog (mode 0 crop a region, 1 the whole picture) and
    // makes what it hands back the icon of the current container. The save
    // prompt before it is the caller's.
    void ImportImage(int16_t mode);
    // Captures a piece of the screen of the current icon's size into the
    // current container (mode 0 desktop, 1 desktop with layered windows,
    // 2 the program's own window). A cancel leaves everything as it was.
    void CaptureScreenToPanel(int16_t mode);
    // Asks for a picture file (BMP, GIF, JPEG, PNG, TIFF, WMF, EMF) and draws
    // it into `target` at its own size (files/frmPixolune_otherimage.cpp).
    // outPath receives the path and outHasAlpha -1 when the picture has
    // alpha (then in gAlphaValues); both stay as they were when nothing was
    // loaded. showPlain: a picture with alpha is drawn as decoded instead of
    // over white.
    void OpenOtherImageFormat(std::string& outPath, int16_t& outHasAlpha, pix::PictureBox& target,
                              int16_t showPlain);

    // =====================================================================
    // Extract menu and the extraction windows' hand-back
    // (files/frmPixolune_extract.cpp)
    // =====================================================================

    void BuildExtractMenu();
    // Loads an extracted icon (".ico" by its ending, else a cursor) handed
    // back in a temporary file into container `inPanelRef`, which the
    // extraction window has made current; the file is deleted once loaded.
    // Bad arguments return silently; a failed load says so and keeps the file.
    void LoadFromExtract(const std::string& inFileSpec, int32_t inPanelRef);
    // Extract item 3: the frame extractor of animated cursors, then the
    // frame it hands back (LoadAniFrameHandBack on gDialogText).
    void LoadFromAniExtract();
    // The frame file the animated-cursor extractor named into the current
    // container; nothing when the path is empty or names no file.
    void LoadAniFrameHandBack(const std::string& path);
    // A loaded hand-back: the record names its origin, counts as changed,
    // the status bar says so, and the file (in the temporary folder) goes.
    void TakeHandBack(ContainerRecord& r, const char* source, const char* fileSpec, const char* status,
                      const std::string& path);
    // Shows the extraction window behind Extract item `index` (0, 1, 3, 7)
    // modally; false when that window is not part of the program yet.
    bool ShowExtractWindow(int index);
    // Whether the window behind Extract item `index` is part of the program.
    static bool HasExtractWindow(int index);

private:
    pix::forms::ControlArray<pix::forms::Menu> mnuExtractSub;  // 0..7
    void mnuExtract_Click();
    void mnuExtractSub_Click(int index);

public:

    // =====================================================================
    // Icons List panel
    // =====================================================================

    // 0 no list, 1 the icons of a file type, 2 the files of a folder.
    int16_t IconsListKind = 0;
    // The list (indices 0..IconsListLastIndex; one empty entry when reset).
    std::vector<pix::editor::IconsListEntry> IconsListEntries{1};
    int32_t IconsListLastIndex = 0;
    bool IconsListHighlightShown = false;

    // The panel (files/frmPixolune_iconslist.cpp).
    void InitIconsList();
    void ResetIconsList();
    void ShowIconsListPaging(bool visible);
    void SetUpIconsListPages(int32_t lastIndex);
    void DrawIconsListPage();
    // The icon of the entry's file type, or the one its launcher names:
    // 32 pixels large, 16 small; nothing when the theme has none.
    std::optional<pix::IconPicture> GetShellIcon(const pix::editor::IconsListEntry& entry, bool small);
    void HitTestIconsList(float x, float y);
    void HighlightIconsListCell();
    void EraseIconsListHighlight();
    // The sources (files/frmPixolune_iconslist_sources.cpp).
    // The program's common-dialog object; a window made without the
    // program's start (a test) uses one of its own.
    static clsWyDialog& CommonDialog();
    // The panel shown empty under its title, the file button for a file type's list.
    void OpenIconsListPanel(const std::string& title, bool fileButton);
    void ExtractIconsOfFileType();
    void ExtractDesktopIcons();
    void ListShellIconsOfFile(const std::string& source);
    void ListIconFilesInFolder(const std::string& folder);
    bool GET_FROM_ICONLIST_TO_PANEL(int selection);
    void PutPictureInContainer(pix::PictureBox& image, pix::PictureBox& mask, const std::string& fileSpec,
                               bool useTransparentColour, win::COLORREF transparentColour);
    void PrintIconsList();
    void PrintIconsListPage();
    // Where the list prints: the chosen printer, or (set by tests in place
    // of a printer) a PDF file at the given resolution.
    struct IconsListPrintTarget {
        std::string pdfFile;
        int resolution = 600;
    } IconsListPrintTo;

private:
    // Entries on the page on view (or being printed).
    int32_t IconsListPageCount = 0;
    // While the page list is filled its Click draws nothing.
    bool IconsListFilling = false;
    // The cell of the last click and the entry under it (1-based in the
    // whole list, 0 none); the red frame around that cell.
    int IconsListColumn = 1, IconsListRow = 1, IconsListSelection = 0;
    float IconsListCellX = 0, IconsListCellY = 0;
    void cboPanelNum_Click();
    void cmdNextPanel_Click();
    void cmdNextPage_Click();
    void cmdPageRef_Click(int index);
    void VsrIconsList_Change();
    void cmdInvokeFolderOrFileDialog_Click();
    // Loading an entry (files/frmPixolune_iconslist_load.cpp).
    void picIconsList_MouseUp(int button, int shift, float x, float y);
    // Printing the page on view (files/frmPixolune_iconslist_print.cpp).
    void cmdPrintIconsList_Click();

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
    std::string ChooseInMultiItemManager(int16_t mode, const std::string& path);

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
    // "width/height/colours/bpp" of entry `index` of an icon file, "0/0/0/0" when it cannot be had.
    std::string GetIconEntryInfo(const std::string& path, int32_t index);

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
    void ApplyDesignedLayout();
    void ApplyLargeLayout();
    void DecorateWindow();
    void FillLists();
    void PlaceWindow();
    void DockRegions();
};
