// The animated-cursor screen's area of the main window's class: its state,
// menu, panel, commands, film strip and playback (ani/frmPixolune_ani*.cpp).
// This file is part of the class body of frmPixolune and is included there
// only.
// =====================================================================
// Animated-cursor screen (ani/frmPixolune_ani*.cpp)
// =====================================================================

// The panel and the ANI menu (ani/frmPixolune_ani_panel.cpp).
void InitAniScreen();
// Whether the animated-cursor screen is shown (in place of the panels).
bool AniScreenShown() const { return AniScreen.picANIContainer[0].Visible(); }
// The load-time set-up of the panel: frame store, cell templates, title.
void LoadAniScreen();
void RestoreANIPanelSize();
void ToggleANIPanelHalfWidth();
void MinimiseANIPanel();
void PlaceANIPanelButtons();
// The title strip names the animation on the screen (`name`: its file, or
// "Untitled"; "" none), fitted to the strip left of its buttons.
void ShowAniTitle(const std::string& name);
void DrawAniTitle();
void ShowFrameLabels();
void EnableANIFileCommands(bool enabled);
void UpdateANICommands();
void StopANITest();
void ToggleANITest();
void InitANIFrameArrays();
// The hot-spot lists: 0 .. width - 1 and 0 .. height - 1, the first entries chosen.
void FillHotSpotLists(int32_t width, int32_t height);
// How CloseAnimation leaves the screen once the animation may go: as it is
// (the caller puts another animation in its place, or the window closes),
// emptied, or emptied and hidden.
enum class AniClose { AskOnly, Empty, Hide };
// The one road by which the animation on the screen is closed or replaced.
// An animation that holds unsaved work (AniHoldsUnsavedWork) is dropped
// only on a Yes to the frames question, whose default is No; No keeps it and
// answers false. Nothing is asked about one that holds none.
bool CloseAnimation(AniClose way);
// Whether the animation's frames, rates, hot spots, name or artist differ
// from the animation as last read, written or made by New.
bool AniHoldsUnsavedWork() const;
// Whether the content of container `container`, a frame taken out of the
// animation and edited, is held as it stands by a frame of the animation
// on the screen (brought back with the frame command): nothing of it is
// lost while the animation stays.
bool KeptByAnimation(int container);
// Opens an ANI file named by a command line, a second copy, File > Open or
// a drop: the frames question first (CloseAnimation), then
// ReplaceAnimationWithFile.
void OpenAniFromShell(const std::string& path);

void NewAnimation(int32_t size);
void ShowAniProperties();

// Opening and saving (ani/frmPixolune_ani_files.cpp).
bool SaveANIFile();

// The film strip, playback and dragging the panel (ani/frmPixolune_ani_film.cpp).
void RedrawFilmStrip();
void DrawFilmCellFrames();
void DrawFilmCell(int n);
void DrawFilmCellSelected(int n);
// Film cell n drawn on its outer frame picture `pattern` (0 plain, 1 selected).
void DrawFilmCellPattern(int n, int pattern);
void SetFilmScrollRange();
void ScrollFilmToCurrent();
// Frame n of `s` drawn at 32 x 32 at (x0, y0) of `target`: a 32-bpp frame
// blended over `back`, another frame with its mask (AND) and image (XOR).
void DrawFrameThumbnail(const pix::editor::AniFrameStore& s, int n, pix::PictureBox& target, int x0, int y0,
                        win::COLORREF back, int size = 32);
// Frame n of `s` into the scratch pictures: image and mask; for a 32-bpp
// frame also its alpha into gAlphaValues and, blended over `back`, into
// picTemp. Answers whether the frame is a 32-bpp one.
bool FrameToScratch(const pix::editor::AniFrameStore& s, int n, win::COLORREF back);

// Frame editing (ani/frmPixolune_ani_frames.cpp).
bool ReplaceFrameFromEditor();
void SendFrameToEditor();
void InsertBlankFrame(int where);
void DeleteFrame();
bool LoadIconFileToFrame();
void MoveFrame(int direction);
void StepFrame(int direction);

// Frame pictures for other windows: frame inPos (1-based) drawn at its own
// size into inPic over its background; the bit depth of record inPos (0-based).
void getStdPic(int32_t inPos, pix::PictureBox& inPic);
int32_t getFrameBPP(int32_t inPos);

// What tests read of the animated-cursor screen; the members themselves
// are private.
const pix::editor::AniFrameStore& GetAniFrames() const { return AniFrames; }
const std::string& GetAniFilePath() const { return AniFilePath; }
bool GetAniModified() const { return AniHoldsUnsavedWork(); }
int16_t GetAniSessionKind() const { return AniSessionKind; }
// The text the screen's title strip shows.
const std::string& AniTitleShown() const { return AniTitleText; }
int16_t GetAniTestPosition() const { return AniTestPosition; }

private:
// The frames, their records, the frame size and the current frame.
pix::editor::AniFrameStore AniFrames;
std::string AniFilePath;
// What the screen's title strip names: the animation's file, "Untitled",
// or "" for none (the strip then reads "Animated Cursor").
std::string AniTitleName;
std::string AniTitleText;  // as drawn, fitted to the strip
// The animation as it was last read, written or made by New.
pix::editor::AniSavedFrames AniSaved;
// Empties the screen, without a question: CloseAnimation alone calls it.
void ResetANIScreen();
// The animation as it stands becomes the saved one.
void KeepAniAsSaved();
// Opening into the screen (ani/frmPixolune_ani_files.cpp): the frames read
// replace the animation's, so only a road that passed CloseAnimation calls them.
bool OpenANIWithDialog();
bool OpenANIFile(const std::string& path);
// The file's animation in place of the one on the screen, once the frames
// question let that one go: the screen is shown; the animation on it is
// replaced only when the file was read whole, and stays as it was when it
// was not (a group choice cancelled, a file that cannot be read). A screen
// shown for the file alone, with nothing on it, is closed again then.
bool ReplaceAnimationWithFile(const std::string& path);
int16_t AniSessionKind = 0;  // 0 none, 1 New, 2 opened from a file
int16_t AniTestPosition = 0;
int32_t AniGroupCount = 0;
int32_t AniFrameCount = 0;
bool AniTestPlaying = false;
win::COLORREF AniTestBackColor = 0xFFFFFF;
float AniPanelFullWidth = 213, AniPanelFullHeight = 479;
float AniPanelDragX = 0, AniPanelDragY = 0;
// The ANI menu's items 0..4.
pix::forms::ControlArray<pix::forms::Menu> mnuANIcursorSub;
void mnuANIcursorSub_Click(int index);
void cboANI_Click(int index);
// The commands (ani/frmPixolune_ani_commands.cpp).
void cmdANI_Click(int index);
void vsbFilm_Change();
void picFilm_MouseDown(int button, int shift, float x, float y);
void picFilm_MouseUp(int button, int shift, float x, float y);
void Timer2_Timer();
void picANIContainer_MouseDown(int index, int button, int shift, float x, float y);
void picANIContainer_MouseMove(int index, int button, int shift, float x, float y);
void picANIContainer_MouseUp(int index, int button, int shift, float x, float y);
void picANIContainer_Click(int index);

public:
