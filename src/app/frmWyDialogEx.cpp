/*
 * Runs the open dialog's preview panel: each chosen path becomes a job that a detached thread
 * looks at, reads and draws, while a timer on the window's thread polls for the result.
 * StartPreview drops the job under way and launches the next, tmrPreview_Timer notices its end or
 * its silence, and PreviewMade moves the result into the controls. The worker gets its settings by
 * copy and touches no control. The hook functions at the end drive the panel through PreviewForm
 * and pass the file shown back through SelectedPath.
 */
#include "app/frmWyDialogEx.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app/basWyGlobals.h"
#include "app/frmWyAbout.h"
#include "app/icon_preview.h"
#include "app/named_file.h"
#include "bitmap/basWyGDIProc.h"
#include "platform/answer_within.h"
#include "platform/file_request.h"
#include "platform/forms/wait_until.h"
#include "platform/paths.h"
#include "platform/vb.h"

using pix::forms::TwipsToPixelsX;
using pix::forms::TwipsToPixelsY;

namespace {
int PxX(double twips) { return TwipsToPixelsX(twips); }
int PxY(double twips) { return TwipsToPixelsY(twips); }
}  // namespace

// One preview made off the window's thread: the file looked at, then read
// and drawn by a loader of its own. The window's thread reads what it made
// once `done` is set, and only then.
struct frmWyDialogEx::PreviewJob {
    std::string path;
    bool load = true;  // false: only looked at ("Show preview" is off)
    preview::PreviewLoader loader;
    // Shared between both threads: the window's side sets its `left` and `silent` flags, and the
    // worker's file questions are timed on it.
    pix::answers::QuestionClock clock;
    // Optional because it is built on this job's own clock, so it can only be filled in once the
    // job exists.
    std::optional<pix::answers::QuestionWatch> watch;
    std::atomic<bool> done{false};
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool scanningShown = false;
    bool keyed = false;  // holds its file's key among the layer's questions
    // What was found: nothing there or a folder (`file` false); a file,
    // then whether its preview was made.
    bool file = false;
    // Stays false when the file was only looked at or the preview was left before reading began,
    // so false alone does not mean a failed read.
    bool made = false;
};

namespace {
// How long a preview may take before "Scanning......" shows.
constexpr auto kScanningAfter = std::chrono::milliseconds(100);
}  // namespace

frmWyDialogEx::frmWyDialogEx() : Form("frmWyDialogEx") {
    ckbShowPreview.Click = [this] { ckbShowPreview_Click(); };
    ckbShowTransparency.Click = [this] { ckbShowTransparency_Click(); };
    picBgdPattern.Click = [this] { picBgdPattern_Click(); };
    tmrPreview.SetEnabled(false);
    tmrPreview.TimerEvent = [this] { tmrPreview_Timer(); };
}

// A COLORREF holds blue, green, red from the high byte down, so 0xD1D1FF is red FF with green and
// blue D1, a light pink, and 0xEEEE99 a light cyan. Index 0 falls to the default.
win::COLORREF frmWyDialogEx::ChessColorOf(int32_t index) {
    switch (index) {
        case 1: return 0xEEEE99;
        case 2: return 0xD1D1D1;
        default: return 0xD1D1FF;
    }
}

