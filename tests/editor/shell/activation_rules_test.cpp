// Files named on the command line or handed over by a later copy, the
// waiting hand-overs, and the start-screen rule.
#include <gtest/gtest.h>

#include "editor/shell/activation_rules.h"

using namespace pix::editor;

namespace {

TEST(ActivationRules, NamedFiles) {
    // The file's first bytes decide, then the name as it came: a name
    // ending in a blank is another file, never the one without the blank.
    using K = pix::sniff::FileKind;
    struct Case {
        const char* text;
        bool exists;
        K content;
        NamedFileKind want;
    };
    const Case cases[] = {
        {"/home/u/my icons/a.ico", true, K::Unknown, NamedFileKind::Icon},
        {"/x/\"b\".Cur", true, K::Unknown, NamedFileKind::Cursor},
        {"/x/c.ani", true, K::Unknown, NamedFileKind::AnimatedCursor},
        {"a.ico", true, K::Unknown, NamedFileKind::Icon},  // 5 characters
        {".ico", true, K::Unknown, NamedFileKind::None},   // 4 characters
        {"/x/a.ico", false, K::Ico, NamedFileKind::None},
        {"/x/a.bmp", true, K::Bmp, NamedFileKind::None},
        {"/x/aico", true, K::Unknown, NamedFileKind::None},
        {"/x/a.icon", true, K::Unknown, NamedFileKind::None},
        {"/x/trail.ico ", true, K::Ico, NamedFileKind::Icon},
        {"/x/trail.cur ", true, K::Cur, NamedFileKind::Cursor},
        {"/x/trail.ani\t", true, K::Ani, NamedFileKind::AnimatedCursor},
        {"/x/trail.ico ", true, K::Png, NamedFileKind::None},
        {"/x/trail.ico ", false, K::Unknown, NamedFileKind::None},
        {"/x/noname", true, K::Cur, NamedFileKind::Cursor},
        {"/x/a.ico", true, K::Png, NamedFileKind::Icon},  // no kind of ours: the load says what it holds
        // Bytes of one kind under the name of another: the bytes decide.
        {"/x/copy.ico", true, K::Cur, NamedFileKind::Cursor},
        {"/x/copy.cur", true, K::Ico, NamedFileKind::Icon},
        {"/x/copy.ICO", true, K::Ani, NamedFileKind::AnimatedCursor},
        {"/x/copy.ani", true, K::Cur, NamedFileKind::Cursor},
    };
    for (const Case& c : cases) EXPECT_EQ(NamedFileKindOf(c.text, c.exists, c.content), c.want) << c.text;
    // The content of every file there is read.
    EXPECT_TRUE(NamedFileNeedsContent("/x/a.ICO", true));
    EXPECT_FALSE(NamedFileNeedsContent("/x/a.ico ", false));
    EXPECT_TRUE(NamedFileNeedsContent("/x/a.ico ", true));
}

TEST(ActivationRules, HandOversWaitForOpenWindows) {
    using A = HandOverQueue::Action;
    HandOverQueue q;
    EXPECT_EQ(q.Arrive("", false), A::Ignore);
    EXPECT_EQ(q.Arrive("/a.ico ", false), A::OpenNow);

    // A dialog is open: the paths wait in order, as they came (a blank
    // ends the name of another file).
    EXPECT_EQ(q.Arrive("/b.ico", true), A::Wait);
    EXPECT_EQ(q.Arrive("/c.ico ", true), A::Wait);
    EXPECT_EQ(q.Next(true), std::nullopt);
    // The dialog closed, but a path arriving now still comes after those waiting.
    EXPECT_EQ(q.Arrive("/d.ico", false), A::Wait);
    EXPECT_EQ(q.Next(false), "/b.ico");
    // While one is being opened (its save question is up) the rest wait.
    q.SetBusy(true);
    EXPECT_EQ(q.Next(false), std::nullopt);
    EXPECT_EQ(q.Arrive("/e.ico", false), A::Wait);
    q.SetBusy(false);
    EXPECT_EQ(q.Next(false), "/c.ico ");
    EXPECT_EQ(q.Next(false), "/d.ico");
    EXPECT_EQ(q.Next(false), "/e.ico");
    EXPECT_EQ(q.Next(false), std::nullopt);

    // Every path that came is kept (each copy was told it was handled),
    // however many came while a dialog was open.
    for (int i = 0; i < 100; ++i) q.Arrive("/f" + std::to_string(i) + ".ico", true);
    EXPECT_EQ(q.Waiting(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(q.Next(false), "/f" + std::to_string(i) + ".ico");
}

TEST(ActivationRules, StartScreen) {
    using S = StartScreenAction;
    struct Case {
        int item;
        bool maximised;
        S want;
    };
    const Case cases[] = {{0, true, S::DefaultSize}, {0, false, S::DefaultSize}, {1, true, S::Maximise},
                          {1, false, S::DefaultSize}, {2, true, S::Maximise},     {2, false, S::StoredSize},
                          {-1, true, S::DefaultSize}};
    for (const Case& c : cases) EXPECT_EQ(StartScreenFor(c.item, c.maximised), c.want) << c.item << c.maximised;
}

}  // namespace
