// norvane-packkeys SETUP_FILE SOURCE_URLINFO OUTPUT_URLINFO
// Copies a pack's UrlInfo.ini (UTF-16LE with byte-order mark) and writes, after each download
// address (STR_DOWN_URL, STR_DOWN_URL_X64), the size and SHA-256 of SETUP_FILE under the
// address's key + "_SIZE" and + "_SHA256". Earlier lines of those keys are dropped; every
// other line stays as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Sha256.h"

namespace {

const char* const kAddressKeys[] = {"STR_DOWN_URL", "STR_DOWN_URL_X64"};

bool ReadBytes(const std::string& strPath, std::string& strBytes) {
    std::ifstream input(strPath, std::ios::binary);
    if (!input) return false;
    strBytes.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    return true;
}

// The key of a line, read as ASCII up to the first "="; empty when the line has none.
std::string KeyOf(const std::u16string& strLine) {
    std::string strKey;
    for (char16_t ch : strLine) {
        if (ch == u'=') return strKey;
        if (ch > 0x7F) return {};
        strKey += static_cast<char>(ch);
    }
    return {};
}

std::u16string Widen(const std::string& strText) { return std::u16string(strText.begin(), strText.end()); }

bool IsKeyWeWrite(const std::string& strKey) {
    for (const char* pszAddress : kAddressKeys) {
        if (strKey == std::string(pszAddress) + "_SIZE" || strKey == std::string(pszAddress) + "_SHA256") return true;
    }
    return false;
}

bool IsAddressKey(const std::string& strKey) {
    for (const char* pszAddress : kAddressKeys) {
        if (strKey == pszAddress) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: norvane-packkeys SETUP_FILE SOURCE_URLINFO OUTPUT_URLINFO\n");
        return 2;
    }
    std::string strSetup;
    std::string strSource;
    if (!ReadBytes(argv[1], strSetup) || !ReadBytes(argv[2], strSource)) {
        std::fprintf(stderr, "norvane-packkeys: cannot read %s or %s\n", argv[1], argv[2]);
        return 1;
    }
    if (strSource.size() < 2 || strSource.size() % 2 != 0 || static_cast<unsigned char>(strSource[0]) != 0xFF ||
        static_cast<unsigned char>(strSource[1]) != 0xFE) {
        std::fprintf(stderr, "norvane-packkeys: %s is not UTF-16LE with a byte-order mark\n", argv[2]);
        return 1;
    }
    platform::CSha256 digest;
    digest.Update(strSetup.data(), strSetup.size());
    std::u16string strSize = Widen(std::to_string(strSetup.size()));
    std::u16string strSha256 = Widen(digest.FinishHex());

    std::u16string strText;
    for (std::size_t i = 2; i + 1 < strSource.size(); i += 2) {
        strText += static_cast<char16_t>(static_cast<unsigned char>(strSource[i]) |
                                         (static_cast<unsigned char>(strSource[i + 1]) << 8));
    }
    std::vector<std::u16string> lines;
    std::size_t nStart = 0;
    while (nStart <= strText.size()) {
        std::size_t nEnd = strText.find(u'\n', nStart);
        if (nEnd == std::u16string::npos) nEnd = strText.size();
        std::u16string strLine = strText.substr(nStart, nEnd - nStart);
        if (!strLine.empty() && strLine.back() == u'\r') strLine.pop_back();
        lines.push_back(strLine);
        nStart = nEnd + 1;
    }
    std::u16string strOutput;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string strKey = KeyOf(lines[i]);
        if (IsKeyWeWrite(strKey)) continue;
        strOutput += lines[i];
        if (i + 1 < lines.size()) strOutput += u"\r\n";
        if (IsAddressKey(strKey)) {
            if (i + 1 == lines.size()) strOutput += u"\r\n";
            strOutput += Widen(strKey) + u"_SIZE=" + strSize + u"\r\n";
            strOutput += Widen(strKey) + u"_SHA256=" + strSha256 + u"\r\n";
        }
    }
    std::string strBytes = "\xFF\xFE";
    for (char16_t ch : strOutput) {
        strBytes += static_cast<char>(ch & 0xFF);
        strBytes += static_cast<char>(ch >> 8);
    }
    std::filesystem::path output(argv[3]);
    std::error_code error;
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), error);
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file.write(strBytes.data(), static_cast<std::streamsize>(strBytes.size()));
    if (!file) {
        std::fprintf(stderr, "norvane-packkeys: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
