// The picture-box control (a headless pix::PictureBox shown 1:1, with an
// overlay drawn on a copy at paint time) and the Shape control.
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstring>

#include "platform/forms/forms_internal.h"
#include "platform/forms/qt_bridge.h"

namespace pix::forms {

namespace {

// Copies n 32-bpp pixels, their fourth byte set to 0xFF (two at a time).
void CopyOpaque(const uint8_t* src, uint32_t* dst, int n) {
    // An odd last pixel is left for the tail: with n = 5 the loop copies pixels 0 to 3 and stops
    // at x = 4. An n of 0 copies nothing.
    int x = 0;
    for (; x + 2 <= n; x += 2) {
        uint64_t two;
        // memcpy, not a cast pointer, since a row may start where an 8-byte read is not aligned.
        std::memcpy(&two, src + 4 * x, 8);
        two |= 0xFF000000FF000000ull;
        std::memcpy(dst + x, &two, 8);
    }
    if (x < n) {
        uint32_t one;
        std::memcpy(&one, src + 4 * x, 4);
        dst[x] = one | 0xFF000000u;
    }
}

// The pixels of a rectangle of a bitmap (any part outside is left out),
// written into `buffer` (kept from the last call, its memory used again
// when it has the size and nothing else holds it).
QImage ImageOfRect(win::HBITMAP bmp, QRect r, QImage& buffer) {
    if (!bmp) return QImage();
    // After the cut the coordinates lie inside the bitmap, which the row arithmetic below relies
    // on. The result can be smaller than the rectangle asked for.
    r &= QRect(0, 0, bmp->width, bmp->height);
    if (r.isEmpty()) return QImage();
    // Other depths are converted whole and then cut; `buffer` is left untouched.
    if (bmp->bpp != 32) return ImageOfBitmap(bmp).copy(r);
    // The image returned shares its pixels with `buffer`. If a caller still holds the last one,
    // isDetached() is false and new memory is taken, so that image keeps its content.
    if (buffer.size() != r.size() || buffer.format() != QImage::Format_RGB32 || !buffer.isDetached())
        buffer = QImage(r.size(), QImage::Format_RGB32);
    if (buffer.isNull()) return QImage();  // no memory for it: nothing is drawn
    for (int y = 0; y < r.height(); ++y)  // B, G, R bytes as Qt keeps them
        CopyOpaque(bmp->row(r.y() + y) + 4 * static_cast<size_t>(r.x()),
                   reinterpret_cast<uint32_t*>(buffer.scanLine(y)), r.width());
    return buffer;
}

}  // namespace

// Shows a pix::PictureBox.
class PictureWidget : public QWidget {
public:
    PictureWidget(PictureBoxControl* ctrl, PictureBox* box) : ctrl_(ctrl), box_(box) {
        // Without tracking Qt reports moves only while a button is down.
        setMouseTracking(true);
        // Qt no longer erases the background first, so paintEvent has to cover what it is asked to
        // paint.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);  // pixels stay blocks at any ratio
        const int bw = box_->BorderWidth();
        // The white lines come last and so win the corners they share with the grey ones, at the
        // bottom left and top right.
        if (bw > 0) {
            p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
            p.setPen(QColor(0xA0, 0xA0, 0xA0));
            p.drawLine(0, 0, width() - 1, 0);
            p.drawLine(0, 0, 0, height() - 1);
            p.setPen(QColor(0x69, 0x69, 0x69));
            p.drawLine(1, 1, width() - 2, 1);
            p.drawLine(1, 1, 1, height() - 2);
            p.setPen(QColor(0xFF, 0xFF, 0xFF));
            p.drawLine(0, height() - 1, width() - 1, height() - 1);
            p.drawLine(width() - 1, 0, width() - 1, height() - 1);
        }
        // Widget coordinates include the border, surface coordinates do not. With bw = 2 and an
        // inner size of 96 by 96, a repaint of (0, 0, 50, 50) becomes dirty = (2, 2, 48, 48), is
        // read from the surface at (0, 0, 48, 48) and is drawn back at (2, 2).
        const QRect inner(bw, bw, box_->ScaleWidth(), box_->ScaleHeight());
        const QRect dirty = e->rect() & inner;
        if (dirty.isEmpty()) return;
        // Only the part to repaint is converted.
        QImage img = ctrl_->shownPart(dirty.translated(-bw, -bw));
        if (!img.isNull()) p.drawImage(dirty.topLeft(), img);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // The surface follows the box however it was sized.
        if (box_->Width() != width() || box_->Height() != height()) box_->SetOuterSize(width(), height());
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Positions count from inside the border, so a press on the border itself is negative: (1,
        // 1) with bw = 2 gives (-1, -1).
        QPointF pt = inner(e);
        ctrl_->fire("MouseDown", ctrl_->MouseDown, ButtonOf(e->button()), ShiftStateOf(e->modifiers()),
                    float(pt.x()), float(pt.y()));
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        // The second press of a double click: DblClick instead of MouseDown,
        // and its release makes no Click.
        if (e->button() == Qt::LeftButton) {
            // Set before the handler runs: a DblClick that opens a loop of its own may see the
            // release in there.
            afterDouble_ = true;
            ctrl_->fire("DblClick", ctrl_->DblClick);
        } else {
            mousePressEvent(e);
        }
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        QPointF pt = inner(e);
        // A move has no button of its own in Qt, so the buttons held down are passed instead.
        ctrl_->fire("MouseMove", ctrl_->MouseMove, ButtonsOf(e->buttons()), ShiftStateOf(e->modifiers()),
                    float(pt.x()), float(pt.y()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QPointF pt = inner(e);
        ctrl_->fire("MouseUp", ctrl_->MouseUp, ButtonOf(e->button()), ShiftStateOf(e->modifiers()), float(pt.x()),
                    float(pt.y()));
        // Click follows MouseUp, and only for a left release inside the widget. A double click
        // thus gives MouseDown, MouseUp, Click, DblClick, MouseUp.
        const bool click = e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && !afterDouble_;
        if (e->button() == Qt::LeftButton) afterDouble_ = false;
        if (click) ctrl_->fire("Click", ctrl_->Click);
    }

private:
    QPointF inner(QMouseEvent* e) const {
        int bw = box_->BorderWidth();
        return e->position() - QPointF(bw, bw);
    }
    PictureBoxControl* ctrl_;
    PictureBox* box_;
    bool afterDouble_ = false;
};

// ------------------------------------------------------------ picture box

PictureBoxControl::PictureBoxControl(Parent parent, const std::string& name, int index)
    : PictureBoxControl(parent, name, index, new PictureBox) {}

// The widget is made before the Control base and surface_ exist, so PictureWidget's constructor
// may only store the two pointers.
PictureBoxControl::PictureBoxControl(Parent parent, const std::string& name, int index, PictureBox* box)
    : Control(parent, name, new PictureWidget(this, box), index), surface_(box) {
    surface_->Name = name;
    // Helpers that draw on the surface alone can show their drawing at once.
    surface_->OnRefresh = [this] { widget()->repaint(); };
}

// The callback holds `this`; it is dropped first so that no refresh reaches a control being taken
// down.
PictureBoxControl::~PictureBoxControl() { surface_->OnRefresh = nullptr; }

void PictureBoxControl::SetBorderStyle(int style) {
    // The box and the client origin are read before the style changes, as the origin depends on
    // the border. The outer box stays as it was and the inner area gives way.
    const int w = Width(), h = Height(), left = Left(), top = Top();
    const int oldOrigin = ClientOriginX();
    surface_->BorderStyle = style;
    MoveBox(left, top, w, h);
    placeChildren(oldOrigin);
}

// Keeps the children at the same place relative to the inner area: when the origin goes from 0 to
// 2, a child widget at (10, 10) moves to (12, 12).
void PictureBoxControl::placeChildren(int oldOrigin) {
    const int delta = ClientOriginX() - oldOrigin;
    if (delta == 0) return;
    for (Control* c : ParentForm().Controls())
        if (c->Container() == this) c->widget()->move(c->widget()->pos() + QPoint(delta, delta));
}

void PictureBoxControl::SetBackColor(win::COLORREF c) {
    surface_->SetBackColor(c);
    Refresh();
}

void PictureBoxControl::MoveBox(int left, int top, int width, int height) {
    // The surface is sized before the widget, so the resizeEvent that follows finds both equal and
    // does not size it again. Negative sizes become 0.
    surface_->SetOuterSize(std::max(0, width), std::max(0, height));
    Control::Move(left, top, surface_->Width(), surface_->Height());
    widget()->update();
}

// The opposite way to MoveBox: the surface already has its new size and the control takes it over.
void PictureBoxControl::SyncSize() {
    Control::Move(Left(), Top(), surface_->Width(), surface_->Height());
    widget()->update();
}

void PictureBoxControl::SetMousePointer(int shape) {
    // 0 drops the widget's own cursor, so the parent's shows; other values are used directly as
    // Qt::CursorShape numbers, e.g. 3 for the wait cursor.
    if (shape == 0)
        widget()->unsetCursor();
    else
        widget()->setCursor(QCursor(static_cast<Qt::CursorShape>(shape)));
}

// Takes surface coordinates and paints before it returns. With bw = 2, x = -5 and width = 10 cover
// widget columns -3 to 6, cut to 2 to 6.
void PictureBoxControl::RefreshRect(int x, int y, int width, int height) {
    const int bw = surface_->BorderWidth();
    QRect r = QRect(x + bw, y + bw, width, height) & QRect(bw, bw, ScaleWidth(), ScaleHeight());
    if (!r.isEmpty()) widget()->repaint(r);
}

QImage PictureBoxControl::shownPart(const QRect& r) {
    if (!painted_) painted_ = std::make_unique<QImage>();
    // With no overlay the surface is read directly and the second copy is saved.
    if (!PaintOverlay) return ImageOfRect(surface_->Image(), r, *painted_);
    if (!shown_) shown_ = std::make_unique<PictureBox>();
    // The scratch box has the full inner size, not that of r, so the overlay draws in the same
    // coordinates as on the surface. It is kept between paints.
    shown_->SetInnerSize(ScaleWidth(), ScaleHeight());
    // The overlay draws on a fresh copy of the part shown; what it draws
    // elsewhere is never shown.
    win::BitBlt(shown_->hDC(), r.x(), r.y(), r.width(), r.height(), surface_->hDC(), r.x(), r.y(), win::SRCCOPY);
    drawOverlay(shown_->hDC());
    return ImageOfRect(shown_->Image(), r, *painted_);
}

// What the handler selects into the DC is undone afterwards; this matters for shown_, whose DC
// serves the next paint too.
void PictureBoxControl::drawOverlay(win::HDC dc) {
    const int saved = win::SaveDC(dc);
    fireNamed("PaintOverlay", [&] { PaintOverlay(dc); });
    win::RestoreDC(dc, saved);
}

// The whole inner area with its overlay, without the border, in a new box that belongs to the
// caller. The surface itself is not drawn on.
std::unique_ptr<PictureBox> PictureBoxControl::RenderShown() {
    auto out = std::make_unique<PictureBox>();
    out->SetInnerSize(ScaleWidth(), ScaleHeight());
    win::BitBlt(out->hDC(), 0, 0, ScaleWidth(), ScaleHeight(), surface_->hDC(), 0, 0, win::SRCCOPY);
    if (PaintOverlay) drawOverlay(out->hDC());
    return out;
}

// ------------------------------------------------------------------ shape

namespace {

class ShapeWidget : public QWidget {
public:
    explicit ShapeWidget(const Shape::Style* style) : style_(style) {
        // Mouse events go to whatever lies beneath the shape.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No background is painted, so what is beneath shows through where the shape is not
        // filled.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Shape::Style& s = *style_;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, false);
        const int bw = std::max(1, s.borderWidth);
        QPen pen(ToQColor(s.borderColor), bw);
        // Mitred joins keep the corners of a thick rectangle square.
        pen.setJoinStyle(Qt::MiterJoin);
        // Styles 1 and 6 have no case and come out solid. Style 0 draws no outline, but the border
        // width still insets the figure.
        switch (s.borderStyle) {
            case 0: pen = Qt::NoPen; break;
            case 2: pen.setStyle(Qt::DashLine); break;
            case 3: pen.setStyle(Qt::DotLine); break;
            case 4: pen.setStyle(Qt::DashDotLine); break;
            case 5: pen.setStyle(Qt::DashDotDotLine); break;
            default: pen.setStyle(Qt::SolidLine); break;
        }
        p.setPen(pen);
        p.setBrush(s.fillStyle == 0 ? QBrush(ToQColor(s.fillColor)) : QBrush(Qt::NoBrush));
        // The outline lies inside the control's rectangle.
        QRectF r(bw / 2.0, bw / 2.0, width() - bw, height() - bw);
        // The odd codes are the equal-sided forms, centred. A 100 by 60 control with bw = 2 has r
        // = (1, 1, 98, 58); the side is 58 and r becomes (21, 1, 58, 58).
        if (s.shape == 1 || s.shape == 3 || s.shape == 5) {
            const double side = std::min(r.width(), r.height());
            r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        }
        if (s.shape == 2 || s.shape == 3)
            p.drawEllipse(r);
        else if (s.shape == 4 || s.shape == 5)
            p.drawRoundedRect(r, std::min(r.width(), r.height()) / 6, std::min(r.width(), r.height()) / 6);
        else
            p.drawRect(r);
    }

private:
    const Shape::Style* style_;
};

}  // namespace

// style_ is not yet constructed when its address is passed, so the widget may only store it here
// and read it when painting.
Shape::Shape(Parent parent, const std::string& name, int index)
    : Control(parent, name, new ShapeWidget(&style_), index) {
    StackWindowless(widget());
}
// Codes out of range go to the nearest end, e.g. 9 to 5. As in the other setters, update() only
// queues a paint, so several changes in a row share one.
void Shape::SetShape(int shape) {
    style_.shape = std::clamp(shape, 0, 5);
    widget()->update();
}
void Shape::SetBorderColor(win::COLORREF c) {
    style_.borderColor = c;
    widget()->update();
}
void Shape::SetBorderWidth(int w) {
    style_.borderWidth = std::max(1, w);
    widget()->update();
}
void Shape::SetBorderStyle(int style) {
    style_.borderStyle = std::clamp(style, 0, 6);
    widget()->update();
}
// Not clamped: 0 fills, and any other value leaves the inside empty.
void Shape::SetFillStyle(int style) {
    style_.fillStyle = style;
    widget()->update();
}
void Shape::SetFillColor(win::COLORREF c) {
    style_.fillColor = c;
    widget()->update();
}

}  // namespace pix::forms
