/*
 * Turns platform-layer answers (UTF-8 strings, byte counts, version records) into the wide strings
 * and megabyte counts the installer uses. GetWorkFolder builds on GetModulePath and
 * GetProgramFilesFolder, so its result follows both.
 */
#include "common/SystemQueries.h"

#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "platform/VersionRecord.h"

std::wstring GetWindowsProductName() {
    return platform::Utf8ToWide(platform::OperatingSystemName());
}

bool IsWindows64Bit() {
    const std::string machine = platform::MachineArchitecture();
    // Only these two strings count as 64-bit; any other answer, an empty one included, gives
    // false.
    return machine == "x86_64" || machine == "ia64";
}

std::wstring GetUILanguageCode() {
    return platform::FormatWide(L"%d", platform::UserInterfaceLanguageId());
}

bool GetDiskFreeSizeMB(const std::wstring& path, std::int64_t& freeMB) {
    std::uint64_t freeBytes = 0;
    if (!platform::FreeBytesOfVolume(platform::WideToUtf8(path), freeBytes)) return false;
    // The shift divides by 1,048,576 and drops the remainder: 1,572,864 free bytes give 1.
    freeMB = static_cast<std::int64_t>(freeBytes >> 20);
    return true;
}

// 5,000,000 bytes are 4 whole megabytes, so 12 are asked for; a setup under 1 MB asks for 0.
std::int64_t RequiredFreeSizeMB(std::int64_t nSetupBytes) { return 3 * (nSetupBytes >> 20); }

std::wstring GetProgramFilesFolder() {
    return platform::WithTrailingSeparator(platform::Utf8ToWide(platform::ProgramFilesFolder()));
}

std::wstring GetModulePath() {
    return platform::Utf8ToWide(platform::ExecutablePath());
}

std::wstring GetWorkFolder() {
    const std::wstring name = GetBaseNameOfPath(GetModulePath());
    // Such a name would make the work folder norvane_down itself or the folder above it.
    if (name.empty() || name == L"." || name == L"..") return {};
    // An executable named "setup.bin" has the base name "setup", which becomes the last folder,
    // under the fixed subfolder of the program-files folder.
    return platform::WithTrailingSeparator(platform::JoinPath(GetProgramFilesFolder() + L"norvane_down", name));
}

std::wstring GetFileVersionText(const std::wstring& filePath) {
    platform::VersionRecord record{};
    if (!platform::ReadVersionRecord(platform::WideToUtf8(filePath), record)) return {};
    // Each of the four fields is printed in decimal.
    return platform::FormatWide(L"%d.%d.%d.%d", record.wMajor, record.wMinor, record.wBuild, record.wRevision);
}
