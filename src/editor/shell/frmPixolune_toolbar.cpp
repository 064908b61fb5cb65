// The main window's toolbar: 19 picture buttons that run menu commands,
// their tips and pictures (normal, and highlighted under the mouse), and the
// enabling of the buttons from the window's state.
#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cstring>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/toolbar_rules.h"
#include "platform/clipboard.h"

using pix::editor::kToolbarButtons;
using pix::editor::ToolbarMenu;

namespace {

// The menu array a button's command is an item of.
const char* MenuNameOf(ToolbarMenu m) {
    // There is no default case, so a compiler that checks enum switches can report a ToolbarMenu
    // value that has no name here.
    switch (m) {
        case ToolbarMenu::FileNew: return "mnuFileNewSub";
        case ToolbarMenu::File: return "mnuFileSub";
        case ToolbarMenu::FileImport: return "mnuFileSubImportSub";
        case ToolbarMenu::Extract: return "mnuExtractSub";
        case ToolbarMenu::Capture: return "mnuCaptureSub";
        case ToolbarMenu::Edit: return "mnuEditSub";
        case ToolbarMenu::Inquiry: return "mnuInquirySub";
        case ToolbarMenu::Alpha: return "mnuAlphaSub";
    }
    return "";
}

// The byte vectors in ToolbarPictures carry no size of their own. SetToolbarPicture and
// InitToolbar read them back with these two constants, so ButtonPicture must draw at exactly this
// size.
constexpr int kPictureW = 20, kPictureH = 16;

// The pictogram of button i, drawn in a 20 x 16 box.
void DrawPictogram(QPainter& p, int i) {
    const QColor ink(40, 40, 60), paper(255, 255, 255), blue(40, 90, 200), red(200, 50, 40), green(40, 150, 60),
        yellow(235, 190, 40);
    p.setRenderHint(QPainter::Antialiasing, false);
    auto page = [&](int x, int y, int w, int h) {
        p.setPen(ink);
        p.setBrush(paper);
        p.drawRect(x, y, w, h);
    };
    auto arrow = [&](int x1, int y1, int x2, int y2, const QColor& c) {
        p.setPen(QPen(c, 2));
        p.drawLine(x1, y1, x2, y2);
        // The head is two short strokes from the tip. Along the arrow both go back by 3, and
        // across it, where the offset is 0, one takes +3 and the other -3. For arrow(3, 8, 16, 8)
        // dx is -3 and dy is 0, so the strokes end at (13, 11) and (13, 5). A diagonal arrow would
        // draw the same stroke twice.
        const int dx = x2 > x1 ? -3 : x2 < x1 ? 3 : 0, dy = y2 > y1 ? -3 : y2 < y1 ? 3 : 0;
        p.drawLine(x2, y2, x2 + (dx ? dx : 3), y2 + (dy ? dy : 3));
        p.drawLine(x2, y2, x2 + (dx ? dx : -3), y2 + (dy ? dy : -3));
    };
    auto disk = [&](const QColor& c) {
        p.setPen(ink);
        p.setBrush(c);
        p.drawRect(4, 1, 12, 13);
        p.setBrush(paper);
        p.drawRect(7, 1, 6, 4);
        p.drawRect(6, 8, 8, 5);
    };
    // The case numbers are the button indexes of kToolbarButtons, so reordering that table means
    // reordering these cases too.
    switch (i) {
        case 0:  // New
            page(5, 1, 10, 13);
            p.setPen(yellow);
            p.drawLine(13, 0, 17, 4);
            p.drawLine(17, 0, 13, 4);
            break;
        case 1:  // Open
            p.setPen(ink);
            p.setBrush(yellow);
            p.drawRect(2, 4, 15, 10);
            p.drawRect(2, 2, 6, 2);
            break;
        case 2: disk(blue); break;  // Save
        case 3:                     // Save as
            disk(blue);
            p.setPen(red);
            p.drawLine(14, 10, 18, 14);
            break;
        case 4:  // Auto generate sizes
            page(1, 7, 6, 6);
            page(8, 4, 8, 9);
            page(12, 1, 6, 6);
            break;
        case 5:  // Import with crop
            page(3, 2, 14, 11);
            p.setPen(QPen(red, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(6, 5, 8, 6);
            break;
        case 6:  // Extract from a resource file
            page(2, 1, 9, 13);
            p.setBrush(green);
            p.drawRect(12, 6, 6, 6);
            arrow(8, 8, 13, 8, ink);
            break;
        case 7:  // Capture
            p.setPen(ink);
            p.setBrush(QColor(90, 90, 100));
            p.drawRect(2, 4, 16, 10);
            p.setBrush(paper);
            p.drawEllipse(7, 6, 6, 6);
            break;
        case 8:  // Cut and copy
            p.setPen(QPen(ink, 1));
            p.drawEllipse(3, 10, 4, 4);
            p.drawEllipse(12, 10, 4, 4);
            p.drawLine(6, 10, 13, 1);
            p.drawLine(13, 10, 6, 1);
            break;
        case 9:  // Delete region
            p.setPen(QPen(red, 2));
            p.drawLine(5, 3, 15, 13);
            p.drawLine(15, 3, 5, 13);
            break;
        case 10:  // Copy
            page(2, 1, 9, 10);
            page(8, 5, 9, 10);
            break;
        case 11:  // Paste per screen colour
        case 12:  // Paste per top pixel
            p.setPen(ink);
            p.setBrush(QColor(170, 120, 60));
            p.drawRect(3, 2, 12, 13);
            page(8, 6, 9, 9);
            // The small swatch is all that tells the two paste buttons apart: grey for 11, red for
            // 12.
            p.fillRect(10, 8, 3, 3, i == 11 ? QColor(192, 192, 192) : red);
            break;
        case 13:  // General properties
            p.setPen(blue);
            p.setBrush(paper);
            p.drawEllipse(3, 1, 14, 14);
            p.fillRect(9, 6, 2, 6, blue);
            p.fillRect(9, 3, 2, 2, blue);
            break;
        case 14:  // Items of the multi-item file
            // A one-pixel outline makes each 7 x 7 rectangle cover 8 x 8 pixels. The last one
            // starts at (12, 8) and ends at (19, 15), the bottom right corner of the box, so a
            // larger step or size would be cut off.
            for (int k = 0; k < 3; ++k) page(2 + k * 5, 2 + k * 3, 7, 7);
            break;
        case 15:  // Undo all
            arrow(16, 4, 3, 4, blue);
            arrow(16, 11, 3, 11, blue);
            break;
        case 16:  // Undo
            arrow(16, 8, 3, 8, blue);
            break;
        case 17:  // Redo
            arrow(3, 8, 16, 8, blue);
            break;
        case 18: {  // Alpha
            QLinearGradient g(2, 0, 18, 0);
            g.setColorAt(0, QColor(40, 90, 200, 255));
            g.setColorAt(1, QColor(40, 90, 200, 30));
            p.setPen(ink);
            p.setBrush(g);
            p.drawRect(2, 2, 16, 12);
            break;
        }
        default: break;
    }
}

// Declared ahead because ButtonPicture calls it before its definition.
std::vector<uint8_t> BgraOf(const QImage& img);

// The background stays transparent, so the button's own face shows through the normal picture. The
// highlight plate is painted first, because the pictogram has to lie on top of it.
std::vector<uint8_t> ButtonPicture(int i, bool highlighted) {
    QImage img(kPictureW, kPictureH, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (highlighted) {
        p.setPen(QColor(60, 110, 200));
        p.setBrush(QColor(200, 220, 250));
        // The outline adds a pixel to the right and below, hence the minus 1: the frame covers
        // 0..19 by 0..15.
        p.drawRect(0, 0, kPictureW - 1, kPictureH - 1);
    }
    DrawPictogram(p, i);
    // The painter must be finished with the image before its pixels are read.
    p.end();
    return BgraOf(img);
}

// Format_ARGB32 stores each pixel as a 32-bit value 0xAARRGGBB, which lies in memory as B, G, R, A
// on a little-endian machine. Rows are copied one at a time so that the result is tightly packed
// whatever the image's line stride is.
std::vector<uint8_t> BgraOf(const QImage& img) {
    const QImage c = img.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint8_t> out(static_cast<size_t>(c.width()) * c.height() * 4);
    for (int y = 0; y < c.height(); ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * c.width() * 4, c.constScanLine(y),
                    static_cast<size_t>(c.width()) * 4);
    return out;
}


}  // namespace

// Works only from the pictures InitToolbar has stored. With no button widget or an empty picture
// the icon stays as it was, but the highlight flag is still recorded.
void frmPixolune::SetToolbarPicture(int index, bool highlighted) {
    const std::vector<uint8_t>& bgra = ToolbarPictures[static_cast<size_t>(index)][highlighted ? 1 : 0];
    if (auto* button = qobject_cast<QAbstractButton*>(Toolbar.cmdTB[index].widget()); button && !bgra.empty()) {
        // This QImage only borrows the stored bytes. The pixmap made from it holds its own pixels,
        // so the icon does not depend on the vector afterwards.
        const QImage img(bgra.data(), kPictureW, kPictureH, kPictureW * 4, QImage::Format_ARGB32);
        button->setIcon(QIcon(QPixmap::fromImage(img)));
        button->setIconSize(QSize(kPictureW, kPictureH));
    }
    ToolbarHighlighted[static_cast<size_t>(index)] = highlighted;
}

void frmPixolune::InitToolbar() {
    for (const auto& b : kToolbarButtons) {
        const int i = b.index;
        Toolbar.cmdTB[i].SetToolTipText(b.tip);
        Toolbar.cmdTB[i].SetCaption("");
        ToolbarPictures[i][0] = ButtonPicture(i, false);
        ToolbarPictures[i][1] = ButtonPicture(i, true);
        Toolbar.imgBTNA[i].SetPicture(kPictureW, kPictureH, ToolbarPictures[i][0]);
        Toolbar.imgBTNB[i].SetPicture(kPictureW, kPictureH, ToolbarPictures[i][1]);
        // The index is captured by value, since the loop variable is gone by the time the button
        // is clicked.
        Toolbar.cmdTB[i].Click = [this, i] { cmdTB_Click(i); };
        Toolbar.cmdTB[i].MouseEnter = [this, i] { cmdTB_MouseMove(i); };
    }
    // Moving from a button onto a separator or the bar itself is what takes the highlight off, as
    // no leave handler is set on the buttons.
    Toolbar.cmdTBSep.ForEach([this](pix::forms::PictureBoxControl& s, int) { s.MouseEnter = [this] { ShowNormalToolbarPictures(); }; });
    Toolbar.picToolbar.ForEach([this](pix::forms::PictureBoxControl& s, int) { s.MouseEnter = [this] { ShowNormalToolbarPictures(); }; });
    ShowNormalToolbarPictures();
    SidePanels.cmdEditAlphaChannel.Click = [this] { cmdEditAlphaChannel_Click(); };
    // Whether the clipboard holds a picture is one of the inputs of the enabling rules, so they
    // are applied again at each change.
    ClipboardChange = [this] { UpdateToolbarState(); };
}

void frmPixolune::ShowNormalToolbarPictures() {
    for (int i = 0; i < 19; ++i) SetToolbarPicture(i, false);
}

// Resetting all the buttons first keeps at most one highlighted, even when the mouse goes straight
// from one button to the next.
void frmPixolune::cmdTB_MouseMove(int index) {
    ShowNormalToolbarPictures();
    SetToolbarPicture(index, true);
}

// A snapshot of the window's state at the time of the call, for rules that never touch the window.
// It goes stale with the next edit, so callers gather it afresh instead of keeping it.
pix::editor::CommandState frmPixolune::GatherCommandState() {
    pix::editor::CommandState s;
    const ContainerRecord& c = CurrentRecord();
    s.iconsListShown = IconsListShown();
    s.inEditingArea = c.InEditingArea;
    s.isMultiItem = c.IsMultiItem;
    s.hasAlpha = c.HasAlpha;
    s.alphaFlat = c.AlphaFlat;
    s.regionExists = Region.RegionExists;
    s.undoCount = Undo.UndoCount();
    s.redoCount = Undo.RedoCount();
    s.clipboardHasPicture = pix::clipboard::HasImage();
    s.currentContainer = CurrentContainer();
    for (int i = 0; i < 6; ++i) s.containerHasIcon[static_cast<size_t>(i)] = Record(i).HasIcon;
    return s;
}

void frmPixolune::UpdateToolbarState() {
    const pix::editor::ToolbarEnabling e = pix::editor::UpdateToolbarState(GatherCommandState());
    // An entry without a value means the rules have no say on that button, and its present
    // enabling is kept.
    for (int i = 0; i < 19; ++i)
        if (e.button[static_cast<size_t>(i)]) Toolbar.cmdTB[i].SetEnabled(*e.button[static_cast<size_t>(i)]);
    if (e.alphaHoldView) Gap.cmdAlphaHoldView.SetEnabled(*e.alphaHoldView);
}

void frmPixolune::cmdTB_Click(int index) {
    Middle.picContainerMiddle.SetFocus();
    const auto& b = kToolbarButtons[static_cast<size_t>(index)];
    int item = b.item;
    // What Copy runs depends on the state at the moment of the click, so the table's item is
    // replaced here. A negative item runs nothing.
    if (index == 10) item = pix::editor::CopyButtonEditItem(GatherCommandState());
    if (item >= 0) RunMenuItem(MenuNameOf(b.menu), item);
    // Cut and copy can alter what the other buttons depend on, so the enabling is worked out again
    // after the command.
    if (index == 8 || index == 10) UpdateToolbarState();
    ShowNormalToolbarPictures();
}

void frmPixolune::cmdEditAlphaChannel_Click() { RunMenuItem("mnuAlphaSub", 0); }

// Does nothing when the menu item is not found or has no handler.
void frmPixolune::RunMenuItem(const std::string& menu, int index) {
    if (pix::forms::Menu* m = FindMenu(menu, index); m && m->Click) m->Click();
}
