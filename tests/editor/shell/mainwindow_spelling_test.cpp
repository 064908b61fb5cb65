// The words of the main window as a user meets them: every menu and item
// caption, control caption, frame title, tool tip, list entry and window
// title of the window built as the program builds it (the side panels and
// the animated-cursor screen included, shown or not) is spelled as the
// en_US dictionary and the program's own terms have it
// (scripts/check_spelling.py with hunspell; the texts of the boxes and of
// the other windows are checked in the sources by the test
// words.spelling_of_the_sources).
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "support/testtools.h"

namespace {

// Every text the widgets of the application show or offer, one a line.
std::set<std::string> ShownTexts() {
    std::set<std::string> texts;
    const auto add = [&](const QString& t) {
        for (const QString& line : t.split('\n')) {
            const QString s = line.trimmed();
            if (!s.isEmpty()) texts.insert(s.toStdString());
        }
    };
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->isWindow()) add(w->windowTitle());
        add(w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w)) add(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) add(c->itemText(i));
        if (auto* l = qobject_cast<QListWidget*>(w))
            for (int i = 0; i < l->count(); ++i) add(l->item(i)->text());
        if (auto* m = qobject_cast<QMenu*>(w)) {
            add(m->title());
            for (QAction* a : m->actions()) add(a->text());
        }
    }
    return texts;
}

TEST(MainWindowWords, EveryCaptionTipAndListEntryIsSpelledRight) {
    PixoluneProgram program;
    frmPixolune& w = program.Window();
    const std::set<std::string> texts = ShownTexts();
    // The walk reaches the menus, the panels and the tool tips.
    for (const char* sample : {"&Help", "Confine to", "Select page number"})
        EXPECT_TRUE(texts.count(sample)) << sample;
    const std::filesystem::path list = std::filesystem::temp_directory_path() /
                                       ("pixolune_texts_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(list);
        for (const std::string& t : texts) out << "main window\t" << t << '\n';
    }
    const std::string checker = std::string(PIX_SOURCE_DIR) + "/scripts/check_spelling.py";
    std::string report;
    const int status = testtools::RunStatus(
        "python3 " + testtools::Quote(checker) + " --texts " + testtools::Quote(list.string()), &report);
    std::filesystem::remove(list);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find(std::to_string(texts.size()) + " texts checked"), std::string::npos) << report;
    w.Unload();
}

}  // namespace
