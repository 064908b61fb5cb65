// The RC4 cipher object.
#include <cstdlib>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/clsWyRC4.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/vb.h"
#include "support/svc_scratch.h"

namespace {

// Writes two upper-case digits per byte, high half first, so 0x0A becomes "0A" and the text is
// always twice as long as the data.
std::string ToHex(const std::vector<uint8_t>& b) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (uint8_t c : b) s += d[c >> 4], s += d[c & 15];
    return s;
}

// Copies by length, so zero bytes inside the string are kept; the keystream cases below depend on
// that.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(RC4, PublishedVectors) {
    struct Case {
        std::string key, plain, cipherHex;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
        // RFC 6229 keystreams (plaintext of zero bytes), offsets 0 and 16.
        {"\x01\x02\x03\x04\x05", std::string(32, '\0'),
         "B2396305F03DC027CCC3524A0A1118A86982944F18FC82D589C403A47A0D0919"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", std::string(16, '\0'),
         "9AC7CC9A609D1EF7B2932899CDE41B97"},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no key or schedule carries over from the case before.
        clsRC4 rc4;
        std::vector<uint8_t> data = Bytes(c.plain);
        // The bytes are enciphered in place: data holds the plain text before the call and the
        // cipher after it.
        rc4.EncryptByte(data, c.key);
        EXPECT_EQ(ToHex(data), c.cipherHex) << c.key;
    }
}

TEST(RC4, EachCallStartsTheKeystreamAfresh) {
    clsRC4 rc4;
    std::vector<uint8_t> data = Bytes("Plaintext");
    rc4.EncryptByte(data, "Key");
    // RC4 XORs data with the keystream, so a second pass from the same start undoes the first: 'P'
    // is 0x50, the first keystream byte for this key is 0xEB, 0x50 ^ 0xEB = 0xBB, and 0xBB ^ 0xEB
    // = 0x50.
    rc4.EncryptByte(data);  // same key, from the first keystream byte again
    EXPECT_EQ(data, Bytes("Plaintext"));
    rc4.EncryptByte(data, "Key");
    rc4.DecryptByte(data, "Key");
    EXPECT_EQ(data, Bytes("Plaintext"));
    std::vector<uint8_t> again = Bytes("Plaintext");
    rc4.EncryptByte(again);
    EXPECT_EQ(ToHex(again), "BBF316E8D940AF0AD3");
}

TEST(RC4, KeyScheduleRunsOnlyForANewKey) {
    clsRC4 rc4;
    // Before a key is set the table is all zeros, which no real schedule can be; the empty-key
    // test relies on the same state.
    auto zero = rc4.Permutation();
    for (int16_t v : zero) EXPECT_EQ(v, 0);
    rc4.setKeyUsed("Key");
    auto first = rc4.Permutation();
    EXPECT_NE(first, zero);
    rc4.setKeyUsed("Key");
    EXPECT_EQ(rc4.Permutation(), first);
    rc4.setKeyUsed("key");  // exact comparison: another key
    EXPECT_NE(rc4.Permutation(), first);
    EXPECT_EQ(rc4.KeyUsed(), "key");
    // The schedule is a permutation of 0..255.
    auto p = rc4.Permutation();
    // Sorts a local copy, not the object's table. With each value present exactly once, the value
    // at index i must be i; a duplicate or a gap would break the match.
    std::sort(p.begin(), p.end());
    for (int i = 0; i < 256; ++i) EXPECT_EQ(p[i], i);
}

TEST(RC4, EmptyKeyLeavesDataUnchanged) {
    clsRC4 fresh;
    std::vector<uint8_t> data = Bytes("unchanged");
    fresh.EncryptByte(data);
    EXPECT_EQ(data, Bytes("unchanged"));
    // Going back to the empty key returns to that first state instead of
    // scheduling over no key bytes at all.
    clsRC4 used;
    // A real key first, so that there is a schedule for the empty key to clear.
    used.setKeyUsed("Key");
    used.setKeyUsed("");
    used.EncryptByte(data);
    EXPECT_EQ(data, Bytes("unchanged"));
    for (int16_t v : used.Permutation()) EXPECT_EQ(v, 0);
}

TEST(RC4, EmptyArrayRaisesAnError) {
    clsRC4 rc4;
    std::vector<uint8_t> none;
    try {
        rc4.EncryptByte(none, "Key");
        FAIL() << "no error";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 9);
    }
    // The string form must raise for empty input as well, not return an empty string.
    EXPECT_THROW(rc4.EncryptString("", "Key"), vb::Error);
}

TEST(RC4, StringsAndHexadecimalForm) {
    clsRC4 rc4;
    std::string hex = rc4.EncryptString("abc", "Secret", true);
    ASSERT_EQ(hex.size(), 6u);
    for (char c : hex) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << hex;
    std::vector<uint8_t> expected = Bytes("abc");
    // The expected value comes from a separate object through the byte method, so the hexadecimal
    // form must be just the digits of the same cipher.
    clsRC4().EncryptByte(expected, "Secret");
    EXPECT_EQ(hex, ToHex(expected));

    std::string text = hex;
    // DecryptString changes its argument, so it is given a copy and hex stays available for the
    // comparison below.
    EXPECT_EQ(rc4.DecryptString(text, "Secret", true), "abc");
    EXPECT_NE(text, hex) << "the caller's text is replaced by what the digits stand for";
    EXPECT_EQ(rc4.DecryptString(text, "Secret"), "abc") << "and that text deciphers again";

    // Lower-case digits are read too; a last single digit stands alone.
    std::string lower = "0a";
    // With an empty key the cipher changes nothing, so the result shows the digit reading alone:
    // "0a" gives the byte 0x0A, a line feed.
    EXPECT_EQ(clsRC4().DecryptString(lower, "", true), "\n");
    std::string odd = "4";
    EXPECT_EQ(clsRC4().DecryptString(odd, "", true), std::string(1, '\x04'));
    std::string bad = "4G";
    EXPECT_THROW(clsRC4().DecryptString(bad, "", true), vb::Error);

    // Text outside ASCII goes through Windows-1252 and back.
    const std::string text2 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC 5";
    // The text is 13 bytes in UTF-8 but 9 in Windows-1252, where each of its characters takes one
    // byte, so the hexadecimal form below has 18 digits.
    std::string enc = rc4.EncryptString(text2, "Key");
    EXPECT_EQ(rc4.DecryptString(enc, "Key"), text2);
    std::string encHex = rc4.EncryptString(text2, "Key", true);
    EXPECT_EQ(encHex.size(), 2 * pix::Utf8ToCp1252(text2).size());
}

