#include "app/frmWyProgressCancel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "platform/answer_within.h"
#include "platform/forms/held_input.h"
#include "platform/load_guard.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

using pix::forms::LayoutEntry;
using pix::forms::Units;

namespace {

const LayoutEntry kProgressCancelLayout[] = {
    {"lblProgress", -1, "", Units::Pixels, 12, 12, 336, 18},
    {"Progress", -1, "", Units::Pixels, 12, 38, 336, 18},
    {"cmdCancel", -1, "", Units::Pixels, 134, 68, 92, 28},
};

// One turn of work before the window's events run again.
constexpr auto kSlice = std::chrono::milliseconds(40);
// How often a waiting window looks at the load it waits for.
constexpr int kLoadPollMs = 15;

// While it lives, the input of every window is taken before it reaches
// them: Escape stops the load (as Cancel does) whichever window the
// keyboard is in, the progress window's own input reaches it once it is
// admitted, and the rest is dropped (the window system's close of another
// window too), so that no command runs while a file loads.
class LoadInput : public QObject {
public:
    explicit LoadInput(pix::LoadJob& job) : job_(job) { QCoreApplication::instance()->installEventFilter(this); }
    ~LoadInput() override { QCoreApplication::instance()->removeEventFilter(this); }
    LoadInput(const LoadInput&) = delete;
    LoadInput& operator=(const LoadInput&) = delete;

    // The progress window: its input reaches it, and Escape is its Cancel.
    void Admit(frmWyProgressCancel* window) { window_ = window; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            if (window_)
                window_->cmdCancel_Click();
            else
                job_.cancel();
            return true;
        }
        // Escape is no shortcut of any window while the load runs: it comes
        // as a key press.
        if (type == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            e->accept();
            return true;
        }
        if (Admitted(o)) return false;
        // A click on another window, or another window made active, brings
        // the progress window back above it, as a modal window comes.
        if (window_ && (type == QEvent::MouseButtonPress ||
                        (type == QEvent::WindowActivate && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())))
            QTimer::singleShot(0, window_->widget(), [w = window_->widget()] {
                w->raise();
                w->activateWindow();
            });
        switch (type) {
            case QEvent::Close:
                if (!e->spontaneous()) return false;
                e->ignore();
                return true;
            case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::ShortcutOverride: case QEvent::Shortcut:
            case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: case QEvent::Wheel: case QEvent::ContextMenu: case QEvent::DragEnter:
            case QEvent::DragMove: case QEvent::Drop: case QEvent::TouchBegin: case QEvent::TouchUpdate:
            case QEvent::TouchEnd: case QEvent::InputMethod: case QEvent::TabletPress: case QEvent::TabletRelease:
                return true;
            default:
                return false;
        }
    }

private:
    // True for the progress window, its controls and its native window.
    bool Admitted(QObject* o) const {
        if (!window_) return false;
        QWidget* top = window_->widget();
        if (o->isWidgetType()) return static_cast<QWidget*>(o)->window() == top;
        if (auto* w = qobject_cast<QWindow*>(o)) return w == top->windowHandle();
        // A shortcut of the progress window.
        if (auto* parent = qobject_cast<QWidget*>(o->parent())) return parent->window() == top;
        return false;
    }

    pix::LoadJob& job_;
    frmWyProgressCancel* window_ = nullptr;
};

// While a load is ahead (pix::LoadAhead: from the command that opens a file
// to the end of its load), Escape in any window is the load's Cancel, before
// the load has started too: in the Open dialog as it closes, in the window
// the file is opened from, or held while the command waits for a file
// system (this filter sees a key before it is held). Escape in a box or
// dialog that is up reaches it: until the user has chosen the file, the Open
// dialog's Escape closes the dialog. Once the load runs, its waiter's
// LoadInput (installed later, so asked first) takes every key itself.
class AheadInput : public QObject {
public:
    explicit AheadInput(pix::LoadAhead& ahead) : ahead_(ahead) {
        // The keeper of held input is asked after this filter.
        pix::forms::InstallInputKeeper();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~AheadInput() override { QCoreApplication::instance()->removeEventFilter(this); }
    AheadInput(const AheadInput&) = delete;
    AheadInput& operator=(const AheadInput&) = delete;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type type = e->type();
        // The Open dialog came: a key aimed at it once it is gone is the
        // load's (it was closed by the choice of the file, or the command
        // ends without a load).
        if (type == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() &&
            static_cast<QWidget*>(o)->isModal())
            dialogCame_ = true;
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) ||
            static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
            return false;
        if (!ahead_.Chosen() && !dialogCame_) return false;
        if (InModalWindowUp(o)) return false;
        if (type == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        ahead_.Cancel();
        return true;
    }

private:
    // True when `o` is in the modal window that is up (a box, or the Open
    // dialog before it answered).
    static bool InModalWindowUp(QObject* o) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal || !modal->isVisible()) return false;
        QWindow* w = qobject_cast<QWindow*>(o);
        if (!w && o->isWidgetType()) w = static_cast<QWidget*>(o)->window()->windowHandle();
        for (; w; w = w->transientParent())
            if (w == modal) return true;
        return false;
    }

    pix::LoadAhead& ahead_;
    bool dialogCame_ = false;
};

}  // namespace

