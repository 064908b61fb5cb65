// The main window's hand-over box and opening a file by its path.
#include <fstream>

#include <gtest/gtest.h>

#include "editor/shell/frmPixolune.h"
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
    frmPixolune w;
    w.Load();
    std::vector<std::pair<std::string, int>> opened;
    w.OpenAccepted = [&](const std::string& p, int kind) { opened.emplace_back(p, kind); };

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
        // named cursor is loaded without messages.
        pix::MsgBoxScript boxes;
        for (const auto& o : c.expect)
            if (o.second == 1) boxes.expect({"Invalid icon/cursor file.", vbOK});
        w.txbCommandHidden.SetText("");
        w.txbCommandHidden.SetText(c.text);
        EXPECT_EQ(opened, c.expect) << c.name;
        EXPECT_TRUE(boxes.done()) << c.name;
    }

    // While another window of the program is loaded the path waits; it is
    // opened once that window has gone, not dropped.
    {
        Dialog d;
        d.Load();
        opened.clear();
        w.txbCommandHidden.SetText(s.path("a.ico"));
        pix::test::FormDriver::Wait(400);
        EXPECT_TRUE(opened.empty());
        pix::MsgBoxScript boxes({{"Invalid icon/cursor file.", vbOK}});
        d.Unload();
        EXPECT_TRUE(pix::test::FormDriver::WaitUntil([&] { return !opened.empty(); }));
        EXPECT_EQ(opened, (std::vector<std::pair<std::string, int>>{{s.path("a.ico"), 1}}));
        EXPECT_TRUE(boxes.done());
    }
    w.Unload();
}

}  // namespace
