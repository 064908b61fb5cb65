// The main window's look: the desktop's face colour on the bars and
// columns, the toolbar's symbols, and the small pictures of the tool images,
// the preview buttons, the colour-page buttons and the alpha sign, drawn
// here so that no picture file is needed.
#include <QAbstractButton>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cstring>
#include <vector>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/toolbar_rules.h"
#include "platform/forms/syscolor.h"

namespace {

// The toolbar's pictures: the desktop's own symbols for each command.
constexpr QStyle::StandardPixmap kToolbarPictures[19] = {
    QStyle::SP_FileIcon,           QStyle::SP_DialogOpenButton,      QStyle::SP_DialogSaveButton,
    QStyle::SP_DriveFDIcon,        QStyle::SP_FileDialogDetailedView, QStyle::SP_ArrowDown,
    QStyle::SP_DirOpenIcon,        QStyle::SP_DesktopIcon,           QStyle::SP_DialogDiscardButton,
    QStyle::SP_TrashIcon,          QStyle::SP_FileDialogContentsView, QStyle::SP_DialogApplyButton,
    QStyle::SP_DialogYesButton,    QStyle::SP_MessageBoxInformation, QStyle::SP_FileDialogListView,
    QStyle::SP_MediaSkipBackward,  QStyle::SP_ArrowBack,             QStyle::SP_ArrowForward,
    QStyle::SP_ComputerIcon,
};

// A picture drawn by `draw` on a transparent w x h canvas, as the image
// controls take it (32-bpp B, G, R, A, top row first).
template <typename F>
std::vector<uint8_t> Drawn(int w, int h, F draw) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        draw(p);
    }
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) std::memcpy(out.data() + static_cast<size_t>(y) * w * 4, img.constScanLine(y), w * 4);
    return out;
}

// The tool images 0..12: paint, erase, fill, replace colour, restore pixel,
// line, rectangle, filled rectangle, oval, filled oval, region, colour
// picker, clear tools.
void DrawTool(QPainter& p, int tool) {
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.5));
    switch (tool) {
        case 0:  // a pencil
            p.setBrush(QColor(240, 200, 60));
            p.drawPolygon(QPolygonF({QPointF(5, 19), QPointF(16, 4), QPointF(20, 7), QPointF(9, 22)}));
            p.setBrush(ink);
            p.drawPolygon(QPolygonF({QPointF(5, 19), QPointF(9, 22), QPointF(4, 23)}));
            break;
        case 1:  // an eraser
            p.setBrush(QColor(240, 150, 170));
            p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(12, 6), QPointF(21, 13), QPointF(12, 21)}));
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(3, 15), QPointF(7, 11), QPointF(16, 18), QPointF(12, 21)}));
            break;
        case 2:  // a bucket pouring
            p.setBrush(QColor(200, 200, 210));
            p.drawPolygon(QPolygonF({QPointF(4, 10), QPointF(12, 4), QPointF(20, 12), QPointF(12, 20)}));
            p.setBrush(QColor(30, 90, 220));
            p.drawEllipse(QRectF(17, 15, 5, 7));
            break;
        case 3:  // one colour for another
            p.setBrush(QColor(220, 40, 40));
            p.drawRect(QRectF(3, 3, 10, 10));
            p.setBrush(QColor(40, 160, 60));
            p.drawRect(QRectF(11, 11, 10, 10));
            break;
        case 4:  // a pixel copied back
            p.setBrush(QColor(30, 90, 220));
            p.drawRect(QRectF(4, 4, 7, 7));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(13, 13, 7, 7));
            p.drawLine(QPointF(10, 10), QPointF(15, 15));
            break;
        case 5: p.drawLine(QPointF(4, 20), QPointF(20, 4)); break;
        case 6: p.drawRect(QRectF(4, 6, 16, 12)); break;
        case 7:
            p.setBrush(QColor(30, 90, 220));
            p.drawRect(QRectF(4, 6, 16, 12));
            break;
        case 8: p.drawEllipse(QRectF(3, 5, 18, 14)); break;
        case 9:
            p.setBrush(QColor(30, 90, 220));
            p.drawEllipse(QRectF(3, 5, 18, 14));
            break;
        case 10:  // a selected region
            p.setPen(QPen(ink, 1, Qt::DashLine));
            p.drawRect(QRectF(4, 5, 16, 14));
            break;
        case 11:  // a dropper
            p.setBrush(QColor(80, 80, 80));
            p.drawEllipse(QRectF(14, 3, 7, 7));
            p.setPen(QPen(ink, 2.5));
            p.drawLine(QPointF(16, 8), QPointF(5, 19));
            break;
        default:  // no tool
            p.setPen(QPen(QColor(190, 30, 30), 2.5));
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
    }
}

}  // namespace

