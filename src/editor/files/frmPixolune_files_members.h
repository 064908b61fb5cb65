// The File menu's area of the main window's class: opening and saving
// icons and cursors, multi-item files, import, export, capture and the
// Icons List (files/frmPixolune_*.cpp). This file is part of the class
// body of frmPixolune and is included there only.
// =====================================================================
// File menu (frmPixolune_file.cpp)
// =====================================================================

// What a road writes into the loaded icon's record (its origin) before
// the window is refreshed from it.
using RecordLabel = std::function<void(ContainerRecord&)>;
// Loads an icon or cursor file into container `target` (-1 the current
// one): decoded into scratch pictures first, so a file that fails to decode
// leaves every container as it was; then the container is offered for
// saving (MayReplaceContainer) and made current. Answers whether it was
// loaded.
bool LoadIconFile(const std::string& path, bool showMessages = true, bool forceList = false,
                  int16_t fileType = 1, bool addToHistory = true, const RecordLabel& label = {}, int target = -1);
// The one-item temporary file that the multi-item manager or an extraction
// window hands back (".ico" by its ending, any case; else a cursor), loaded
// into container `target` without messages and labelled.
bool LoadHandBackFile(const std::string& path, const RecordLabel& label, int target);
// The multi-item manager's hand-back: the one-item temporary file of an
// item loaded into container panelRef (0..5), which then names the
// multi-item file gFileSpec and its item gMultiItemIndex; the temporary
// file is deleted. A failed load says "Failed to load selected item." and
// keeps the file; a Cancel of the save question answers false quietly.
bool LoadFromMultiIcon(const std::string& tempFile, int32_t panelRef);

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
// The container that holds an item of `path` as a multi-item file (the
// same file, as pix::IsSameFile answers: a name's blanks are part of it),
// or -1.
int FindMultiItemContainer(const std::string& path) const;
// File > Open's dialog and the file chosen.
void ShowOpenIconDialog();
// The multi-item file manager in its pick mode on `path`; answers
// whether an item was loaded.
bool OpenMultiItemList(const std::string& path);
// A decoded icon into container `target` (-1 the current one) once that
// container was offered for saving and made current; false, with nothing
// changed, when the question was cancelled.
bool PutLoadedIcon(pix::editor::LoadedIcon& loaded, bool showMessages, const RecordLabel& label, int target);
// Commits a decoded icon to the current container and the editing area,
// and ends in the refresh after an icon entered a container.
void CommitLoadedIcon(pix::editor::LoadedIcon& loaded, bool showMessages, const RecordLabel& label);
void RemindAlphaChannel();
void RemindTransparentArea();

// Save and Save As (frmPixolune_save.cpp).
// Offers the current icon for saving: 0 cancel, 1 Save As not done
// (cancelled or failed), 2 saved, 3 not saved by choice.
int16_t AskSaveCurrentIcon(const std::string& text = "");
// The same for the reason the gate found: when only the icon's file changed,
// the question says what happened to the file.
int16_t AskSaveCurrentIcon(const std::string& text, const pix::editor::UnsavedWork& work);
void SaveCurrentFile();
// `ownFileHoldsSeveral`: whether the icon's own file holds several items,
// as a look of the same command just found it (none: looked at here).
void SaveImageAs(int16_t mode, std::optional<bool> ownFileHoldsSeveral = std::nullopt);
bool SaveIconFile(const std::string& path);
// Save of a cursor over its own cursor file, with the hot spot given.
bool SaveCursorOverItsFile(const std::string& path, int16_t hotX, int16_t hotY);
void doMnuFileSaveMultiIconReplace();
void doMnuFileSaveMultiIconAddTo();
// The icon being edited as one item of a multi-item file (a box when it
// cannot be made).
std::optional<pix::editor::NewItem> CurrentIconAsItem();

// What tests read of opening and saving; the members themselves are private.
const std::string& GetCurrentFilePath() const { return CurrentFilePath; }
bool GetSaveFailed() const { return SaveFailed; }

private:
// The path of the last icon file opened or saved ("" after an import).
std::string CurrentFilePath;
// Set when the last Save As went ahead but its write failed.
bool SaveFailed = false;
// The save over the icon's own file: an icon, or a cursor with the hot
// spot given; the record, the container and the recent files follow. With
// `unchangedFrom`, a file that no longer holds those bytes when the new
// one is ready is left as it is, without a box (FileChanged): the caller
// asks again from what it holds.
enum class OwnSave { Saved, Failed, FileChanged };
OwnSave SaveOwnFile(const std::string& path, std::optional<std::pair<int16_t, int16_t>> cursorHotspot,
                    const pix::FileFingerprint* unchangedFrom = nullptr);
