// The form run time's event plumbing: the error boundary around handlers,
// timed sequences, the clipboard watch, dropped files, mouse entry and
// leaving, mouse icons and the lookup of controls and menus by name.
#include <QClipboard>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"
#include "platform/msgbox.h"
#include "platform/vb.h"

namespace pix::forms {

// ----------------------------------------------------------- error boundary

namespace {

void DefaultReport(const std::string& context, const std::exception& error) {
    MsgBox(context + "\r\n" + std::to_string(vb::ErrNumberOf(error)) + "     " + vb::ErrDescriptionOf(error),
           vbOKOnly, kAppTitle);
}

ErrorReporter& Reporter() {
    static ErrorReporter r;
    return r;
}

void Report(const std::string& context, const std::exception& error) noexcept {
    try {
        if (Reporter())
            Reporter()(context, error);
        else
            DefaultReport(context, error);
    } catch (const std::exception& again) {
        // The report itself failed: the log is the last place left.
        std::fprintf(stderr, "%s: %s (while reporting: %s)\n", context.c_str(), error.what(), again.what());
    }
}

}  // namespace

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
    ErrorReporter old = std::move(Reporter());
    Reporter() = std::move(reporter);
    return old;
}

namespace {

int gHandlerDepth = 0;
uint64_t gCommandsBegun = 0;

}  // namespace

uint64_t CurrentCommand() noexcept { return gHandlerDepth > 0 ? gCommandsBegun : 0; }

bool RunHandler(const std::string& context, const std::function<void()>& fn) noexcept {
    struct Depth {
        Depth() {
            if (gHandlerDepth++ == 0) ++gCommandsBegun;
        }
        ~Depth() { --gHandlerDepth; }
    } depth;
    try {
        if (fn) fn();
        return true;
    } catch (const std::exception& e) {
        // The outermost frame of an event: nothing unwinds into the event loop.
        Report(context, e);
    }
    return false;
}

void Form::fireForm(const char* event, const std::function<void()>& call) {
    std::string name(event);
    RunHandler(name.rfind("Form_", 0) == 0 ? name_ + "." + name : name_ + ".Form_" + name, call);
}

// ------------------------------------------------------------ form's life

void Form::resetLifeToken() {
    delete lifeToken_;
    lifeToken_ = new QObject;
    pendingAfter_ = std::make_shared<int>(0);
}

void Form::watchClipboard() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, lifeToken_, [this] {
        if (ClipboardChange) fireForm("ClipboardChange", ClipboardChange);
    });
}

void Form::After(int ms, std::function<void()> fn) {
    if (!fn) return;
    auto* timer = new QTimer(lifeToken_);
    timer->setSingleShot(true);
    std::shared_ptr<int> pending = pendingAfter_;
    ++*pending;
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, pending, fn = std::move(fn)] {
        --*pending;
        timer->deleteLater();
        RunHandler(name_ + ".After", fn);
    });
    timer->start(std::max(ms, 0));
}

int Form::PendingAfterCount() const { return *pendingAfter_; }

// ------------------------------------------------------------------ lookup

Control* Form::FindControl(const std::string& name, int index) const {
    for (Control* c : controls_)
        if (c->Index() == index && c->Name() == name) return c;
    return nullptr;
}

Timer* Form::FindTimer(const std::string& name) const {
    for (Timer* t : timers_)
        if (t->Name() == name) return t;
    return nullptr;
}

namespace {
Menu* FindIn(Menu* m, const std::string& name, int index) {
    if (m->Name() == name && m->Index() == index) return m;
    for (Menu* item : m->Items())
        if (Menu* hit = FindIn(item, name, index)) return hit;
    return nullptr;
}
}  // namespace

std::vector<Menu*> Form::allMenuTitles() const {
    std::vector<Menu*> all = titles_;
    all.insert(all.end(), popups_.begin(), popups_.end());
    return all;
}

Menu* Form::FindMenu(const std::string& name, int index) const {
    for (Menu* title : allMenuTitles())
        if (Menu* hit = FindIn(title, name, index)) return hit;
    return nullptr;
}

Control* ControlOf(QWidget* w) {
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        QVariant v = w->property("pixControl");
        if (v.isValid()) return reinterpret_cast<Control*>(v.value<quintptr>());
    }
    return nullptr;
}

Form* FormOf(QWidget* w) {
    if (!w) return nullptr;
    auto* fw = dynamic_cast<FormWindow*>(w->window());
    return fw ? fw->form() : nullptr;
}

