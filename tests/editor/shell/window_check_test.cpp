// The window check that every screenshot of a window runs (FormDriver::
// SaveShot): it finds a control or a caption lying under another one (a
// container of controls included) or on a frame's line, a caption a
// shape's edge or a drawn line runs through, a control cut by its
// container's edge, a cut caption or
// column text, list columns that run together, list text against the
// list's border and a faint disabled caption, each planted in a window of
// its own, and passes that window without them; a short message box is
// wide enough for its title.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "platform/forms/control_style.h"
#include "platform/forms/forms.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "support/formdriver.h"
#include "support/qt_dialogs.h"
#include "support/text_fit.h"
#include "support/window_check.h"

using pix::test::FormDriver;
using pix::test::WindowFaults;

namespace {

namespace forms = pix::forms;

// A small grey window: a button, a caption, a disabled check box and a
// frame holding a text box and a list of tabbed lines, each placed where it
// fits; a case plants one fault in it.
class frmPlanted : public forms::Form {
public:
    frmPlanted() : Form("frmPlanted") {
        SetCaption("Planted");
        SetBorderStyle(3);
        SetBackColor(win::RGB(192, 192, 192));
        SetClientSize(320, 290);
        cmdGo.Move(20, 20, 90, 26);
        cmdGo.SetCaption("Go");
        cmdGo.Click = [this] { ++clicks; };
        shpUnder.Move(250, 60, 30, 30);
        lblNote.Move(20, 60, 200, 20);
        lblNote.SetCaption("Short note");
        ckbOff.Move(20, 100, 220, 20);
        ckbOff.SetCaption("Suspend antialiasing if any");
        ckbOff.SetEnabled(false);
        picBar.Move(200, 10, 100, 40);
        cmdIn.Move(40, 5, 56, 24);
        cmdIn.SetCaption("In");
        lblBar.Move(4, 12, 34, 16);
        lblBar.SetCaption("Bar");
        fraBox.Move(20, 140, 280, 130);
        fraBox.SetCaption("Items");
        txbName.Move(150, 24, 120, 22);
        lisItems.Move(12, 56, 256, 62);
        lisItems.SetTabStops(kStops);
        lisItems.AddItem("Ref 1\t32 BPP\tWith Alpha");
        lisItems.AddItem("Ref 2\t08 BPP\t256-Color");
        fraOver.Move(300, 275, 10, 10);
        shpOver.Move(250, 95, 30, 30);
    }
    static inline const std::vector<int> kStops = {50, 110};
    forms::CommandButton cmdGo{*this, "cmdGo"};
    forms::Shape shpUnder{*this, "shpUnder"};  // made before the caption: under it
    forms::Label lblNote{*this, "lblNote"};
    forms::CheckBox ckbOff{*this, "ckbOff"};
    forms::PictureBoxControl picBar{*this, "picBar"};  // holds a button, as toolbars do
    forms::CommandButton cmdIn{picBar, "cmdIn"};
    forms::Label lblBar{picBar, "lblBar"};
    forms::Frame fraBox{*this, "fraBox"};
    forms::TextBox txbName{fraBox, "txbName"};
    forms::ListBox lisItems{fraBox, "lisItems"};
    forms::Frame fraOver{*this, "fraOver"};  // made last: over the others
    forms::Shape shpOver{*this, "shpOver"};   // made after the captions: over them
    int clicks = 0;
};

// Draws a list's lines from the very edge of each line, as a list drawn
// without the style's text margin does.
class AtEdgeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->drawText(option.rect, Qt::AlignLeft | Qt::AlignVCenter, index.data().toString().replace('\t', ' '));
    }
};

// A list with column titles laid on the window where nothing else lies,
// its second column `width` pixels wide; the line's second text `cell`.
void PlantColumns(frmPlanted& f, int width, const QString& cell) {
    auto* tree = new QTreeWidget(f.widget());
    tree->setObjectName("treFiles");
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({"Name", "Date Modified"});
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{"a.ico", cell}));
    tree->header()->setStretchLastSection(false);
    tree->header()->resizeSection(0, 40);
    tree->header()->resizeSection(1, width);
    tree->setGeometry(180, 54, 130, 80);
    tree->show();
}