std::string frmWyProgressCancel::Grouped(int64_t v) { return vb::Format(static_cast<double>(v), "#,##0"); }

bool frmWyProgressCancel::ConfirmManyFiles(int64_t count, const std::string& kind) {
    if (count <= kManyFiles) return true;
    return pix::MsgBox(Grouped(count) + " " + kind + " will be written." + std::string(vbCrLf) + vbCrLf + "Proceed?",
                       vbYesNo + vbExclamation + vbDefaultButton2, pix::kAppTitle) == vbYes;
}

frmWyProgressCancel::Outcome frmWyProgressCancel::Run(const std::string& caption, const std::string& what,
                                                      int64_t total, const Step& step) {
    frmWyProgressCancel window(caption, what, total, step);
    window.Show(pix::forms::vbModal);
    return window.Result();
}

frmWyProgressCancel::frmWyProgressCancel(const std::string& caption, const std::string& what, int64_t total,
                                         const Step& step)
    : Form("frmWyProgressCancel"), caption_(caption), what_(what), total_(total < 0 ? 0 : total), step_(step) {
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

frmWyProgressCancel::frmWyProgressCancel(const std::string& caption, pix::LoadJob& job)
    : Form("frmWyProgressCancel"), caption_(caption), job_(&job) {
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

frmWyProgressCancel::frmWyProgressCancel(const std::string& caption, const std::function<bool()>& over)
    : Form("frmWyProgressCancel"), caption_(caption), over_(over) {
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

frmWyProgressCancel::~frmWyProgressCancel() = default;

std::optional<bool> frmWyProgressCancel::WaitForAnswer(const std::string& path, const std::function<bool()>& over) {
    auto* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread()) return std::nullopt;
    if (over()) return false;
    // The file's own name: the line has room for it, not for every folder.
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    frmWyProgressCancel window(name.empty() ? std::string("Waiting for the file system") : "Waiting for " + name, over);
    // What the user types meanwhile waits for the end of the wait, as it
    // does before the window comes; Cancel and Escape reach the window.
    pix::forms::HoldInputUnder hold(window.widget());
    window.SetStandsOverAWait(true);
    window.Show(pix::forms::vbModal);
    return window.Result().cancelled;
}

void frmWyProgressCancel::WaitForLoad(pix::LoadJob& job, const std::string& what) {
    // Only the windows' thread has windows to keep running.
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    // From the start of the load to its end every window's input is taken
    // (LoadInput): Escape stops the load at any time, before the progress
    // window comes, while it comes up and once it is there.
    LoadInput input(job);
    // A short load ends without a window: the windows repaint and their
    // timers run meanwhile; their clicks and keys are dropped. So does a
    // load left before the window was due (Escape, or its budgets spent):
    // nothing more is to come of it, however long its work takes to wind
    // down, and the window would only come and go.
    // Read on the clock the load's deadline is read on.
    const auto showAt = pix::LoadNow() + kShowAfter;
    const auto left = [&job] { return job.guard().stopped() != pix::LoadGuard::Stop::No; };
    for (bool looked = false;; looked = true) {
        if (job.poll()) return;
        if (looked && !left()) break;
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (job.poll() || (pix::LoadNow() >= showAt && !left())) loop.quit();
        });
        tick.start(kLoadPollMs);
        loop.exec();
        // What came just now, Escape among it, before the window comes.
        if (!job.poll()) QCoreApplication::processEvents();
    }
    // The window holds no other window back itself: the input it does not
    // take is dropped here, and a key the window system still gives the
    // window the file is opened from, before this one has the keyboard, is
    // seen.
    frmWyProgressCancel window(what, job);
    input.Admit(&window);
    window.Show(pix::forms::vbModal);
}

