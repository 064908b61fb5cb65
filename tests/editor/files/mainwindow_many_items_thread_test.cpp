// A file of tens of thousands of items opened as the user opens one, in the
// program as main() builds it: handed over by a second copy, and through
// File > Open. The file is read off the window's thread; what the window's
// thread does with it (the multi-item manager listing every item) is small
// and bounded: between two of its events it works less than 250 ms of its
// own processor time (longer only for the sanitizer build), however many
// rows the lists hold, and every item is listed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "multiitem/frmWyIconMulti.h"
#include "support/file_dialog_driver.h"
#include "support/formdriver.h"
#include "support/many_items_file.h"
#include "support/msgbox_script.h"
#include "support/program_with_icons.h"

namespace {

class ManyItemsThread : public roadtest::ProgramWithIcons {
protected:
    ManyItemsThread() : ProgramWithIcons("mainwindow_many_items_thread") {}
};

TEST_F(ManyItemsThread, OpeningHoldsTheWindowsThreadBriefly) {
    struct File {
        const char* name;
        int type, count;
    };
    const File files[] = {{"many.ico", 1, 18700}, {"many.cur", 2, 32767}};
    struct Road {
        const char* name;
        std::function<void(const std::string&)> take;
    };
    const Road roads[] = {
        {"a second copy's hand-over", [this](const std::string& path) { W().HandOverCommandLine(path); }},
        {"File > Open", [this](const std::string& path) { Open(path); }},
    };
    for (const File& file : files) {
        const std::string path = (dir_ / file.name).string();
        testtools::WriteBytes(path, testtools::ManyItemFile(file.type, file.count));
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + ", " + file.name);
            pix::MsgBoxScript noBox;
            int listed = -1, selected = -1;
            pix::forms::OnNextModalShow([&](pix::forms::Form& f) {
                auto& m = dynamic_cast<frmWyIconMulti&>(f);
                listed = m.lisIcons[0].ListCount() + m.lisOtherIcons.ListCount();
                selected = m.lisIcons[0].ListIndex();
                m.Unload();
            });
            testtools::WindowThreadWatch watch;
            road.take(path);
            pix::test::FormDriver::Wait(50);
            watch.Stop();
            EXPECT_TRUE(noBox.done());
            EXPECT_EQ(listed, file.count) << "the manager did not list every item";
            EXPECT_EQ(selected, 0);
            EXPECT_LT(watch.LongestWorkMs(), testtools::kWorkAtMostMs)
                << "ms of the window's thread's own processor time between two of its events";
        }
    }
}

}  // namespace
