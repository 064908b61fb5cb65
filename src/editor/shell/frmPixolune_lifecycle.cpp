// The main window's life after loading: the first activation that finishes
// the start, files named on the command line or handed over by a later copy,
// and closing with the question about unsaved icons.
#include <QApplication>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/basWyGlobals.h"
#include "app/clsWyDialog.h"
#include "app/named_file.h"
#include "bitmap/basWyMain.h"
#include "editor/shell/activation_rules.h"
#include "editor/model/source_name.h"
#include "editor/model/unsaved_work.h"
#include "editor/shell/frmPixolune.h"
#include "editor/shell/settings_file.h"
#include "editor/shell/status_rules.h"
#include "platform/answer_within.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/vb.h"

using pix::editor::HandOverQueue;
using pix::editor::NamedFileKind;

namespace {

// How often waiting hand-overs look whether the window is free again.
constexpr int kHandOverRetryMs = 150;

// A handed-over file waits while anything else has the user's attention:
// another window of the program, a box or common dialog (a question of the
// command under way), any other modal window, or a handler that lets events
// run in the middle of its work (DoEvents, or a wait for a file system's
// answer).
bool OtherWindowOpen() {
    return pix::forms::LoadedForms().size() > 1 || pix::QuestionsUp() > 0 || QApplication::activeModalWidget() ||
           pix::forms::InDoEvents() || pix::answers::WaitingForAnswer();
}

}  // namespace

void frmPixolune::InitLifecycle() {
    txbCommandHidden.SetVisible(false);
    txbCommandHidden.Change = [this] { txbCommandHidden_Change(); };
}

// ---------------------------------------------------------- first activation

void frmPixolune::Form_Activate() {
    // Later activations (a dialog closed, the user came back) open what waited.
    if (!FirstActivation) {
        OpenWaitingHandOvers();
        return;
    }
    FirstActivation = false;
    InvalidFileMsgPrefix = std::string("Invalid icon/cursor file.") + "\r\n" + "\r\n";
    CustomPalette.Clear();
    Form_Resize();
    picStatusBar_Resize(0);
    Gap.optEnlarge.ForEach([](pix::forms::OptionButton& o, int) { o.SetEnabled(false); });
    SuppressEvents = true;
    Gap.optEnlarge[0].SetValue(true);
    SuppressEvents = false;
    Gap.cmdMoveTo[0].SetEnabled(false);
    Gap.cmdMoveTo[1].SetEnabled(false);
    ReadOptions();
    ApplyGridOption();
    StatusBar.lblDispXY[1].SetVisible(Workspace().Options().displayPixelRGB);
    LoadFileHistory();
    LoadAniFileHistory();
    UpdateToolbarState();
    picStatusBar_Resize(0);
    picStatusBar_Resize(1);
    picToolbar_Resize(1);
    picContainerLeft_Resize();
    // No icon is in the editing area yet.
    ShowToolsFrame(false);
    Workspace().SetCurrentContainer(0);
    CurrentFilePath = "";
    ClearStatusBar();
    HighlightContainer(0);
    pix::DoEvents();
    CentrePreviews();
    Middle.vsrIcon.SetVisible(false);
    Middle.hsrIcon.SetVisible(false);
    Toolbar.picToolbar[0].ZOrderFront();
    Toolbar.picToolbar[2].ZOrderFront();
    // The buttons show their own pictures (imgBTNA), the ones the highlight swaps.
    ShowNormalToolbarPictures();
    // A settings file that could not be read is said once, the window up.
    if (!SettingsStartMessage.empty()) {
        const std::string said = std::exchange(SettingsStartMessage, std::string());
        pix::MsgBox(said, vbExclamation | vbOKOnly, pix::kAppTitle);
    }

    if (!CommandLine.empty()) {
        CurrentFilePath = CommandLine;
        OpenFileByPath(CommandLine);
        pix::DoEvents();
    }
    ApplyStartScreen();
    OpenWaitingHandOvers();
}

namespace {

// Gives a top-level window the outer size w x h in twips (frame and title
// bar included, as its frame geometry measures them).
void ResizeToOuterTwips(QWidget& window, double width, double height, int32_t twipsX, int32_t twipsY) {
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    const int w = static_cast<int>(std::lround(width / twipsX)) - frame.width();
    const int h = static_cast<int>(std::lround(height / twipsY)) - frame.height();
    if (w > 0 && h > 0) window.resize(w, h);
}

}  // namespace