void frmWyProgressCancel::InstallLoadWaiter() {
    pix::SetLoadWaiter(&frmWyProgressCancel::WaitForLoad);
    pix::SetLoadAheadWatcher([](pix::LoadAhead& ahead) -> std::shared_ptr<void> {
        auto* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return nullptr;
        return std::make_shared<AheadInput>(ahead);
    });
    pix::SetAnswerProgress(&frmWyProgressCancel::WaitForAnswer);
}

void frmWyProgressCancel::Form_Load() {
    SetCaption(over_ ? std::string(pix::kAppTitle) : caption_);
    SetBorderStyle(3);
    SetBackColor(0xC0C0C0);
    SetClientSize(360, 106);
    pix::forms::ApplyLayout(*this, kProgressCancelLayout);
    Progress.UserControl_Resize();
    Progress.setMax(1000);
    cmdCancel.SetCaption("Cancel");
    cmdCancel.SetCancel(true);
    // Over the window the user was in, which it stands over.
    CenterOnOwner();
    if (job_ || over_)
        lblProgress.SetCaption(caption_ + "...");
    else
        ShowCount();
}

void frmWyProgressCancel::Form_Activate() {
    if (started_) return;
    started_ = true;
    if (job_)
        After(0, [this] { WatchLoad(); });
    else if (over_) {
        shown_ = std::chrono::steady_clock::now();
        After(0, [this] { WatchAnswer(); });
    } else
        After(0, [this] { RunSome(); });
}

void frmWyProgressCancel::Form_QueryUnload(bool& /*cancel*/, int unloadMode) {
    // The close box stops the work like Cancel.
    if (unloadMode != pix::forms::vbFormCode && !finished_) {
        outcome_.cancelled = true;
        if (job_) job_->cancel();
    }
}

void frmWyProgressCancel::cmdCancel_Click() {
    outcome_.cancelled = true;
    cmdCancel.SetEnabled(false);
    // The load stops at its next check; the window goes once it has. A
    // wait for a file system is left at once: what may still be blocked in
    // the kernel goes on alone, and writes nothing.
    if (job_) job_->cancel();
    if (over_ && !finished_) {
        finished_ = true;
        Unload();
    }
}

void frmWyProgressCancel::WatchAnswer() {
    if (finished_) return;
    if (over_()) {
        finished_ = true;
        Unload();
        return;
    }
    // Nothing tells how far the file system has come: the bar runs across
    // and starts again, to show that the program is alive.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown_).count();
    Progress.setValue(static_cast<int32_t>(ms % 2000 / 2));
    After(kLoadPollMs, [this] { WatchAnswer(); });
}

void frmWyProgressCancel::WatchLoad() {
    if (finished_) return;
    if (job_->poll()) {
        finished_ = true;
        Unload();
        return;
    }
    lblProgress.SetCaption(outcome_.cancelled ? "Canceling..." : caption_ + "...");
    Progress.setValue(job_->guard().progress());
    After(kLoadPollMs, [this] { WatchLoad(); });
}

void frmWyProgressCancel::ShowCount() {
    const int64_t shown = std::min(outcome_.done + 1, total_);
    lblProgress.SetCaption("Writing " + what_ + " " + Grouped(shown) + " of " + Grouped(total_));
    Progress.setValue(total_ > 0 ? static_cast<int32_t>(outcome_.done * 1000 / total_) : 0);
}

void frmWyProgressCancel::RunSome() {
    if (finished_) return;
    const auto until = std::chrono::steady_clock::now() + kSlice;
    while (!outcome_.cancelled && outcome_.done < total_ && std::chrono::steady_clock::now() < until) {
        if (!step_(outcome_.done)) {
            outcome_.failed = true;
            break;
        }
        ++outcome_.done;
    }
    ShowCount();
    if (outcome_.cancelled || outcome_.failed || outcome_.done >= total_) {
        finished_ = true;
        Unload();
        return;
    }
    After(0, [this] { RunSome(); });
}