class RC4Files : public ::testing::Test {
protected:
    // Declared before the paths because their initialisers call it; members are initialised in
    // order of declaration.
    svc::Scratch s;
    std::string in = s.path("zzSysInfoA.txt"), out = s.path("zzSysInfoA.enc");
    const std::string plain = "Windows: 20\r\nUser: someone\r\n";
    void SetUp() override { svc::WriteText(in, plain); }
    // Builds the expected file content with the byte method, so the file methods are checked
    // against the cipher that the vectors test. The tests that compare with it must pass the same
    // key.
    std::string Enciphered() {
        std::vector<uint8_t> b = Bytes(plain);
        clsRC4().EncryptByte(b, "Pl8mKq3z");
        return std::string(b.begin(), b.end());
    }
};

TEST_F(RC4Files, EnciphersAndDeciphers) {
    clsRC4 rc4;
    ASSERT_TRUE(rc4.RC4EncryptFile(in, out, "Pl8mKq3z", true));
    EXPECT_EQ(svc::ReadText(out), Enciphered());
    EXPECT_EQ(svc::ReadText(in), plain);
    ASSERT_TRUE(rc4.RC4DecryptFile(out, s.path("back.txt"), "Pl8mKq3z"));
    EXPECT_EQ(svc::ReadText(s.path("back.txt")), plain);
}

// A refused overwrite returns false and leaves both files as they were; an allowed one replaces
// the whole content.
TEST_F(RC4Files, OverwriteRule) {
    svc::WriteText(out, "older");
    clsRC4 rc4;
    EXPECT_FALSE(rc4.RC4EncryptFile(in, out, "Pl8mKq3z", false));
    EXPECT_EQ(svc::ReadText(out), "older");
    EXPECT_EQ(svc::ReadText(in), plain);
    EXPECT_TRUE(rc4.RC4EncryptFile(in, out, "Pl8mKq3z", true));
    EXPECT_EQ(svc::ReadText(out), Enciphered());
}

// The file method reports these cases by returning false, even for empty input, where the byte
// method raises an error. Overwriting is allowed throughout, so the existing read-only file is not
// refused merely for being there.
TEST_F(RC4Files, Failures) {
    clsRC4 rc4;
    svc::WriteText(s.path("empty"), "");
    svc::WriteText(s.path("ro.enc"), "read-only");
    ::chmod(s.path("ro.enc").c_str(), 0444);
    struct Case {
        const char* what;
        std::string from, to;
    } cases[] = {
        {"missing input", s.path("missing"), out},
        {"empty input", s.path("empty"), out},
        {"input is a folder", s.dir(), out},
        {"protected output", in, s.path("ro.enc")},
        {"output in a missing folder", in, s.path("no/out.enc")},
        {"output is a folder", in, s.dir()},
    };
    for (const auto& c : cases) EXPECT_FALSE(rc4.RC4EncryptFile(c.from, c.to, "Pl8mKq3z", true)) << c.what;
    EXPECT_EQ(svc::ReadText(s.path("ro.enc")), "read-only");
    // The first three cases name this output, and a failed input must not leave even an empty file
    // there.
    EXPECT_FALSE(pix::PathExists(out));
}

TEST_F(RC4Files, AgreesWithOpenssl) {
    // OpenSSL's RC4 takes a 16-byte key given in hexadecimal.
    const std::string key = "0123456789abcdef";
    // The -K digits are the character codes of key: '0' is 30, 'a' is 61, 'f' is 66. OpenSSL 3
    // keeps RC4 in its legacy provider, and naming one provider stops the default from loading by
    // itself, so both are named.
    std::string cmd = "openssl enc -rc4 -nosalt -K 30313233343536373839616263646566 -provider legacy "
                      "-provider default -in '" + in + "' -out '" + s.path("ossl") + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl without RC4";
    ASSERT_TRUE(clsRC4().RC4EncryptFile(in, out, key, true));
    EXPECT_EQ(svc::ReadText(out), svc::ReadText(s.path("ossl")));
}

TEST(RC4, MemoKeyIsASetting) {
    svc::Scratch s;
    // Points settings at the empty scratch folder, so the first read gives the built-in key and
    // the save below stays out of the user's own settings.
    pix::SettingsFolderOverride where(s.dir());
    EXPECT_EQ(clsWyRC4Key::MemoKey(), "Pl8mKq3z");
    EXPECT_EQ(clsWyRC4Key::MemoKey().size(), 8u);
    ASSERT_TRUE(pix::SaveSetting("Pixolune", "SysInfo", "MemoKey", "Other8ch"));
    // The key was already read above, so this also shows that a saved change takes effect at the
    // next call.
    EXPECT_EQ(clsWyRC4Key::MemoKey(), "Other8ch");
}

}  // namespace