void frmWyDialogEx::Form_Load() {
    // Held true until the end of the load, so that the option handlers return at once while the
    // controls are being set up.
    PreviewLoading = true;
    SetBorderStyle(0);
    SetShowInTaskbar(false);
    SetSizeTwips(2910, 6720);

    ckbShowPreview.SetCaption("Show preview");
    ckbShowPreview.Move(PxX(150), PxY(270), PxX(1755), PxY(195));
    fraPreview.SetCaption("");
    fraPreview.Move(PxX(60), PxY(510), PxX(2745), PxY(4950));
    ckbShowTransparency.SetCaption("Show transparency  if any");
    ckbShowTransparency.Move(PxX(90), PxY(105), PxX(2265), PxY(195));
    picBgdPattern.SetBorderStyle(0);
    picBgdPattern.MoveBox(PxX(2400), PxY(60), PxX(210), PxY(210));
    picBgdPattern.SetToolTipText("Chessboard color  (click to change)");
    picPreview.SetBorderStyle(0);
    picPreview.SetBackColor(0xFFFFFF);
    picPreview.MoveBox(PxX(60), PxY(480), PxX(2615), PxY(2345));

    // Information lines under the thumbnail area.
    int top = PxY(vb::Int(480.0 + 2345.0) + 200);
    // The first label starts 200 twips below the thumbnail area: 480 + 2345 + 200 = 3025 twips
    // from the frame's top. The pixel gaps are then added line by line.
    const int h = PxY(255), w = PxX(2565), left = PxX(90);
    const int gaps[5] = {0, PxY(40), PxY(50), PxY(20), PxY(20)};
    pix::forms::Label* labels[5] = {&lblFileSize, &lblFileDate, &lblPicSize, &lblPicColorDepth, &lblRemarks};
    for (int i = 0; i < 5; ++i) {
        top += gaps[i];
        labels[i]->Move(left, top, w, h);
        labels[i]->SetAlignment(1);
        labels[i]->SetFont(i < 3 ? "MS Sans Serif" : "Arial", 8.25, false);
        top += h;
    }
    ClearInfoLabels();

    // The two work pictures: (No preview) and Scanning......
    picNoPreview.SetVisible(false);
    picNoPreview.Surface().SetInnerSize(78, 18);
    picNoPreview.Surface().SetBackColor(0xFFFFFF);
    {
        pix::PictureBox& s = picNoPreview.Surface();
        s.FillStyle = 0;
        s.FillColor = 0x0000E0;
        win::HDC dc = s.hDC();
        win::HBRUSH br = win::CreateSolidBrush(0x0000E0);
        // The former brush and pen are kept and selected back before the new ones are deleted,
        // since GDI objects must not be deleted while a device context still has them selected.
        win::HGDIOBJ oldBr = win::SelectObject(dc, br);
        win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, 0x0000E0);
        win::HGDIOBJ oldPen = win::SelectObject(dc, pen);
        win::Ellipse(dc, 1, 2, 16, 17);
        win::SelectObject(dc, oldPen);
        win::SelectObject(dc, oldBr);
        win::DeleteObject(pen);
        win::DeleteObject(br);
        s.Line(5, 6, 12, 13, 0xFFFFFF);
        s.Line(11, 6, 4, 13, 0xFFFFFF);
        // The text starts right of the disc, which leaves 78 - 18 = 60 pixels for the words; the
        // loop below measures against that width.
        s.CurrentX = 18;
        s.CurrentY = 2;
        s.ForeColor = 0;
        // The words keep within the picture's 78 pixels in whatever face
        // stands in for the design's: a pixel smaller where they would not.
        while (s.TextWidth("(No preview)") > 78 - 18 && std::abs(s.Font.lfHeight) > 8)
            s.Font.lfHeight += s.Font.lfHeight < 0 ? 1 : -1;
        s.Print("(No preview)");
        s.PersistDrawing();
    }
    picScanning.SetVisible(false);
    picScanning.Surface().SetInnerSize(102, 25);
    picScanning.Surface().SetBackColor(0xFFFFFF);
    {
        pix::PictureBox& s = picScanning.Surface();
        s.ForeColor = 0;
        s.CurrentX = 4;
        s.CurrentY = 5;
        s.Print("Scanning......");
        s.PersistDrawing();
    }

    // Set while PreviewLoading is still true: a Click raised here neither starts a preview nor
    // writes the globals back.
    ckbShowPreview.SetValue(gPreviewShow ? 1 : 0);
    ckbShowTransparency.SetValue(gPreviewTransparency ? 1 : 0);
    picBgdPattern.Move(picBgdPattern.Left(), ckbShowTransparency.Top());
    PreviewDateOrder = GetShortDateOrder();
    // The same colour as ChessColorOf(0), so the first click on the swatch moves on to index 1.
    PreviewChessColor = 0xD1D1FF;
    PreviewPatternIndex = 0;
    DrawSwatch();
    // PreviewGdipStarted records that this panel owns a start that Form_Unload must pair with a
    // stop. After a failed start gGdipAvailable is cleared, and while it stays so a later panel
    // does not try again.
    if (gGdipAvailable) {
        if (basWyGDIProc::StartGdiPlus(PreviewGdipToken)) {
            PreviewGdipStarted = true;
        } else {
            gGdipStartFailed = true;
            gGdipAvailable = false;
        }
    }
    PreviewLoading = false;
}

