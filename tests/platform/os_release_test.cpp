// How the system names itself: os-release values as the file format gives
// them, and the description from fake os-release files and uname fields.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os_release.h"
#include "support/svc_scratch.h"

namespace {

// Covers the quoting rules together: double quotes lose their backslash escapes, single quotes
// leave $ alone, and blanks and a carriage return around an unquoted value go. Only the first =
// splits a line, so the value of HOME_URL keeps its own.
TEST(OsRelease, ValuesAsTheFileFormatWritesThem) {
    const std::string text =
        "# a comment line\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "\n"
        "VERSION_ID=12\n"
        "  ID = debian  \r\n"
        "PRETTY_NAME=\"Debian \\\"GNU\\\"/Linux 12 (bookworm)\"\n"
        "VARIANT='Work $tation'\n"
        "HOME_URL=\"https://example.org/a=b\"\n"
        "#PRETTY_NAME=commented out\n";
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"NAME", "Debian GNU/Linux"},
        {"VERSION_ID", "12"},
        {"ID", "debian"},
        {"PRETTY_NAME", "Debian \"GNU\"/Linux 12 (bookworm)"},
        {"VARIANT", "Work $tation"},
        {"HOME_URL", "https://example.org/a=b"},
        {"VERSION", ""},
        {"NAM", ""},
    };
    // The whole key must match, so NAM finds nothing although NAME begins with it. A key that is
    // absent gives an empty text.
    for (const Case& c : cases) EXPECT_EQ(pix::OsReleaseValue(text, c.key), c.value) << c.key;
    EXPECT_EQ(pix::OsReleaseValue("", "NAME"), "");
    // A line without = has no value, even when it equals the key.
    EXPECT_EQ(pix::OsReleaseValue("NAME", "NAME"), "");
}

TEST(OsRelease, TheDescriptionFromTheFirstFileThatReads) {
    svc::Scratch s;
    // These fields supply release, machine and version in every case; the files can change only
    // the name, and "Linux" is what remains when they give none.
    const pix::UnameFields uname{"Linux", "6.1.0-test-amd64", "#1 SMP PREEMPT_DYNAMIC Test 6.1.99-1", "x86_64"};
    svc::WriteText(s.path("pretty"), "NAME=Fake\nVERSION=\"1 (one)\"\nPRETTY_NAME=\"Fake OS 1 (one)\"\n");
    svc::WriteText(s.path("plain"), "NAME=\"Fake OS\"\nVERSION=\"2 (two)\"\n");
    svc::WriteText(s.path("nameless"), "ID=fake\n");
    // A folder can exist and even be opened but not be read as text, so a check for existence
    // alone would stop the search here.
    std::filesystem::create_directory(s.path("folder"));
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* name;
    } cases[] = {
        {"the pretty name", {s.path("pretty")}, "Fake OS 1 (one)"},
        {"a missing file and a folder are passed over", {s.path("missing"), s.path("folder"), s.path("pretty")},
         "Fake OS 1 (one)"},
        {"the first that reads wins", {s.path("plain"), s.path("pretty")}, "Fake OS 2 (two)"},
        {"no name in the file", {s.path("nameless")}, "Linux"},
        {"no file", {s.path("missing")}, "Linux"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pretty name is taken as it stands; otherwise NAME and VERSION are joined with a blank,
        // giving "Fake OS 2 (two)". The nameless file reads well but names nothing, so the name
        // falls back to uname's.
        const pix::SystemRelease r = pix::DescribeSystem(c.files, uname);
        EXPECT_EQ(r, (pix::SystemRelease{c.name, "6.1.0-test-amd64", "x86_64", "#1 SMP PREEMPT_DYNAMIC Test 6.1.99-1"}));
    }
}

}  // namespace
