// The real program as two processes: a file handed over by a second copy
// while the running copy's icon has unsaved changes is opened only after the
// save question, and one handed over while the about box is open is opened
// once the box closes.
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/program_process.h"
#include "support/svc_scratch.h"
#include "support/testtools.h"

namespace {

using svc::ProgramPath;

// Starts the built program as a long-running first process, runs short-lived second copies that
// pass it a file, and judges the outcome from the first one's output and exit. The processes meet
// through one scratch folder, which supplies the environment of both. The order matters: the first
// copy must have written its ready file before HandOver runs, and its output is compared only as a
// whole, so an unexpected extra line fails too. Scripted box answers go to the first copy alone.
QProcessEnvironment ScriptedEnvironment(const svc::Scratch& s, const std::string& answers = "") {
    QProcessEnvironment env = svc::CopyEnvironment(s);
    if (!answers.empty()) env.insert("PIXOLUNE_BOX_ANSWERS", QString::fromStdString(answers));
    return env;
}

// A 16 x 16 icon made by ImageMagick and icotool.
bool MakeIcon(const std::string& path, const char* colour) {
    // The && runs icotool only if convert succeeded, and the exit status covers both. The
    // intermediate picture stays beside the icon as path.png.
    return testtools::RunCmd("convert -size 16x16 xc:" + std::string(colour) + " " + testtools::Quote(path + ".png") +
                             " && icotool -c -o " + testtools::Quote(path) + " " + testtools::Quote(path + ".png"));
}

// Polls every 25 ms, 600 tries for the default 15000. Only the sleeps are counted, so a slow
// condition stretches the wait.
bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    for (int i = 0; i < ms / 25; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // One last look after the final sleep; with ms under 25 it is the only one.
    return done();
}

// Returns once the second copy has exited with 0, which shows that the file was passed on and not
// that it was opened.
void HandOver(const svc::Scratch& s, const std::string& program, const std::string& path) {
    QProcess second;
    second.setProcessEnvironment(svc::CopyEnvironment(s));
    second.start(QString::fromStdString(program), {QString::fromStdString(path)});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
}

// GoogleTest builds a new fixture for each test, so each has its own scratch folder and no ready
// file from an earlier test can end the wait in StartFirst too soon. A skip in SetUp keeps the
// test body from running.
class HandOverProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = ProgramPath();
        if (program_.empty()) GTEST_SKIP() << "the program is not built beside the tests";
        if (!testtools::HaveTool("convert") || !testtools::HaveTool("icotool")) GTEST_SKIP() << "no icotool";
        ASSERT_TRUE(pix::MakeFolder(s_.path("run"), 0700));
    }
    // Starts the running copy and waits until its start has finished.
    void StartFirst(QProcess& first, const QProcessEnvironment& env, const QStringList& args) {
        first.setProcessEnvironment(env);
        first.start(QString::fromStdString(program_), args);
        ASSERT_TRUE(first.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return pix::PathExists(s_.path("ready")); }))
            << first.readAllStandardError().toStdString();
    }
    svc::Scratch s_;
    std::string program_;
};

// The scripted answers are button numbers, used in turn: 2 is Cancel, for first.ico, and 7 is No,
// for second.ico.
TEST_F(HandOverProcesses, AChangedIconIsOfferedForSavingBeforeAHandOverReplacesIt) {
    const std::string edited = s_.path("edited.ico"), first = s_.path("first.ico"), second = s_.path("second.ico");
    ASSERT_TRUE(MakeIcon(edited, "red") && MakeIcon(first, "blue") && MakeIcon(second, "green"));

    // The running copy edits edited.ico; the first question is cancelled, the second answered No.
    QProcessEnvironment env = ScriptedEnvironment(s_, "2,7");
    env.insert("PIXOLUNE_TEST_MARK_CHANGED", "1");
    QProcess running;
    StartFirst(running, env, {QString::fromStdString(edited)});

    HandOver(s_, program_, first);
    EXPECT_EQ(running.state(), QProcess::Running) << "Cancel keeps the changed icon";
    HandOver(s_, program_, second);
    ASSERT_TRUE(running.waitForFinished(20000));

    const std::string err = running.readAllStandardError().toStdString();
    const std::string question = "[Pixolune] Save current icon to file? -> ";
    // Each search includes the answer, so comparing the two positions proves that the Cancel came
    // before the No.
    const size_t q1 = err.find(question + "2"), q2 = err.find(question + "7");
    EXPECT_NE(q1, std::string::npos) << err;
    EXPECT_NE(q2, std::string::npos) << err;
    EXPECT_LT(q1, q2);
    // Both files are reported as handed over but only the second as opened, so the cancelled one
    // was never loaded.
    EXPECT_EQ(running.readAllStandardOutput().toStdString(),
              "handed-over: " + first + "\nhanded-over: " + second + "\nopened: " + second + " (1)\n");
}

TEST_F(HandOverProcesses, AHandOverWhileTheAboutBoxIsOpenOpensWhenItCloses) {
    const std::string icon = s_.path("waiting.ico");
    ASSERT_TRUE(MakeIcon(icon, "yellow"));
    QProcessEnvironment env = svc::CopyEnvironment(s_);
    env.insert("PIXOLUNE_TEST_ABOUT_UNTIL", QString::fromStdString(s_.path("close-about")));
    QProcess running;
    StartFirst(running, env, {});
    std::string out;
    // No Qt event loop runs here, so waitForReadyRead is what takes in the pipe's data, for up to
    // 50 ms. Reading empties the buffer, hence the appending to out.
    auto readOut = [&] {
        running.waitForReadyRead(50);
        out += running.readAllStandardOutput().toStdString();
    };
    ASSERT_TRUE(WaitFor([&] {
        readOut();
        return out.find("about shown") != std::string::npos;
    })) << out;

    HandOver(s_, program_, icon);
    // Not dropped, not opened yet: the box is still open.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    readOut();
    EXPECT_EQ(out, "about shown\nhanded-over: " + icon + "\n");
    EXPECT_EQ(running.state(), QProcess::Running);

    // Creating this file is the signal to close the box, at the path given in the environment
    // above.
    std::ofstream(s_.path("close-about")) << "x";
    ASSERT_TRUE(running.waitForFinished(20000));
    out += running.readAllStandardOutput().toStdString();
    // out holds the whole run, so this also checks that the box closed before the file was opened.
    EXPECT_EQ(out, "about shown\nhanded-over: " + icon + "\nabout closed\nopened: " + icon + " (1)\n");
}

}  // namespace
