// Private-profile files as the installer's packs use them: ASCII/UTF-8 or UTF-16LE with BOM.
#include <vector>

#include "common/SystemQueries.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// ReadIniString cuts longer values to their first 255 characters, after unquoting.
constexpr std::size_t kMaxValueLength = 255;
// Capacity in characters for ReadIniSection; two are held back for the terminators, leaving 4094
// for entries and their separators.
constexpr std::size_t kSectionBufferLength = 4096;

std::wstring DecodeIniBytes(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // A UTF-16LE byte order mark sends the rest through the UTF-16 decoder; a UTF-8 mark is
    // dropped; anything else, ASCII included, is read as UTF-8.
    if (bytes.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        return platform::Utf16LeToWide(data + 2, bytes.size() - 2);
    }
    if (bytes.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        return platform::Utf8ToWide(std::string_view(bytes).substr(3));
    }
    return platform::Utf8ToWide(bytes);
}

std::vector<std::wstring> ReadIniLines(const std::wstring& iniFile) {
    std::string bytes;
    // A file that cannot be read whole gives no lines, so every key and section in it reads as
    // missing.
    if (platform::ReadWholeFile(platform::WideToUtf8(iniFile), bytes.max_size(), bytes) != platform::kWholeFileRead) {
        return {};
    }
    const std::wstring text = DecodeIniBytes(bytes);
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // The "<=" yields one more line after a final "\n" and one empty line for empty text; a "\r"
    // left at a line's end is later removed by Trim.
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool IsBlank(wchar_t ch) {
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\v' || ch == L'\f';
}

std::wstring Trim(const std::wstring& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Only ASCII letters are folded, so other letters must match exactly in section and key names.
wchar_t FoldCase(wchar_t ch) {
    return (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch - L'A' + L'a') : ch;
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

// The section's name when the line is a section header; empty otherwise.
bool SectionHeaderName(const std::wstring& line, std::wstring& name) {
    const std::wstring trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != L'[') return false;
    const std::size_t close = trimmed.find(L']');
    // Without "]" the name runs to the line's end ("[Main" gives "Main"); text after "]" is
    // ignored.
    name = Trim(trimmed.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
    return true;
}

// The entries (trimmed lines, comments left out) of the first section of that name.
std::vector<std::wstring> SectionEntries(const std::wstring& iniFile, const std::wstring& section) {
    std::vector<std::wstring> entries;
    bool inSection = false;
    bool seen = false;
    for (const std::wstring& line : ReadIniLines(iniFile)) {
        std::wstring name;
        if (SectionHeaderName(line, name)) {
            // Only the first section of the wanted name is read: the next header after it ends the
            // scan, so a later section of the same name is never merged.
            if (seen) break;
            inSection = EqualsIgnoringCase(name, Trim(section));
            seen = inSection;
            continue;
        }
        const std::wstring entry = Trim(line);
        // Lines before any header are skipped, and so are lines starting with ";".
        if (inSection && !entry.empty() && entry.front() != L';') entries.push_back(entry);
    }
    return entries;
}

std::wstring Unquote(const std::wstring& value) {
    // Quotes go only when both ends carry the same mark: "'abc'" gives abc, while a lone quote
    // character or mismatched ends stay as they are.
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::wstring ReadIniString(const std::wstring& iniFile, const std::wstring& section, const std::wstring& key) {
    const std::wstring wantedKey = Trim(key);
    for (const std::wstring& entry : SectionEntries(iniFile, section)) {
        const std::size_t equals = entry.find(L'=');
        // Entries without "=" are skipped; the first entry whose trimmed key matches without case
        // wins.
        if (equals == std::wstring::npos || !EqualsIgnoringCase(Trim(entry.substr(0, equals)), wantedKey)) continue;
        std::wstring value = Unquote(Trim(entry.substr(equals + 1)));
        if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
        return value;
    }
    return {};
}

bool ReadIniSection(const std::wstring& iniFile, const std::wstring& section,
                    std::map<std::wstring, std::wstring>& table) {
    // The section arrives as "entry\0entry\0\0" in a buffer of fixed size; a longer section is cut
    // there, the last entry possibly in the middle.
    std::size_t used = 0;
    const std::size_t capacity = kSectionBufferLength - 2;
    // used counts each entry plus its terminator: with 4090 used, a 10-character entry is cut to
    // 4, used becomes 4095, and the loop stops before the next entry.
    for (std::wstring entry : SectionEntries(iniFile, section)) {
        if (used >= capacity) break;
        if (used + entry.size() > capacity) entry.resize(capacity - used);
        used += entry.size() + 1;
        const std::size_t equals = entry.find(L'=');
        if (equals == std::wstring::npos) {
            table[entry] = std::wstring();
        } else {
            // Unlike ReadIniString, nothing is trimmed around "=" or unquoted, and map keys keep
            // their case: "a = b" stores key "a " with value " b".
            table[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
    }
    return true;
}
