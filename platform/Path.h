#pragma once
// How paths of this system are spelled: the separator between names, the foreign one that is
// read as it, and joining a folder and a name.
#include <string>
#include <string_view>

namespace platform {

#if defined(_WIN32)
inline constexpr wchar_t kPathSeparator = L'\\';
inline constexpr wchar_t kForeignPathSeparator = L'/';
#else
inline constexpr wchar_t kPathSeparator = L'/';
inline constexpr wchar_t kForeignPathSeparator = L'\\';
#endif

inline bool IsPathSeparator(wchar_t ch) { return ch == kPathSeparator || ch == kForeignPathSeparator; }

// folder, one separator, name; name alone when folder is empty.
inline std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && !IsPathSeparator(path.back())) path += kPathSeparator;
    path += name;
    return path;
}

inline std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !IsPathSeparator(static_cast<unsigned char>(path.back()))) {
        path += static_cast<char>(kPathSeparator);
    }
    path += name;
    return path;
}

// The folder with a separator at its end, as folders that names are appended to are kept.
inline std::wstring WithTrailingSeparator(std::wstring folder) {
    if (folder.empty() || !IsPathSeparator(folder.back())) folder += kPathSeparator;
    return folder;
}

}  // namespace platform