void frmWyDialogEx::Form_Unload(bool&) {
    LeavePreview();
    if (PreviewGdipStarted) {
        basWyGDIProc::StopGdiPlus(PreviewGdipToken);
        PreviewGdipStarted = false;
    }
    // Cleared only when it names this panel, so that unloading one panel cannot detach another
    // from the hook.
    if (basWyDialogExHook::PreviewForm == this) basWyDialogExHook::PreviewForm = nullptr;
}

void frmWyDialogEx::DrawSwatch() {
    // A 2 x 2 chessboard of white and the chessboard colour.
    pix::PictureBox& s = picBgdPattern.Surface();
    const int w = s.ScaleWidth(), h = s.ScaleHeight();
    s.SetBackColor(0xFFFFFF);
    // Colours the top right and bottom left quarters. On a 14 by 14 surface these are x 7 to 13
    // with y 0 to 6, and x 0 to 6 with y 7 to 13.
    s.Line(w / 2, 0, w - 1, h / 2 - 1, PreviewChessColor, true, true);
    s.Line(0, h / 2, w / 2 - 1, h - 1, PreviewChessColor, true, true);
    s.PersistDrawing();
    picBgdPattern.Refresh();
}

void frmWyDialogEx::ClearInfoLabels() {
    for (auto* l : {&lblFileSize, &lblFileDate, &lblPicSize, &lblPicColorDepth, &lblRemarks}) l->SetCaption("");
}

void frmWyDialogEx::clearThumbnail() {
    picPreview.Surface().ClearPicture();
    picPreview.Refresh();
    ClearInfoLabels();
}

void frmWyDialogEx::BlitCentred(pix::forms::PictureBoxControl& src) {
    pix::PictureBox& dst = picPreview.Surface();
    dst.ClearPicture();
    const int pw = src.Surface().ScaleWidth(), ph = src.Surface().ScaleHeight();
    // Dividing by 2.0 keeps the half for CLng to round: an area 175 wide and a picture 78 wide
    // give 48.5. A picture larger than the area gets a negative offset and is cut on both sides.
    const int x = static_cast<int>(vb::CLng((dst.ScaleWidth() - pw) / 2.0));
    const int y = static_cast<int>(vb::CLng((dst.ScaleHeight() - ph) / 2.0));
    win::BitBlt(dst.hDC(), x, y, pw, ph, src.Surface().hDC(), 0, 0, win::SRCCOPY);
    dst.PersistDrawing();
    picPreview.Refresh();
    // The lines still describe the former file, so they go together with its thumbnail.
    ClearInfoLabels();
}

void frmWyDialogEx::showNoPreview() { BlitCentred(picNoPreview); }
void frmWyDialogEx::showScanning() { BlitCentred(picScanning); }

std::string frmWyDialogEx::GetShortDateOrder() { return basWyReg::GetShortDateOrder(); }

int32_t frmWyDialogEx::GetChessboardCellSize(int32_t a, int32_t b, int32_t c, int32_t d, int32_t& baseCell,
                                             bool fit) {
    return preview::GetChessboardCellSize(a, b, c, d, baseCell, fit);
}

