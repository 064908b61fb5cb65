// The per-user settings store.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/settings.h"
#include "support/svc_scratch.h"

namespace {

// Exercises the settings store through its save, read and delete calls. The first two tests point
// it at a scratch folder, so the user's own settings are not involved, while the last one drops
// the folder override to check the default path. Each value is found by application, section and
// key, and a read takes a fallback for a missing entry.
TEST(Settings, SaveGetDelete) {
    svc::Scratch s;
    pix::SettingsFolderOverride where(s.path("cfg"));
    EXPECT_EQ(pix::GetSetting("Pixolune", "ActiveWindow", "AsPrevInst", "none"), "none");
    ASSERT_TRUE(pix::SaveSetting("Pixolune", "ActiveWindow", "AsPrevInst", "12345"));
    EXPECT_EQ(pix::GetSetting("Pixolune", "ActiveWindow", "AsPrevInst"), "12345");
    EXPECT_EQ(pix::GetSetting("pixolune", "activewindow", "asprevinst"), "12345") << "names without case";
    EXPECT_EQ(pix::GetSetting("Other", "ActiveWindow", "AsPrevInst", "d"), "d") << "kept per application";
    // An empty stored value is a value, not a missing one.
    ASSERT_TRUE(pix::SaveSetting("Pixolune", "S", "Empty", ""));
    EXPECT_EQ(pix::GetSetting("Pixolune", "S", "Empty", "d"), "");
    // No 255-character limit in the store.
    ASSERT_TRUE(pix::SaveSetting("Pixolune", "S", "Long", std::string(400, 'l')));
    EXPECT_EQ(pix::GetSetting("Pixolune", "S", "Long"), std::string(400, 'l'));
    EXPECT_TRUE(pix::DeleteSetting("Pixolune", "ActiveWindow", "AsPrevInst"));
    EXPECT_EQ(pix::GetSetting("Pixolune", "ActiveWindow", "AsPrevInst", "gone"), "gone");
}

TEST(Settings, FolderIsPrivateAndNamesStayInside) {
    svc::Scratch s;
    pix::SettingsFolderOverride where(s.path("cfg/deeper"));
    ASSERT_TRUE(pix::SaveSetting("../escape", "S", "k", "v"));
    EXPECT_EQ(pix::FolderOf(pix::SettingsFile("../escape")), s.path("cfg/deeper"));
    EXPECT_EQ(pix::GetSetting("../escape", "S", "k"), "v");
    EXPECT_FALSE(pix::PathExists(s.path("cfg/escape.ini")));
    struct stat st {};
    ASSERT_EQ(::stat(s.path("cfg/deeper").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Settings, DefaultLocationIsTheConfigFolder) {
    pix::SetSettingsFolder(std::nullopt);
    EXPECT_EQ(pix::SettingsFolder(), pix::XdgConfigHome() + "/pixolune");
    // The application name is lowered for the file, so differently cased spellings share one
    // store.
    EXPECT_EQ(pix::SettingsFile("Pixolune"), pix::XdgConfigHome() + "/pixolune/pixolune.ini");
}

}  // namespace