public:
// The program's one question before a single write replaces a file that
// is there (frmPixolune_replace.cpp; pix::SetReplaceQuestion): what the file
// holds now and once written over, and what the containers hold of it. Asked
// again while the file changes while it is up. A rewrite of a file as the
// user was shown it asks only when it has something to say of a container.
pix::Status AskBeforeReplacing(const pix::ReplaceRequest& request);
// After the multi-item manager rewrote the file at `path` (an item removed,
// added, moved or replaced): every container that holds an item of it is
// tied to that item's new place, as the window's own rewrites do.
void TieContainersAfterRewrite(const std::string& path);

private:
// While set, the icon on view is what the window writes (its own saves): its
// container's unsaved work is the save itself, not work written over.
bool SavingIconOnView = false;
struct SavingIconOnViewScope {
    explicit SavingIconOnViewScope(frmPixolune& w) : w_(w), was_(w.SavingIconOnView) { w.SavingIconOnView = true; }
    ~SavingIconOnViewScope() { w_.SavingIconOnView = was_; }
    SavingIconOnViewScope(const SavingIconOnViewScope&) = delete;
    SavingIconOnViewScope& operator=(const SavingIconOnViewScope&) = delete;
    frmPixolune& w_;
    bool was_;
};
// While set, the animation on the animated-cursor screen is what the window
// writes (its Save): its unsaved frames are the save itself.
bool SavingAnimation = false;
// Set when the last load of a file stopped at the save question (a Cancel
// there needs no box of the road's own).
bool LoadStoppedAtQuestion = false;
// Why the last LoadIconFile failed, as a sentence ("" when
// it did not, or gave no reason): a hand-back that is loaded without boxes
// says it after its own file's name.
std::string LastLoadReason;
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
// Ctrl+S: Save when it is on; on an item of a multi-item file, where it is
// off, a box that says where the item goes.
void mnuFileSaveKey();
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
// back in a temporary file into container `inPanelRef`: read, then the
// container is offered for saving and made current; the file is deleted
// once loaded. Answers whether it was loaded: bad arguments and a Cancel
// return silently; a failed load says so and keeps the file. `source`
// names where the icon came from (kept as the record's SourceName).
bool LoadFromExtract(const std::string& inFileSpec, int32_t inPanelRef, const std::string& source = "");
// The frame file that the Select of the animated-cursor extractor (Extract
// item 3) hands over, into the current container (offered for saving
// first); the file is deleted once loaded. False when the path names no
// file, the frame cannot be read (a box says so) or the question was
// cancelled. `source` names the frame (kept as the record's SourceName).
bool LoadAniFrameHandBack(const std::string& path, const std::string& source = "");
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

// The panel (files/frmPixolune_iconslist.cpp).
void InitIconsList();
void ResetIconsList();
void ShowIconsListPaging(bool visible);
void SetUpIconsListPages(int32_t lastIndex);
void DrawIconsListPage();
// The entry's icon, 32 pixels large or 16 small: the picture or icon its
// launcher names, else its file type's; nothing when there is none to be
// had, and then `why` says why. The desktop's icon theme is looked up and
// the picture read off the window's thread (pix::editor::ReadListIcons),
// unless `read` brings it read already.
std::optional<pix::IconPicture> GetShellIcon(const pix::editor::IconsListEntry& entry, bool small,
                                             std::string* why = nullptr,
                                             const std::optional<pix::editor::LauncherPicture>* read = nullptr);
// The pictures of the `count` entries from `first` (a file type's list: its
// large and its small icon), found and read all at once.
std::vector<std::optional<pix::editor::LauncherPicture>> ReadPageIcons(int first, int count);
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
// `fileSpec` names where the picture came from; `sourceName` is the name its
// files are proposed under.
void PutPictureInContainer(pix::PictureBox& image, pix::PictureBox& mask, const std::string& fileSpec,
                           bool useTransparentColour, win::COLORREF transparentColour,
                           const std::string& sourceName = "");
void PrintIconsList();
void PrintIconsListPage();

// What tests and the benchmarks read of the Icons List; the members
// themselves are private.
int16_t GetIconsListKind() const { return IconsListKind; }
const std::vector<pix::editor::IconsListEntry>& GetIconsListEntries() const { return IconsListEntries; }
int32_t GetIconsListLastIndex() const { return IconsListLastIndex; }
bool GetIconsListHighlightShown() const { return IconsListHighlightShown; }

private:
// 0 no list, 1 the icons of a file type, 2 the files of a folder.
int16_t IconsListKind = 0;
// The list (indices 0..IconsListLastIndex; one empty entry when reset).
std::vector<pix::editor::IconsListEntry> IconsListEntries{1};
int32_t IconsListLastIndex = 0;
bool IconsListHighlightShown = false;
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