void frmPixolune::ApplyStartScreen() {
    QWidget* w = widget();
    if (!w || w->isMinimized()) return;
    int item = Workspace().Options().startScreen;
    if (!w->isVisible()) {
        // Before the window is first shown the options are not read yet:
        // the start-screen choice is looked up on its own, so that the
        // window appears at its size rather than jumping to it.
        if (const std::optional<pix::editor::OptionChecks> stored = Settings().ReadOptions())
            item = stored->startScreen;
    }
    switch (pix::editor::StartScreenFor(item, LastSessionMaximised)) {
        case pix::editor::StartScreenAction::Maximise:
            if (w->isVisible()) w->showMaximized();
            else w->setWindowState(w->windowState() | Qt::WindowMaximized);
            break;
        case pix::editor::StartScreenAction::StoredSize:
            // The position was set at load; where the window system places
            // windows itself only the size applies. The stored size is the
            // outer one, frame included, as the unload wrote it.
            ResizeToOuterTwips(*w, StoredWidth, StoredHeight, TwipsPerPixelX, TwipsPerPixelY);
            break;
        case pix::editor::StartScreenAction::DefaultSize:
            break;
    }
}

// ------------------------------------------------------------- named files

void frmPixolune::SetOpenAccepted(std::function<void(const std::string& path, int kind)> told) {
    OpenAccepted = std::move(told);
}

void frmPixolune::SetCommandLine(std::string line) { CommandLine = std::move(line); }

void frmPixolune::HandOverCommandLine(const std::string& text) { CommandLineArrived(text); }

void frmPixolune::txbCommandHidden_Change() { CommandLineArrived(txbCommandHidden.Text()); }

void frmPixolune::CommandLineArrived(const std::string& text) {
    switch (HandOvers.Arrive(text, OtherWindowOpen())) {
        case HandOverQueue::Action::Ignore:
            return;
        case HandOverQueue::Action::OpenNow:
            OpenHandedOver(text);
            return;
        case HandOverQueue::Action::Wait:
            // Opened once the dialog closes (checked again shortly, and at
            // the window's next activation).
            After(kHandOverRetryMs, [this] { OpenWaitingHandOvers(); });
            return;
    }
}

void frmPixolune::OpenWaitingHandOvers() {
    while (std::optional<std::string> path = HandOvers.Next(OtherWindowOpen())) OpenHandedOver(*path);
    if (HandOvers.Waiting() > 0 && !HandOvers.Busy()) After(kHandOverRetryMs, [this] { OpenWaitingHandOvers(); });
}

void frmPixolune::OpenHandedOver(const std::string& path) {
    HandOvers.SetBusy(true);
    // A file handed over is a command of its own, as a menu command is.
    pix::forms::RunHandler("frmPixolune.HandOver", [&] { OpenFileByPath(path); });
    HandOvers.SetBusy(false);
}

void frmPixolune::OpenFileByPath(std::string path) {
    // The name as it came: its blanks and quotes are part of it. The file
    // is looked at within the limit: one that does not answer opens nothing.
    const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path, true);
    if (!look.IsKnown()) {
        pix::MsgBox(pix::FileDidNotAnswer(path), vbExclamation);
        return;
    }
    const pix::NamedFileLook& file = look.Value();
    const NamedFileKind kind = pix::editor::NamedFileKindOf(path, file.opens, file.content);
    if (kind == NamedFileKind::None) {
        // A named file that opens nothing says why.
        pix::MsgBox(file.opens ? pix::editor::NamedFileRefusal(path) : file.cannotOpen, vbExclamation);
        return;
    }
    const int code = kind == NamedFileKind::Icon ? 1 : kind == NamedFileKind::Cursor ? 2 : 3;
    // An animated cursor goes to its own screen and replaces no icon.
    if (kind == NamedFileKind::AnimatedCursor) {
        if (OpenAccepted) OpenAccepted(path, code);
        OpenAniFromShell(path);
        return;
    }
    if (!Workspace().IsPanelShown(0)) ShowPanel(0);
    // A cursor opens as File > Open opens it, with the same boxes and
    // reasons when it cannot be read. The loader asks about unsaved work
    // once the file is read.
    LoadIconFile(path, true, false, kind == NamedFileKind::Icon ? 1 : 2, true);
    if (!LoadStoppedAtQuestion && OpenAccepted) OpenAccepted(path, code);
}

pix::editor::UnsavedWork frmPixolune::UnsavedWorkIn(int container) {
    // Asked of the content itself: an edited frame that the animation on the
    // screen holds as it stands loses nothing.
    if (container < 0 || container > 5 || KeptByAnimation(container)) return {};
    return pix::editor::UnsavedWorkOf(Record(container));
}

pix::editor::UnsavedWork frmPixolune::UnsavedWorkGiven(int container,
                                                       const std::optional<pix::editor::KeptFileCheck>& fileNow) {
    if (container < 0 || container > 5 || KeptByAnimation(container)) return {};
    const ContainerRecord& r = Record(container);
    return pix::editor::UnsavedWorkFrom(r, pix::editor::NeedsFileLook(r) ? fileNow : std::nullopt);
}

bool frmPixolune::ContainerHoldsUnsavedWork(int container) { return static_cast<bool>(UnsavedWorkIn(container)); }

