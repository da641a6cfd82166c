/*
 * Path helpers on wide strings: the foreign separator is turned into the platform one and doubled
 * separators are collapsed before lookups, and the results go to the platform layer as UTF-8.
 * CreateFolderTree relies on TrimTrailingBackslash, NormalizePath and PathExists to walk the path
 * one folder at a time.
 */
#include "common/SystemQueries.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace {

constexpr wchar_t kSeparator = platform::kPathSeparator;
constexpr wchar_t kForeignSeparator = platform::kForeignPathSeparator;

std::string ToPlatformPath(const std::wstring& path) {
    return platform::WideToUtf8(path);
}

}  // namespace

void NormalizePath(std::wstring& path) {
    for (wchar_t& ch : path) {
        if (ch == kForeignSeparator) ch = kSeparator;
    }
    // One pass over pairs: two separators become one, three become two, four become two.
    std::wstring result;
    result.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        result += path[i];
        if (path[i] == kSeparator && i + 1 < path.size() && path[i + 1] == kSeparator) ++i;
    }
    path.swap(result);
}

void TrimTrailingBackslash(std::wstring& path) {
    if (path.empty()) return;
    NormalizePath(path);
    // The size check keeps a lone root "/" intact.
    if (path.size() > 1 && path.back() == kSeparator) path.pop_back();
}

bool GetFolderOfPath(const std::wstring& path, std::wstring& folder) {
    std::wstring copy = path;
    NormalizePath(copy);
    const std::size_t last = copy.rfind(kSeparator);
    // "/a/b.txt" gives "/a", "/b.txt" gives an empty folder with true, and "b.txt" gives false.
    if (last == std::wstring::npos) return false;
    folder = copy.substr(0, last);
    return true;
}

std::wstring GetFileNameOfPath(const std::wstring& path) {
    std::wstring copy = path;
    for (wchar_t& ch : copy) {
        if (ch == kForeignSeparator) ch = kSeparator;
    }
    const std::size_t last = copy.rfind(kSeparator);
    // Doubled separators are not collapsed here, and a path ending in a separator gives an empty
    // name.
    return last == std::wstring::npos ? copy : copy.substr(last + 1);
}

std::wstring GetBaseNameOfPath(const std::wstring& path) {
    std::wstring name = GetFileNameOfPath(path);
    // Only the file name is searched, so dots in folder names do not count; ".profile" gives an
    // empty name.
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.resize(dot);
    return name;
}

bool PathExists(const std::wstring& path) {
    std::wstring copy = path;
    NormalizePath(copy);
    return platform::Exists(ToPlatformPath(copy));
}

bool FileCanBeRead(const std::wstring& path) {
    // Unlike PathExists, the path is passed on without normalizing.
    return platform::CanOpenForReading(ToPlatformPath(path));
}

bool CreateFolderTree(const std::wstring& path) {
    std::wstring folder = path;
    TrimTrailingBackslash(folder);
    if (folder.empty()) return false;
    if (PathExists(folder)) return true;
    folder += kSeparator;
    NormalizePath(folder);
    // Starting at 1 skips the root, so "/a/b/" makes "/a" and then "/a/b"; failed MakeFolder calls
    // are not checked, and the final PathExists alone decides the result.
    for (std::size_t i = 1; i < folder.size(); ++i) {
        if (folder[i] != kSeparator) continue;
        const std::wstring prefix = folder.substr(0, i);
        if (!PathExists(prefix)) platform::MakeFolder(ToPlatformPath(prefix));
    }
    platform::MakeFolder(ToPlatformPath(folder));
    return PathExists(folder);
}