struct Plant {
    const char* name;
    std::function<void(frmPlanted&)> plant;
    const char* found;  // a piece of the one fault line expected ("" none)
};

TEST(WindowCheck, FindsEachPlantedFaultAndPassesTheWindowWithout) {
    const Plant cases[] = {
        {"no fault (the program's disabled grey is readable on grey)", [](frmPlanted&) {}, ""},
        {"an empty frame made after the button, over it",
         [](frmPlanted& f) { f.fraOver.Move(10, 10, 120, 40); }, "cmdGo is covered by fraOver"},
        {"a label made after the button lies under it, as labels have no window: its caption is hidden",
         [](frmPlanted& f) { f.lblNote.Move(30, 24, 120, 40); }, "caption of lblNote is covered by cmdGo"},
        {"a container of controls made after the button, over it",
         [](frmPlanted& f) { f.picBar.Move(60, 28, 120, 30); }, "cmdGo is covered by picBar"},
        {"a caption wider than its label",
         [](frmPlanted& f) {
             f.lblNote.SetWidth(60);
             f.lblNote.SetCaption("A note far too long for it");
         },
         "cut text: lblNote"},
        {"a button caption taller than the button", [](frmPlanted& f) { f.cmdGo.SetHeight(8); }, "cut text: cmdGo"},
        {"the style's light grey on grey",
         [](frmPlanted& f) {
             QPalette pal = f.ckbOff.widget()->palette();
             pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xBE, 0xBE, 0xBE));
             f.ckbOff.widget()->setPalette(pal);
         },
         "faint: ckbOff \"Suspend antialiasing if any\": disabled text #bebebe on #c0c0c0"},
        {"a title wider than the window", [](frmPlanted& f) { f.SetCaption(std::string(60, 'W')); }, "title \"WWW"},
        {"a text box laid across a frame's top line (it has no caption to find there)",
         [](frmPlanted& f) { f.txbName.Move(150, 0, 120, 22); }, "txbName lies on the edge of fraBox"},
        {"a check box whose box and caption sit on a frame's top line",
         [](frmPlanted& f) { f.ckbOff.Move(20, 138, 220, 20); }, "ckbOff lies on the edge of fraBox"},
        {"a list's column stop at the end of a column's text",
         [](frmPlanted& f) {
             const QFontMetrics fm(f.lisItems.widget()->font());
             f.lisItems.SetTabStops({50, 51 + fm.horizontalAdvance("32 BPP")});
         },
         "line 0 of lisItems: \"32 BPP\" and \"With Alpha\" run together"},
        {"a list's column stop within a column's text", [](frmPlanted& f) { f.lisItems.SetTabStops({50, 60}); },
         "line 0 of lisItems: \"32 BPP\" runs past its column's end at 60"},
        {"a list's text drawn against its left border",
         [](frmPlanted& f) {
             auto* list = static_cast<QListWidget*>(f.lisItems.widget());
             list->setItemDelegate(new AtEdgeDelegate(list));
         },
         "lisItems: text of line 0 touches the list's left border"},
        {"a column title wider than its column", [](frmPlanted& f) { PlantColumns(f, 30, ""); },
         "cut text: treFiles: title \"Date Modified\" needs"},
        {"a line's text wider than its column",
         [](frmPlanted& f) { PlantColumns(f, 80, "16/12/2026 06:54:02 and more"); },
         "cut text: treFiles: \"16/12/2026 06:54:02 and more\" needs"},
        {"a column past the list's right edge", [](frmPlanted& f) { PlantColumns(f, 120, ""); },
         "cut text: treFiles: column \"Date Modified\" ends at 160, past the list's right edge"},
        {"a shape's edge under a caption that lets it show between the letters",
         [](frmPlanted& f) { f.shpUnder.Move(10, 68, 150, 30); }, "caption of lblNote is crossed by a line of shpUnder"},
        {"a shape's edge drawn over a caption", [](frmPlanted& f) { f.shpOver.Move(10, 68, 150, 30); },
         "caption of lblNote is crossed by a line of shpOver"},
        {"a shape's edge under a caption that fills its own ground (a title over a frame line)",
         [](frmPlanted& f) {
             f.shpUnder.Move(10, 68, 150, 30);
             pix::forms::SetControlBackColor(f.lblNote, win::RGB(192, 192, 192));
         },
         ""},
        {"a line drawn on the caption's container through its words",
         [](frmPlanted& f) {
             f.picBar.Surface().Line(0, 19, 99, 19, 0x000000, false, false);
             f.picBar.Surface().PersistDrawing();
             f.picBar.Refresh();
         },
         "caption of lblBar is crossed by a line of picBar"},
        {"a button cut by its container's bottom edge", [](frmPlanted& f) { f.cmdIn.Move(40, 20); },
         "cmdIn is cut by the edge of picBar (bottom by 4 pixels)"},
        {"a button cut by its container's right edge", [](frmPlanted& f) { f.cmdIn.Move(45, 5); },
         "cmdIn is cut by the edge of picBar (right by 1 pixel)"},
    };
    for (const Plant& c : cases) {
        SCOPED_TRACE(c.name);
        frmPlanted f;
        FormDriver d(f);
        c.plant(f);
        FormDriver::ProcessEvents();
        const std::vector<std::string> faults = WindowFaults(f);
        if (!*c.found) {
            EXPECT_TRUE(faults.empty()) << faults.front();
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? std::string("none") : faults.front() + " ...");
        EXPECT_NE(faults[0].find(c.found), std::string::npos) << faults[0];
        f.Unload();
    }
}

