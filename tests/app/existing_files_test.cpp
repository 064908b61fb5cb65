// The rule and the one question of the commands that write many files:
// which of their names are taken, what the question says of them, and what
// each answer lets the command write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/existing_files.h"
#include "platform/answer_within.h"
#include "app/main_window_services.h"
#include "support/msgbox_script.h"
#include "support/testtools.h"

namespace {

namespace fs = std::filesystem;
using pix::ExistingFilesAnswer;

// Follows a list of names from the look at the disk to the permission to write each one.
// FindExistingFiles notes which names are taken and which are held, QuestionAboutExistingFiles
// words the message box from that, and PlanManyFiles turns the answer into one flag per name.
// AskBeforeWritingFiles is tested from the names to the finished plan, with a scripted box in
// place of a user. The files are real ones in the scratch folder, so a test that goes through
// several cases has to remove them between cases. The main window's callback is state outside the
// fixture and has to be taken back by the test that sets it.
class ExistingFilesTest : public ::testing::Test {
protected:
    // `names` in the scratch folder; those in `there` are made.
    std::vector<std::string> Paths(const std::vector<std::string>& names, const std::set<std::string>& there) {
        std::vector<std::string> out;
        for (const std::string& n : names) {
            // Each path is listed whether or not its file is made, so the result has the order and
            // the count of `names`, and positions in a plan match it.
            out.push_back(dir_ / n);
            // The unnamed stream closes at the end of the statement, so the file is on disk before
            // the caller looks for it. It makes no folders: a name such as "sub/a.ico" needs "sub"
            // to be there first.
            if (there.count(n)) std::ofstream(out.back()) << "old";
        }
        return out;
    }
    testtools::ScratchDir dir_;
};

// Compares the whole prompt, not pieces of it, so any change of wording, line ends or counts has
// to be made here too.
TEST_F(ExistingFilesTest, TheQuestionNamesHowManyTheFirstFewAndThoseHeld) {
    std::string F = dir_.str();
    F.pop_back();  // the folder without its final "/"
    struct Case {
        const char* what;
        std::vector<std::string> names;
        // In each case `held` is a part of `there`, which is why the sizes of both results can be
        // compared directly below.
        std::set<std::string> there, held;
        std::string prompt;
        int buttons;
    };
    // The second button, No, is the default, so a careless Enter replaces nothing. The box with
    // only OK and Cancel has no such flag, as its OK keeps the file too.
    const int yesNoCancel = vbYesNoCancel + vbExclamation + vbDefaultButton2;
    // In the seven-file case five names are listed and "2 more" counted; two are held, so 7 - 2 =
    // 5 can be replaced, and with no new name No writes nothing. The bytes E2 90 A3 are the UTF-8
    // form of the open box sign, which makes a blank at the end of a name visible. When the only
    // taken file is held there is nothing to replace, so the box offers OK and Cancel instead.
    const Case cases[] = {
        {"one of three", {"a.cur", "b.cur", "c.cur"}, {"b.cur"}, {},
         "1 of the 3 files to be written is there already, in " + F + ":\r\n    b.cur\r\n\r\nReplace it?\r\n"
         "Yes replaces it, No keeps it and writes only the 2 new files, Cancel writes nothing.",
         yesNoCancel},
        {"every one, a blank at an end, more than five, two held",
         {"1.ico ", "2.ico", "3.ico", "4.ico", "5.ico", "6.ico", "7.ico"},
         {"1.ico ", "2.ico", "3.ico", "4.ico", "5.ico", "6.ico", "7.ico"}, {"2.ico", "7.ico"},
         "All 7 files to be written are there already, in " + F +
             ":\r\n    1.ico\xE2\x90\xA3\r\n    2.ico\r\n    3.ico\r\n    4.ico\r\n    5.ico\r\n    and 2 more\r\n\r\n"
             "These 2 hold unsaved work in Pixolune and are kept in any case:\r\n    2.ico\r\n    7.ico\r\n\r\n"
             "Replace the other 5 files?\r\nYes replaces the other 5 files, No keeps them all and writes nothing, "
             "Cancel writes nothing.",
         yesNoCancel},
        {"one held, one to replace", {"a.ico", "b.ico", "c.ico"}, {"a.ico", "b.ico"}, {"a.ico"},
         "2 of the 3 files to be written are there already, in " + F +
             ":\r\n    a.ico\r\n    b.ico\r\n\r\nThis one holds unsaved work in Pixolune and is kept in any case:"
             "\r\n    a.ico\r\n\r\nReplace the other one?\r\nYes replaces the other one, No keeps them all and writes "
             "only the 1 new file, Cancel writes nothing.",
         yesNoCancel},
        {"the only one there is held", {"a.ico", "b.ico"}, {"a.ico"}, {"a.ico"},
         "1 of the 2 files to be written is there already, in " + F +
             ":\r\n    a.ico\r\n\r\nThis one holds unsaved work in Pixolune and is kept in any case:\r\n    a.ico"
             "\r\n\r\nOK keeps it and writes only the 1 new file, Cancel writes nothing.",
         vbOKCancel + vbExclamation},
        {"a single file", {"x.png"}, {"x.png"}, {},
         "The file to be written is there already, in " + F +
             ":\r\n    x.png\r\n\r\nReplace it?\r\nYes replaces it, No keeps it and writes nothing, Cancel writes "
             "nothing.",
         yesNoCancel},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> paths = Paths(c.names, c.there);
        // The held check gets the full path, while the cases list bare names, so the lambda
        // compares the last part only.
        const pix::ExistingFiles found = pix::FindExistingFiles(
            paths, [&](const std::string& p) { return c.held.count(fs::path(p).filename().string()) > 0; });
        EXPECT_EQ(found.existing.size(), c.there.size()) << c.what;
        EXPECT_EQ(found.held.size(), c.held.size()) << c.what;
        const pix::ExistingFilesQuestion q = pix::QuestionAboutExistingFiles(paths, found);
        EXPECT_EQ(q.prompt, c.prompt) << c.what;
        EXPECT_EQ(q.buttons, c.buttons) << c.what;
        // The next case may use the same names: a b.ico left over from the third case would count
        // as taken in the fourth, which expects only a.ico. Removing a name that was never made is
        // no error.
        for (const std::string& n : c.names) fs::remove(dir_ / n);
    }
    // Names in several folders are shown whole.
    fs::create_directories(dir_ / "sub");
    // Both files are called a.ico, so without their folders the two lines of the question could
    // not be told apart.
    const std::vector<std::string> paths = Paths({"a.ico", "sub/a.ico"}, {"a.ico", "sub/a.ico"});
    // With no held check given, no file counts as held.
    const pix::ExistingFiles found = pix::FindExistingFiles(paths, nullptr);
    EXPECT_EQ(pix::QuestionAboutExistingFiles(paths, found).prompt,
              "All 2 files to be written are there already:\r\n    " + paths[0] + "\r\n    " + paths[1] +
                  "\r\n\r\nReplace them?\r\nYes replaces them, No keeps them and writes nothing, Cancel writes "
                  "nothing.");
}

// Works on positions alone, with no file on disk, to pin down what each button means for new,
// taken and held names.
TEST_F(ExistingFilesTest, EachAnswerLetsTheCommandWriteItsNamesOrNot) {
    // Five names: 1 and 3 are there, 3 held with unsaved work.
    pix::ExistingFiles found;
    // Positions count from 0, so these are the second and the fourth of the five names.
    found.existing = {1, 3};
    found.held = {3};
    struct Case {
        int button;
        std::vector<bool> write;
        // Counts the taken names that are left as they are. After Cancel it is 0, although nothing
        // is written then either.
        size_t kept;
        bool stopped;
    };
    // Yes replaces name 1 but not the held name 3, so 4 are written and 1 is kept. No and OK give
    // the same plan: 3 written, 2 kept.
    const Case cases[] = {
        {vbYes, {true, true, true, false, true}, 1, false},
        {vbNo, {true, false, true, false, true}, 2, false},
        {vbOK, {true, false, true, false, true}, 2, false},
        {vbCancel, {false, false, false, false, false}, 0, true},
    };
    for (const Case& c : cases) {
        const pix::ManyFilesPlan plan = pix::PlanManyFiles(5, found, pix::AnswerOfButton(c.button));
        EXPECT_EQ(plan.write, c.write) << c.button;
        EXPECT_EQ(plan.kept, c.kept) << c.button;
        EXPECT_EQ(plan.stopped, c.stopped) << c.button;
        EXPECT_EQ(plan.Count(), static_cast<size_t>(std::count(c.write.begin(), c.write.end(), true))) << c.button;
    }
}

// The question helper asks only when a name is taken, and takes the held
// files from the main window's rule.
TEST_F(ExistingFilesTest, OneQuestionOnlyWhenANameIsTakenWithTheMainWindowsHeldFiles) {
    {
        // The script is empty because no box is expected: neither name is there.
        pix::MsgBoxScript none;
        const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(Paths({"n1.ico", "n2.ico"}, {}));
        EXPECT_EQ(plan.write, (std::vector<bool>{true, true}));
        EXPECT_TRUE(none.done());
    }
    const std::vector<std::string> paths = Paths({"t1.ico", "t2.ico", "t3.ico"}, {"t1.ico", "t2.ico"});
    // The main window holds t1.ico, named another way (through "sub/..").
    fs::create_directories(dir_ / "sub");
    int looks = 0;
    // The lambda refers to locals of this test, so it must not stay in the main window after the
    // test ends.
    pix::MainWindow().filesHeldWithUnsavedWork = [&] {
        ++looks;
        pix::HeldFile held;
        // As text this differs from the path in the list, so only the device and inode can show
        // that both are the same file. The folder "sub" must exist, or the system could not
        // resolve the "..".
        held.path = (dir_ / "sub/../t1.ico");
        const pix::Known<pix::FileIdentity> id = pix::IdentifyFilesWithin({held.path}).front();
        EXPECT_TRUE(id.IsKnown());
        // A file that could not be identified is reported as such, with zeros, instead of reading
        // a value that is not there.
        held.identified = id.IsKnown() && id.Value().identified;
        held.device = id.IsKnown() ? id.Value().device : 0;
        held.inode = id.IsKnown() ? id.Value().inode : 0;
        return std::vector<pix::HeldFile>{held};
    };
    pix::MsgBoxScript boxes({{"2 of the 3 files", vbYes}});
    const pix::ManyFilesPlan plan = pix::AskBeforeWritingFiles(paths);
    // Taken back right after the call, before the locals it refers to are gone.
    pix::MainWindow().filesHeldWithUnsavedWork = nullptr;
    EXPECT_TRUE(boxes.done());
    EXPECT_EQ(looks, 1) << "the main window's files are looked at once for the whole command, not once a name";
    // Even after Yes the held t1.ico is kept; t2.ico is replaced and t3.ico is new.
    EXPECT_EQ(plan.write, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(plan.kept, 1u);
}

// Covers the short texts shown around a command: at most two names without their folders, then
// "...", and a note that is empty for 0, so it can be appended without a check.
TEST_F(ExistingFilesTest, AnnouncedNamesAndTheKeptNote) {
    EXPECT_EQ(pix::AnnouncedNames({"/o/00_m_16x16_4bpp.ico"}), "00_m_16x16_4bpp.ico");
    EXPECT_EQ(pix::AnnouncedNames({"/o/a.ico ", "/o/b.ico", "/o/c.ico"}), "a.ico\xE2\x90\xA3, b.ico, ...");
    EXPECT_EQ(pix::AnnouncedNames({}), "");
    EXPECT_EQ(pix::KeptFilesNote(0), "");
    EXPECT_EQ(pix::KeptFilesNote(1), "\r\n1 file already there was kept.");
    EXPECT_EQ(pix::KeptFilesNote(3), "\r\n3 files already there were kept.");
}

}  // namespace