// The look of the bars and columns: the desktop's face colour, the
// toolbar's pictures and tips, sunken status panels.
void frmPixolune::DecorateWindow() {
    const win::COLORREF face = pix::forms::GetSysColor(pix::forms::COLOR_BTNFACE);
    for (pix::forms::PictureBoxControl* p :
         {&Toolbar.picToolbar[0], &Toolbar.picToolbar[1], &Toolbar.picToolbar[2], &StatusBar.picStatusBar[0],
          &StatusBar.picStatusBar[1], &IconsPanel.picContainerLeft, &Middle.picContainerMiddle,
          &Middle.picFraContainer, &Right.picContainerRight, &Right.picDispContainer[0], &Right.picDispContainer[1],
          &Gap.picOptEnlargeContainer, &Gap.picAlphaHoldViewContainer, &AniScreen.picANIContainer[0]})
        p->SetBackColor(face);
    for (int i = 0; i <= 5; ++i) StatusBar.picStatusPanel[i].SetBackColor(face);
    for (int i = 0; i <= 4; ++i) StatusBar.picStatusPanel[i].SetBorderStyle(1);
    for (int i = 0; i <= 4; ++i) Toolbar.cmdTBSep[i].SetBackColor(face);
    for (int i = 0; i <= 18; ++i) {
        auto& b = Toolbar.cmdTB[i];
        b.SetToolTipText(pix::editor::kToolbarButtons[static_cast<size_t>(i)].tip);
        if (auto* button = dynamic_cast<QAbstractButton*>(b.widget()))
            button->setIcon(button->style()->standardIcon(kToolbarPictures[i]));
    }
    static const char* const toolTips[13] = {"Paint", "Erase", "Fill", "Replace Color", "Restore/Copy Pixel",
                                             "Line", "Rectangle/Square", "Filled Rectangle/Square", "Oval/Circle",
                                             "Filled Oval/Circle", "Region (Rectangle or Square)",
                                             "Color Picker (Pick Color From Icon)", "Clear Tools"};
    for (int i = 0; i <= 12; ++i) {
        Right.imgTool[i].SetPicture(24, 24, Drawn(24, 24, [i](QPainter& p) { DrawTool(p, i); }));
        Right.imgTool[i].SetToolTipText(toolTips[i]);
    }
    // the buttons beside the previews: up and down arrows
    for (int i = 0; i <= 1; ++i)
        Middle.imgUpdIconsPanel[i].SetPicture(16, 16, Drawn(16, 16, [i](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 60, 60));
            if (i == 1) p.drawPolygon(QPolygonF({QPointF(3, 11), QPointF(8, 4), QPointF(13, 11)}));
            else p.drawPolygon(QPolygonF({QPointF(3, 5), QPointF(8, 12), QPointF(13, 5)}));
        }));
    Middle.imgUpdIconsPanel[0].SetToolTipText("Editing area into the container");
    Middle.imgUpdIconsPanel[1].SetToolTipText("Container into the editing area");
    // the colour-page buttons: 16 colours, 48 colours, a grey palette, a value
    for (int page = 0; page <= 3; ++page)
        ColourPanel.imgGetColorChart[page].SetPicture(50, 18, Drawn(50, 18, [page](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QColor(128, 128, 128));
            p.setBrush(Qt::white);
            p.drawRect(0, 0, 49, 17);
            const int cells = page == 0 ? 8 : 12;
            for (int i = 0; i < cells * 2 && page < 3; ++i) {
                const int x = 2 + (i % cells) * (46 / cells), y = 2 + (i / cells) * 7;
                const QColor c = page == 2 ? QColor::fromHsv(0, 0, 255 * i / (cells * 2))
                                           : QColor::fromHsv((i * 360 / (cells * 2)) % 360, 200, i % 2 ? 160 : 250);
                p.fillRect(x, y, 46 / cells - 1, 6, c);
            }
            if (page == 3) {
                p.setPen(QColor(40, 40, 40));
                p.drawText(QRect(0, 0, 50, 18), Qt::AlignCenter, "#");
            }
        }));
    // the alpha sign of the status bar: a chequer behind a half-clear square
    StatusBar.imgAlphaOnStatusPanel.SetPicture(16, 16, Drawn(16, 16, [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) p.fillRect(x * 4, y * 4, 4, 4, (x + y) % 2 ? QColor(200, 200, 200) : Qt::white);
        p.fillRect(3, 3, 10, 10, QColor(30, 90, 220, 140));
    }));
    // the separators: an etched line in the middle
    for (int i = 0; i <= 3; ++i) {
        auto& s = Toolbar.cmdTBSep[i].Surface();
        s.Line(3, 1, 3, s.ScaleHeight() - 1, 0x808080);
        s.Line(4, 1, 4, s.ScaleHeight() - 1, 0xFFFFFF);
        s.PersistDrawing();
    }
}