// Three answers are possible: opens, does not open, or not known when the file gave no answer. A
// caller must test IsKnown before reading the value.
pix::Known<bool> frmWyDialogEx::FileOpensForInput(const std::string& path) {
    const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path);
    return look.IsKnown() ? pix::Known<bool>(look.Value().opens) : pix::Known<bool>::NotKnown();
}

void frmWyDialogEx::StartPreview(const std::string& path, bool scanning) {
    StartPreview(path, scanning, ckbShowPreview.Value() > 0);
}

void frmWyDialogEx::StartPreview(const std::string& path, bool scanning, bool load) {
    // The preview under way is left: its reading stops at its next look.
    LeavePreview();
    if (path.empty()) {
        basWyDialogExHook::SelectedPath = "";
        lastMade_ = false;
        clearThumbnail();
        return;
    }
    // A file whose earlier question is still out past the limit is not
    // asked again (no second thread is left waiting on it).
    if (pix::answers::Keys().Silent(path, pix::kFileAnswerLimit)) {
        // RedoPreview passes SelectedPath itself as `path`, so `path` must not be read after this
        // assignment.
        basWyDialogExHook::SelectedPath = "";
        lastMade_ = false;
        showNoPreview();
        return;
    }
    // Owned jointly by the panel and the worker, so the panel can drop a job at any moment while
    // the thread goes on using it.
    auto job = std::make_shared<PreviewJob>();
    job->path = path;
    job->load = load;
    pix::PictureBox& dst = picPreview.Surface();
    // The settings are copied out of the controls here, on the window's thread. A later change of
    // option or colour does not reach this job; it takes a new one.
    job->loader.thumbW = dst.ScaleWidth();
    job->loader.thumbH = dst.ScaleHeight();
    job->loader.showTransparency = ckbShowTransparency.Value() > 0;
    job->loader.chessColor = PreviewChessColor;
    job->loader.dateOrder = PreviewDateOrder;
    job->watch.emplace(job->clock);
    if (scanning && job->load) {
        showScanning();
        job->scanningShown = true;
    }
    // The file's key, while it is free: a later preview of a file that
    // stops answering sees it silent.
    job->keyed = pix::answers::Keys().TryTake(path, std::shared_ptr<pix::answers::QuestionClock>(job, &job->clock));
    try {
        std::thread([job] {
            pix::answers::AnsweringQuestion answering(&job->clock);
            // Previewed when it is there and no folder (the file layer's
            // looks and reads, each timed for this question).
            const pix::PathLook at = pix::LookAtPath(job->path);
            job->file = at.There() && !at.IsFolder();
            // Asked again between the look and the read, so that a selection that has already
            // moved on does not cost a full load.
            if (job->file && job->load && !pix::answers::QuestionLeft()) job->made = job->loader.LoadPreview(job->path);
            if (job->keyed) pix::answers::Keys().Give(job->path);
            // The release store pairs with the acquire load in tmrPreview_Timer: whoever sees
            // `done` true also sees `file`, `made` and the loader's results. It must stay the last
            // write to the job.
            job->done.store(true, std::memory_order_release);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: nothing is previewed.
        if (job->keyed) pix::answers::Keys().Give(job->path);
        // `file` is still false, so the next tick treats this as nothing found: PreviewMade
        // empties SelectedPath and clears the panel.
        job->done.store(true, std::memory_order_release);
    }
    job_ = job;
    tmrPreview.SetEnabled(true);
}

void frmWyDialogEx::LeavePreview() {
    if (!job_) return;
    // Relaxed order is enough, since the flag publishes no other data. The worker is not waited
    // for; it keeps its own reference and ends by itself.
    job_->clock.left.store(true, std::memory_order_relaxed);
    job_.reset();
    tmrPreview.SetEnabled(false);
}

void frmWyDialogEx::tmrPreview_Timer() {
    if (!job_) {
        tmrPreview.SetEnabled(false);
        return;
    }
    PreviewJob& job = *job_;
    if (job.done.load(std::memory_order_acquire)) {
        // Keeps the job alive through PreviewMade while job_ is already empty, so PreviewPending
        // is false by the time the result is shown.
        const std::shared_ptr<PreviewJob> keep = job_;
        job_.reset();
        tmrPreview.SetEnabled(false);
        PreviewMade(*keep);
        return;
    }
    // A file whose file system has not answered one request within the
    // limit is not previewed; its question is left.
    if (job.watch->Silent(pix::kFileAnswerLimit, pix::answers::QuestionClock::Now())) {
        // Must come before LeavePreview, which gives up the panel's reference; `job` is not to be
        // used after that.
        job.clock.silent.store(true, std::memory_order_relaxed);
        LeavePreview();
        basWyDialogExHook::SelectedPath = "";
        lastMade_ = false;
        showNoPreview();
        return;
    }
    // The timer ticks every 25 ms, so this falls due around the fourth tick. The flag keeps the
    // picture from being drawn again on later ticks.
    if (!job.scanningShown && job.load && std::chrono::steady_clock::now() - job.started >= kScanningAfter) {
        showScanning();
        job.scanningShown = true;
    }
}

void frmWyDialogEx::PreviewMade(PreviewJob& job) {
    lastMade_ = job.made;
    if (!job.file) {
        basWyDialogExHook::SelectedPath = "";
        clearThumbnail();
        return;
    }
    // Set even when the file was only looked at, so that ticking "Show preview" later finds a path
    // to load.
    basWyDialogExHook::SelectedPath = job.path;
    if (!job.load) {
        if (job.scanningShown) clearThumbnail();
        return;
    }
    if (!job.made) {
        basWyDialogExHook::SelectedPath = "";
        showNoPreview();
        return;
    }
    preview::PreviewLoader& loader = job.loader;
    // Copied because the loader belongs to the job, which the timer's handler is about to let go.
    Preview = loader;
    pix::PictureBox& dst = picPreview.Surface();
    clsWyDIB& thumb = loader.Thumbnail();
    dst.ClearPicture();
    thumb.PaintFromDIBToPic(thumb, dst, 0, 0, thumb.DIBWidth(), thumb.DIBHeight(), 0, 0, win::SRCCOPY);
    dst.PersistDrawing();
    picPreview.Refresh();
    const preview::PreviewLines& l = loader.Lines();
    lblFileSize.SetCaption(l.fileSize);
    lblFileDate.SetCaption(l.fileDate);
    lblPicSize.SetCaption(l.picSize);
    lblPicColorDepth.SetCaption(l.colorDepth);
    lblRemarks.SetCaption(l.remarks);
}

bool frmWyDialogEx::LoadPreview(const std::string& inFileSpec) {
    StartPreview(inFileSpec, false, true);
    // Holding the pointer also keeps its address from being reused, so a newer job can never
    // compare equal to this one.
    const std::shared_ptr<PreviewJob> job = job_;
    pix::forms::WaitUntil([&] { return job_ != job; }, 60000);
    // The wait also ends when another selection replaces the job, hence the check that the path
    // shown is the one asked for. After 60000 ms with the job still pending the answer is false.
    return job_ != job && lastMade_ && basWyDialogExHook::SelectedPath == inFileSpec;
}

void frmWyDialogEx::RedoPreview() {
    const std::string& path = basWyDialogExHook::SelectedPath;
    if (path.empty()) {
        clearThumbnail();
        return;
    }
    StartPreview(path, true);
}

void frmWyDialogEx::ckbShowPreview_Click() {
    if (PreviewLoading) return;
    if (ckbShowPreview.Value() > 0) {
        RedoPreview();
    } else if (job_) {
        // The file chosen is still looked at, not read.
        StartPreview(job_->path, false, false);
        // The replacement job has not shown "Scanning......", so PreviewMade would leave the old
        // picture standing; it is cleared here.
        clearThumbnail();
    } else {
        clearThumbnail();
    }
    gPreviewShow = ckbShowPreview.Value() > 0;
}

void frmWyDialogEx::ckbShowTransparency_Click() {
    if (PreviewLoading) return;
    if (picPreview.Surface().Picture() == nullptr) return;
    RedoPreview();
    gPreviewTransparency = ckbShowTransparency.Value() > 0;
}

void frmWyDialogEx::picBgdPattern_Click() {
    if (PreviewLoading) return;
    PreviewPatternIndex += 1;
    // Runs 0, 1, 2 and round again: from 2 the index becomes 3 and is set back to 0.
    if (PreviewPatternIndex > 2) PreviewPatternIndex = 0;
    PreviewChessColor = ChessColorOf(PreviewPatternIndex);
    DrawSwatch();
    if (picPreview.Surface().Picture() != nullptr && ckbShowTransparency.Value() > 0) RedoPreview();
}

// ------------------------------------------------------------------ hook

namespace basWyDialogExHook {

// Does not own the panel; gPanel does. The hook functions do nothing while it is null.
frmWyDialogEx* PreviewForm = nullptr;
// Not cleared when the panel goes, so the path can still be read after the dialog has ended.
std::string SelectedPath;

namespace {
std::unique_ptr<frmWyDialogEx> gPanel;
}

frmWyDialogEx& ShowPreviewPanel() {
    // The old panel is unloaded before it is replaced, so its Form_Unload leaves its preview and
    // stops the GDI+ it started.
    if (gPanel && gPanel->IsLoaded()) gPanel->Unload();
    gPanel = std::make_unique<frmWyDialogEx>();
    gPanel->Load();
    // Set only after Load has returned, so a hook call arriving during the load does not reach a
    // half-built panel.
    PreviewForm = gPanel.get();
    gPanel->Show();
    return *gPanel;
}

pix::Known<std::string> GetDialogFilePath(const std::string& path) {
    if (path.empty()) return pix::Known<std::string>("");
    const pix::Known<pix::NamedFileLook> look = pix::LookAtNamedFile(path);
    if (!look.IsKnown()) return pix::Known<std::string>::NotKnown();
    return pix::Known<std::string>(look.Value().there && !look.Value().folder ? path : "");
}

void OnSelectionChange(const std::string& selected) {
    if (!PreviewForm) return;
    // Nothing selected: the panel empties; else the file is looked at,
    // read and drawn off the window's thread (one that does not answer
    // within the limit is not previewed).
    PreviewForm->StartPreview(selected, false);
}

void OnFolderOrTypeChange() {
    if (!PreviewForm) return;
    // The empty path takes StartPreview's first exit: the preview under way is left, SelectedPath
    // emptied and the panel cleared.
    PreviewForm->StartPreview("", false);
}

void OnDialogDestroy() {
    if (!PreviewForm) return;
    // Unload sets PreviewForm to null through Form_Unload, so the panel is reached by a local
    // pointer. It is destroyed last, once Unload has returned.
    frmWyDialogEx* f = PreviewForm;
    f->Hide();
    f->Unload();
    PreviewForm = nullptr;
    gPanel.reset();
}

pix::FileDialogAnswer RunOpenDialogWithPanel(const pix::FileDialogRequest& r) {
    pix::FileDialogPanel panel;
    panel.form = PreviewForm;
    // The callbacks capture no panel but look PreviewForm up at each call, so one that comes after
    // OnDialogDestroy does nothing.
    panel.selectionChanged = [](const std::string& path) { OnSelectionChange(path); };
    panel.folderOrTypeChanged = [] { OnFolderOrTypeChange(); };
    return pix::ShowQtOpenDialogWithPanel(r, panel);
}

}  // namespace basWyDialogExHook