// A shape's edge beside a caption's words: found with the pixels between
// while they are fewer than the room asked for.
TEST(WindowCheck, ACaptionNearALineIsFoundWithItsGap) {
    struct Case {
        int gap;            // pixels between the words' box and the shape's left edge
        const char* found;  // a piece of the line expected ("" none)
    } cases[] = {{1, "caption of lblNote lies 1 pixel from a line of shpUnder"},
                 {3, "caption of lblNote lies 3 pixels from a line of shpUnder"},
                 {4, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        frmPlanted f;
        FormDriver d(f);
        FormDriver::ProcessEvents();
        // The words' box as the check sets it: the left of the caption's ink.
        const QFontMetrics fm(f.lblNote.widget()->font());
        const int ink = 20 + fm.tightBoundingRect("Short").left();
        f.shpUnder.Move(ink - c.gap - 40, 50, 40, 40);  // its right edge c.gap pixels left of the words
        FormDriver::ProcessEvents();
        const std::string all = pix::test::JoinLines(pix::test::CaptionsNearLines(f, 4));
        if (!*c.found) {
            EXPECT_EQ(all.find("lblNote"), std::string::npos) << all;
            continue;
        }
        EXPECT_NE(all.find(c.found), std::string::npos) << all;
    }
}

TEST(WindowCheck, AClickOnACoveredControlFailsAndNamesTheControlOnTop) {
    frmPlanted f;
    FormDriver d(f);
    d.Click("cmdGo");
    EXPECT_EQ(f.clicks, 1);
    f.fraOver.Move(10, 10, 120, 40);
    {
        ::testing::TestPartResultArray failures;
        ::testing::ScopedFakeTestPartResultReporter catcher(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        d.Click("cmdGo");
        ASSERT_EQ(failures.size(), 1);
        EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("lands on \"fraOver\""),
                  std::string::npos)
            << failures.GetTestPartResult(0).message();
    }
    EXPECT_EQ(f.clicks, 1) << "the frame took the click";
    f.Unload();
}

TEST(WindowCheck, AShortMessageBoxIsWiderThanItsTitle) {
    // The program's own message box, answered once it shows.
    testtools::QtDialogsInstalled qt;
    std::string cut = "no box";
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        cut = pix::test::TitleCut(box);
        width = box->width();
        box->accept();
    });
    pix::MsgBox("Done.", vbOKOnly);
    EXPECT_EQ(cut, "") << "width " << width;
}

}  // namespace