// ------------------------------------------------------------ dropped files

std::vector<std::string> LocalFilesOf(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data) return files;
    QList<QUrl> urls = data->urls();  // text/uri-list, comment lines left out
    if (urls.isEmpty() && data->hasText()) {
        // Some file managers give the list as plain text, one URL a line.
        for (const QString& line : data->text().split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts))
            if (line.trimmed().startsWith("file:", Qt::CaseInsensitive)) urls.append(QUrl(line.trimmed()));
    }
    for (const QUrl& u : urls) {
        if (!u.isValid() || u.scheme().compare("file", Qt::CaseInsensitive) != 0) continue;
        const QString host = u.host();
        if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0) continue;  // another machine
        // The name's bytes as the URL encodes them ("%E9" is the byte E9, a
        // name that is not UTF-8): decoding to text would change them.
        const QByteArray bytes = QByteArray::fromPercentEncoding(u.path(QUrl::FullyEncoded).toUtf8());
        // An encoded NUL would end the path early for the system while the
        // name's ending still looked like an icon's: no such file is taken.
        if (!bytes.startsWith('/') || bytes.contains('\0')) continue;
        files.push_back(bytes.toStdString());
    }
    return files;
}

void Control::SetOLEDropMode(bool manual) { widget_->setAcceptDrops(manual); }

namespace {

// The files of the drag in progress, read from its data once when it enters
// and reused while it moves: a long list is not parsed again on every move.
struct DragFiles {
    const QMimeData* data = nullptr;
    std::vector<std::string> files;

    const std::vector<std::string>& Of(const QMimeData* d, bool entering) {
        if (entering || d != data) {
            data = d;
            files = LocalFilesOf(d);
        }
        return files;
    }
    void Clear() {
        data = nullptr;
        files.clear();
    }
};

}  // namespace

void HookControlEvents(Control& c) {
    auto drag = std::make_shared<DragFiles>();
    new EventHook(c.widget(), [&c, drag](QEvent* e) {
        switch (e->type()) {
            case QEvent::Enter: c.fireNamed("MouseEnter", [&] { if (c.MouseEnter) c.MouseEnter(); }); return false;
            case QEvent::Leave: c.fireNamed("MouseLeave", [&] { if (c.MouseLeave) c.MouseLeave(); }); return false;
            case QEvent::DragLeave: drag->Clear(); return false;
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                if (!c.widget()->acceptDrops()) return false;
                auto* d = static_cast<QDragMoveEvent*>(e);
                const std::vector<std::string>& files = drag->Of(d->mimeData(), e->type() == QEvent::DragEnter);
                bool accept = !files.empty();
                QPointF p = d->position() - QPointF(c.ClientOriginX(), c.ClientOriginY());
                if (accept && c.OLEDragOver)
                    c.fireNamed("OLEDragOver", [&] { c.OLEDragOver(files, accept, float(p.x()), float(p.y())); });
                if (accept)
                    d->acceptProposedAction();
                else
                    d->ignore();
                return true;
            }
            case QEvent::Drop: {
                if (!c.widget()->acceptDrops()) return false;
                auto* d = static_cast<QDropEvent*>(e);
                std::vector<std::string> files = drag->Of(d->mimeData(), false);
                drag->Clear();
                bool accept = !files.empty();
                QPointF p = d->position() - QPointF(c.ClientOriginX(), c.ClientOriginY());
                // A drop the control refuses at this point does not reach it.
                if (accept && c.OLEDragOver)
                    c.fireNamed("OLEDragOver", [&] { c.OLEDragOver(files, accept, float(p.x()), float(p.y())); });
                if (accept && c.OLEDragDrop) {
                    c.fireNamed("OLEDragDrop", [&] { c.OLEDragDrop(files, float(p.x()), float(p.y())); });
                    d->acceptProposedAction();
                } else {
                    d->ignore();
                }
                return true;
            }
            default: return false;
        }
    });
}

// ------------------------------------------------------------- mouse icon

void Control::SetMouseIcon(int width, int height, const std::vector<uint8_t>& rgba, int hotX, int hotY) {
    constexpr int kMaxSide = 256;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() < static_cast<size_t>(width) * height * 4) {
        widget_->unsetCursor();
        return;
    }
    QImage img(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888);
    QPixmap pm = QPixmap::fromImage(img.copy());
    widget_->setCursor(QCursor(pm, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1)));
}

}  // namespace pix::forms
