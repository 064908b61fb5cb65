/*
 * Applies the RC4 keystream to byte vectors in place and wraps that for texts and whole files. The
 * text and file methods turn their input into bytes, pass them through EncryptByte, and convert or
 * write the result; XOR undoes itself, so the decrypt methods take the same path. The key and its
 * schedule stay in the object between calls, so a call with an empty key reuses the last one. The
 * hex conversions share one member buffer and reset it before and after use.
 */
#include "app/clsWyRC4.h"

#include <exception>
#include <utility>

#include "bitmap/basWyMain.h"
#include "bitmap/basWyPublic.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/vb.h"

void clsRC4::setKeyUsed(const std::string& inNewKey) {
    if (inNewKey == mKey) return;
    mKey = inNewKey;
    if (mKey.empty()) {
        mBox.fill(0);
        return;
    }
    const std::string key = pix::Utf8ToCp1252(mKey);
    for (int i = 0; i < 256; ++i) mBox[i] = static_cast<int16_t>(i);
    int j = 0;
    // The key repeats over the 256 steps, and the mask keeps j inside the table. With the one-byte
    // key "A" (65), step 0 gives j = 65 and step 1 gives j = 65 + 1 + 65 = 131.
    for (int i = 0; i < 256; ++i) {
        j = (j + mBox[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()])) & 255;
        std::swap(mBox[i], mBox[j]);
    }
}

void clsRC4::EncryptByte(std::vector<uint8_t>& m_arrByte, const std::string& inKey) {
    if (!inKey.empty()) setKeyUsed(inKey);
    // The key is set before this check, so a call that fails here still leaves the new key in
    // force.
    if (m_arrByte.empty()) throw vb::Error(9, "Subscript out of range");
    // Works on a copy because the loop swaps entries; changing mBox would make the next call start
    // from another state, and deciphering would no longer match.
    std::array<int16_t, 256> s = mBox;
    int i = 0, j = 0;
    for (uint8_t& b : m_arrByte) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        b ^= static_cast<uint8_t>(s[(s[i] + s[j]) & 255]);
    }
}

std::string clsRC4::EncryptString(const std::string& Text, const std::string& Key, bool OutputInHex) {
    std::string ansi = pix::Utf8ToCp1252(Text);
    std::vector<uint8_t> bytes(ansi.begin(), ansi.end());
    EncryptByte(bytes, Key);
    std::string out(bytes.begin(), bytes.end());
    return OutputInHex ? TextToHex(out) : pix::Cp1252ToUtf8(out);
}

std::string clsRC4::DecryptString(std::string& Text, const std::string& Key, bool IsTextInHex) {
    if (IsTextInHex) Text = pix::Cp1252ToUtf8(HexToText(Text));
    std::string ansi = pix::Utf8ToCp1252(Text);
    std::vector<uint8_t> bytes(ansi.begin(), ansi.end());
    DecryptByte(bytes, Key);
    return pix::Cp1252ToUtf8(std::string(bytes.begin(), bytes.end()));
}

bool clsRC4::RC4EncryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey,
                            bool inOverWrite) {
    return CryptFile(InFile, OutFile, inKey, inOverWrite);
}

bool clsRC4::RC4DecryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey,
                            bool inOverWrite) {
    return CryptFile(InFile, OutFile, inKey, inOverWrite);
}

bool clsRC4::CryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey,
                       bool inOverWrite) {
    try {
        if (!basWyMain::FileExists(InFile)) return false;
        const bool outExists = pix::PathExists(OutFile);
        if (!inOverWrite && outExists) return false;
        std::vector<uint8_t> data;
        // An empty file stops here, since EncryptByte raises an error for a vector without
        // elements.
        if (!pix::ReadWholeFile(InFile, data) || data.empty()) return false;
        EncryptByte(data, inKey);
        // The old output is replaced only by a complete new one, and never
        // when it is protected.
        if (outExists && basWyPublic::IsFileProtected(OutFile)) return false;
        return pix::WriteFileAtomic(OutFile, data).ok();
    } catch (const std::exception&) {
        return false;
    }
}

void clsRC4::ResetBuffer() {
    mBuffer.assign(1024, 0);
    mBufferLen = 0;
}

// A length of 0 or less, or beyond the text, means all of it: "abc" with 0 or 5 appends three
// bytes, with 2 only "ab".
void clsRC4::AppendToBuffer(const std::string& bytes, int32_t length) {
    const int32_t n = (length <= 0 || length > static_cast<int32_t>(bytes.size())) ? static_cast<int32_t>(bytes.size())
                                                                                   : length;
    while (mBufferLen + n > static_cast<int32_t>(mBuffer.size())) mBuffer.resize(mBuffer.size() + 1024);
    for (int32_t k = 0; k < n; ++k) mBuffer[static_cast<size_t>(mBufferLen + k)] = static_cast<uint8_t>(bytes[k]);
    mBufferLen += n;
}

std::string clsRC4::BufferText() const {
    return std::string(mBuffer.begin(), mBuffer.begin() + mBufferLen);
}

std::string clsRC4::TextToHex(const std::string& bytes) {
    ResetBuffer();
    for (unsigned char c : bytes) {
        std::string h = vb::Hex(c);
        // HexToText reads digits in pairs, so 10 must become "0A"; a lone "A" would shift every
        // later pair.
        if (h.size() < 2) h = "0" + h;
        AppendToBuffer(h);
    }
    std::string r = BufferText();
    ResetBuffer();
    return r;
}

std::string clsRC4::HexToText(const std::string& hex) {
    ResetBuffer();
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw vb::Error(13, "Type mismatch");
    };
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = digit(hex[i]);
        // A last digit without a partner counts by itself: "4A7" gives the bytes 74 and 7.
        if (i + 1 < hex.size()) v = v * 16 + digit(hex[i + 1]);
        AppendToBuffer(std::string(1, static_cast<char>(v)));
    }
    std::string r = BufferText();
    ResetBuffer();
    return r;
}

namespace clsWyRC4Key {

std::string MemoKey() { return pix::GetSetting(pix::kAppTitle, "SysInfo", "MemoKey", kDefaultMemoKey); }

}  // namespace clsWyRC4Key
