// The main window's hand-over box and opening a file by its path.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "editor/shell/frmPixolune.h"
#include "editor/shell/frmPixolune_program.h"
#include "platform/forms/forms.h"
#include "support/formdriver.h"
#include "support/msgbox_script.h"
#include "support/svc_scratch.h"

namespace {

class Dialog : public pix::forms::Form {
public:
    Dialog() : Form("frmSomeDialog") {}
};

TEST(MainWindowHandOver, PathsOpenedWaitingOrIgnored) {
    svc::Scratch s;
    for (const char* name : {"a.ico", "b.CUR", "c.ani", "d.bmp"}) std::ofstream(s.path(name)) << "x";
    // The program as a scripted run builds it: each file it accepts is logged.
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    PixoluneProgram program({.exitAfterHandOver = true, .log = log});
    frmPixolune& w = program.Window();
    auto ui = pix::test::FormDriver::Over(w);
    w.Load();
    std::vector<std::pair<std::string, int>> opened;
    // The files accepted since the last look, as the log names them.
    long readTo = 0;
    auto readLog = [&] {
        std::fseek(log, readTo, SEEK_SET);
        char line[4096];
        while (std::fgets(line, sizeof line, log)) {
            const std::string text(line);
            const size_t open = text.rfind(" (");
            if (text.rfind("opened: ", 0) == 0 && open != std::string::npos)
                opened.emplace_back(text.substr(8, open - 8), std::atoi(text.c_str() + open + 2));
        }
        std::fseek(log, 0, SEEK_END);
        readTo = std::ftell(log);
    };

    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, int>> expect;
    };
    const Case cases[] = {
        {"icon", s.path("a.ico"), {{s.path("a.ico"), 1}}},
        {"quotes and blanks removed", "  \"" + s.path("b.CUR") + "\" ", {{s.path("b.CUR"), 2}}},
        {"animated cursor", s.path("c.ani"), {{s.path("c.ani"), 3}}},
        {"other types are not opened", s.path("d.bmp"), {}},
        {"missing file ignored", s.path("none.ico"), {}},
        {"blank text does nothing", "   ", {}},
    };
    for (const Case& c : cases) {
        opened.clear();
        // Icons go on to the loader, which refuses these stand-in files; a
        // named cursor is loaded without messages; the animated-cursor
        // screen refuses its stand-in.
        pix::MsgBoxScript boxes;
        for (const auto& o : c.expect) {
            if (o.second == 1) boxes.expect({"Invalid icon/cursor file.", vbOK});
            if (o.second == 3) boxes.expect({"Failed to obtain cursor count in frame", vbOK});
        }
        ui.Control<pix::forms::TextBox>("txbCommandHidden").SetText("");
        ui.Control<pix::forms::TextBox>("txbCommandHidden").SetText(c.text);
        readLog();
        EXPECT_EQ(opened, c.expect) << c.name;
        EXPECT_TRUE(boxes.done()) << c.name;
    }

    // While another window of the program is loaded the path waits; it is
    // opened once that window has gone, not dropped.
    {
        Dialog d;
        d.Load();
        opened.clear();
        ui.Control<pix::forms::TextBox>("txbCommandHidden").SetText(s.path("a.ico"));
        pix::test::FormDriver::Wait(400);
        readLog();
        EXPECT_TRUE(opened.empty());
        pix::MsgBoxScript boxes({{"Invalid icon/cursor file.", vbOK}});
        d.Unload();
        EXPECT_TRUE(pix::test::FormDriver::WaitUntil([&] {
            readLog();
            return !opened.empty();
        }));
        EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{s.path("a.ico"), 1}}));
        EXPECT_TRUE(boxes.done());
    }
    w.Unload();
    std::fclose(log);
}

}  // namespace
