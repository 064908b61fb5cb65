// The RC4 stream cipher over byte arrays, whole files and texts (texts as
// Windows-1252 bytes, optionally in hexadecimal form). Enciphering and
// deciphering are the same operation; every call starts the keystream
// afresh from the saved key schedule.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class clsRC4 {
public:
    clsRC4() = default;
    ~clsRC4() = default;

    const std::string& KeyUsed() const { return mKey; }
    // A key different from the current one is stored and scheduled. The
    // empty key returns the object to its first state (no permutation: data
    // pass unchanged).
    void setKeyUsed(const std::string& inNewKey);

    // XORs the keystream onto every element, after setting the key when
    // inKey is not "". An array without elements raises vb::Error 9.
    void EncryptByte(std::vector<uint8_t>& m_arrByte, const std::string& inKey = "");
    void DecryptByte(std::vector<uint8_t>& inArr, const std::string& inKey = "") { EncryptByte(inArr, inKey); }

    std::string EncryptString(const std::string& Text, const std::string& Key = "", bool OutputInHex = false);
    // With IsTextInHex, Text is first replaced by the text its hexadecimal
    // digits stand for (vb::Error 13 for a pair that is not hexadecimal).
    std::string DecryptString(std::string& Text, const std::string& Key = "", bool IsTextInHex = false);

    // Enciphers InFile into OutFile. False when InFile is missing or empty,
    // when OutFile exists and inOverWrite is False, when OutFile is
    // protected, or when writing fails (an existing OutFile then stays as it was).
    bool RC4EncryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey = "",
                        bool inOverWrite = false);
    bool RC4DecryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey = "",
                        bool inOverWrite = false);

    // The saved key schedule (all 0 before the first key).
    const std::array<int16_t, 256>& Permutation() const { return mBox; }

private:
    bool CryptFile(const std::string& InFile, const std::string& OutFile, const std::string& inKey, bool inOverWrite);
    void ResetBuffer();
    void AppendToBuffer(const std::string& bytes, int32_t length = 0);
    std::string BufferText() const;
    std::string TextToHex(const std::string& bytes);
    std::string HexToText(const std::string& hex);

    std::string mKey;
    std::array<int16_t, 256> mBox{};
    std::vector<uint8_t> mBuffer = std::vector<uint8_t>(1024);
    int32_t mBufferLen = 0;
};

using clsWyRC4 = clsRC4;

namespace clsWyRC4Key {
// The key of the System Info memo file: the setting "MemoKey" of section
// "SysInfo" in the settings store, this value when it is not set.
inline constexpr const char* kDefaultMemoKey = "Pl8mKq3z";
std::string MemoKey();
}  // namespace clsWyRC4Key