std::vector<pix::HeldFile> frmPixolune::FilesHeldWithUnsavedWork() {
    const auto start = std::chrono::steady_clock::now();
    std::array<ContainerRecord, 6> records;
    for (int i = 0; i < 6; ++i) {
        records[static_cast<size_t>(i)] = Record(i);
        // Only a real file: the placeholders ("(Imported)") name none.
        if (!pix::editor::HasOwnFile(records[static_cast<size_t>(i)]) || KeptByAnimation(i))
            records[static_cast<size_t>(i)].HasIcon = false;
    }
    const std::array<pix::editor::UnsavedWork, 6> work = pix::editor::UnsavedWorkOfAll(records);
    std::vector<std::string> paths;
    for (size_t i = 0; i < 6; ++i)
        if (work[i]) paths.push_back(records[i].FileSpec);
    if (paths.empty()) return {};
    // What is left of the one limit for the files' attributes.
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    const auto left = std::max(std::chrono::milliseconds(0), pix::kFileAnswerLimit - spent);
    const std::vector<pix::Known<pix::FileIdentity>> ids = pix::IdentifyFilesWithin(paths, left);
    std::vector<pix::HeldFile> held;
    for (size_t k = 0; k < paths.size(); ++k) {
        pix::HeldFile h;
        h.path = paths[k];
        // Not identified (gone, or it did not answer): held by its name alone.
        if (ids[k].IsKnown() && ids[k].Value().identified) {
            h.identified = true;
            h.device = ids[k].Value().device;
            h.inode = ids[k].Value().inode;
        }
        held.push_back(std::move(h));
    }
    return held;
}

bool frmPixolune::MayReplaceContainer(int target, ReplaceQuestion question, const std::string& otherwise) {
    if (target < 0 || target > 5) return false;
    // A question answered No or Cancel leaves the window as the command found it.
    const auto stop = [this] {
        BringBackPanelLeft();
        return false;
    };
    const auto yes = [](const std::string& q) { return pix::MsgBox(q + "\r\n", vbYesNo | vbDefaultButton2 | vbQuestion) == vbYes; };
    const pix::editor::UnsavedWork work = UnsavedWorkIn(target);
    if (!work) return otherwise.empty() || yes(otherwise) || stop();
    if (question == ReplaceQuestion::NameTarget) return yes(pix::editor::TargetUnsavedQuestion()) || stop();
    // The question is about the icon on view: another container is shown
    // first, and shown no more after a Cancel.
    const int previous = CurrentContainer();
    if (target != previous) picPanelShow_Click(target);
    if (pix::editor::MayGoOn(static_cast<pix::editor::SaveAnswer>(AskSaveCurrentIcon("", work)))) return true;
    if (target != previous && CurrentContainer() == target) picPanelShow_Click(previous);
    return stop();
}

// ----------------------------------------------------------------- closing

void frmPixolune::mnuFileExit_Click() { Unload(); }

void frmPixolune::Form_QueryUnload(bool& cancel, int /*unloadMode*/) {
    if (!CloseAnimation(AniClose::AskOnly)) {
        cancel = true;
        return;
    }
    // An animation dropped on the question above keeps nothing.
    const bool animationStays = !AniHoldsUnsavedWork();
    std::array<ContainerRecord, 6> records;
    for (size_t i = 0; i < 6; ++i) {
        records[i] = Record(i);
        if (animationStays && KeptByAnimation(static_cast<int>(i))) records[i].Changed = false;
    }
    const std::string question = pix::editor::ClosingQuestion(records);
    if (question.empty()) return;
    if (pix::MsgBox(question, vbYesNo | vbDefaultButton2 | vbQuestion, "Pixolune") == vbNo) cancel = true;
}

void frmPixolune::Form_Unload(bool& /*cancel*/) {
    // The placement (unless minimised), the options and the last folder go
    // to the settings file in one rewrite; a value that cannot be stored
    // loses only its own key. A file that cannot be written is said, with
    // the reason (also when only a recent list written during the session
    // was lost); the window closes all the same.
    std::optional<pix::editor::ScreenPlacement> placement;
    if (QWidget* w = widget(); w && !w->isMinimized()) {
        const QRect g = w->isMaximized() ? w->geometry() : w->frameGeometry();
        const double tx = TwipsPerPixelX, ty = TwipsPerPixelY;
        placement = pix::editor::ScreenPlacement{g.x() * tx, g.y() * ty, g.width() * tx, g.height() * ty,
                                                 w->isMaximized()};
    }
    // The last folder is the one a dialog used last, and the folder of each
    // kind of file is kept beside it.
    const std::vector<pix::dialogs::KeptFolder> folders = clsWyDialog::DialogPlaces().Kept();
    if (!folders.empty() && folders.back().kind.empty()) LastFolderPath = folders.back().folder;
    const pix::Status kept = Settings().WriteAtExit(placement, Workspace().Options(), LastFolderPath, folders);
    const std::string why = kept ? SettingsNotKept : kept.reason();
    // Settings the start already said are not kept are not said again.
    if (!why.empty() && !SettingsLossSaid) pix::MsgBox(pix::editor::SettingsNotKeptMessage(Settings().Path(), why), vbExclamation | vbOKOnly, pix::kAppTitle);
}

