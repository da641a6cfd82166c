/*
 * Unpacks a zip archive that the program carries as a resource into a folder, then starts the
 * language manager on that folder. PrepareLanguage builds the language folder under the work
 * folder and calls LoadResZipFile. LoadResZipFile finds the RcData resource, hands it to
 * UnpackArchive and releases it afterwards. UnpackArchive opens the archive from memory and
 * refuses the whole pack when the declared sizes add up past the total limit; otherwise it unpacks
 * entry by entry, counting folders, files and skipped entries. Every entry name must pass
 * SafeEntryPath before anything is written, and a file whose contents already match is not
 * rewritten.
 */
#include "Window/ResourcePack.h"

#include <vector>

#include "Window/ArchiveEntryPath.h"
#include "common/LanguageManager.h"
#include "common/SystemQueries.h"
#include "log/Log.h"
#include "platform/FileReplace.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/controls/SkinArchive.h"

namespace {

constexpr int kPackResourceId = 105;
constexpr const wchar_t* kLanguageSubFolder = L"language/";

// Answers whether the folder exists at the end, not whether the calls succeeded: CreateFolderTree
// is tried first, then a single MakeFolder, with a fresh check after each.
bool EnsureFolder(const std::wstring& strFolder) {
    if (platform::IsFolder(platform::WideToUtf8(strFolder))) return true;
    CreateFolderTree(strFolder);
    if (platform::IsFolder(platform::WideToUtf8(strFolder))) return true;
    platform::MakeFolder(platform::WideToUtf8(strFolder));
    return platform::IsFolder(platform::WideToUtf8(strFolder));
}

bool WriteEntryFile(const std::wstring& strPath, const std::vector<std::uint8_t>& vecData) {
    std::wstring strParent;
    // When GetFolderOfPath finds no parent part, no folder is made and the write goes ahead.
    if (GetFolderOfPath(strPath, strParent) && !EnsureFolder(strParent)) {
        LOG_INFOW(L"ERR: cannot create folder %s", strParent.c_str());
        return false;
    }
    // Replacing a file by rename makes ext4 flush it at once; an unchanged file is left as it is,
    // which keeps later starts from waiting on the disk.
    const std::string strNarrowPath = platform::WideToUtf8(strPath);
    // A file that already holds exactly these bytes counts as written, and the disk is not
    // touched.
    if (platform::FileHoldsContents(strNarrowPath, vecData.data(), vecData.size())) return true;
    const int nError = platform::ReplaceFileContents(strNarrowPath, vecData.data(), vecData.size());
    if (nError != 0) {
        LOG_API_ERROR("ReplaceFileContents", static_cast<unsigned long>(nError), nullptr);
        LOG_INFOW(L"ERR: cannot write %s", strPath.c_str());
        return false;
    }
    return true;
}

// The sum of the sizes that the directory declares for the files that an unpack would read.
std::uint64_t DeclaredFileBytes(const SkinArchive& archive, int nCount) {
    std::uint64_t nTotal = 0;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) {
        ArchiveItem item;
        if (archive.GetItem(nIndex, item) != kArchive_Ok || item.IsFolder()) continue;
        if (item.dwUncompressedSize <= kMaxUnpackEntryBytes) nTotal += item.dwUncompressedSize;
    }
    return nTotal;
}

// Answers whether the entry was unpacked; logs the reason when not.
bool UnpackEntry(SkinArchive& archive, const ArchiveItem& item, const std::wstring& strTarget, UnpackCounts& counts) {
    std::wstring strRelative;
    if (!SafeEntryPath(item.strName, strRelative)) {
        LOG_INFOW(L"ERR: skipped entry with unsafe name \"%s\"", item.strName.c_str());
        return false;
    }
    // strTarget already ends with a separator, because UnpackArchive builds it with
    // WithTrailingSeparator.
    const std::wstring strPath = strTarget + strRelative;
    if (item.IsFolder()) {
        if (!EnsureFolder(strPath)) {
            LOG_INFOW(L"ERR: cannot create folder %s", strPath.c_str());
            return false;
        }
        ++counts.nFolders;
        return true;
    }
    if (item.dwUncompressedSize > kMaxUnpackEntryBytes) {
        LOG_INFOW(L"ERR: skipped entry %s of %u bytes: too large", item.strName.c_str(), item.dwUncompressedSize);
        return false;
    }
    std::vector<std::uint8_t> vecData;
    const std::uint32_t nResult = archive.ReadItem(item.nIndex, vecData, kMaxUnpackEntryBytes);
    if (nResult != kArchive_Ok) {
        LOG_INFOW(L"ERR: cannot unzip %s, code 0x%x", item.strName.c_str(), nResult);
        return false;
    }
    if (!WriteEntryFile(strPath, vecData)) return false;
    // Counted only after the write has succeeded or the file already matched.
    ++counts.nFiles;
    return true;
}

}  // namespace

// bOpened stays false when the target folder cannot be made or the bytes are not a readable
// archive. In either case nothing is unpacked.
UnpackCounts UnpackArchive(std::span<const std::uint8_t> bytes, const std::wstring& strTargetFolder) {
    UnpackCounts counts;
    const std::wstring strTarget = platform::WithTrailingSeparator(strTargetFolder);
    if (!EnsureFolder(strTarget)) {
        LOG_INFOW(L"ERR: cannot create folder %s", strTarget.c_str());
        return counts;
    }
    SkinArchivePtr pArchive(SkinArchive::OpenFromMemory(bytes.data(), bytes.size()));
    if (!pArchive) {
        LOG_INFO("ERR: the pack is not a readable zip archive (%zu bytes)", bytes.size());
        return counts;
    }
    counts.bOpened = true;
    ArchiveItem count;
    // With index -1 the item's nIndex is taken as the number of entries, and both loops below run
    // up to it.
    pArchive->GetItem(-1, count);
    const std::uint64_t nTotalBytes = DeclaredFileBytes(*pArchive, count.nIndex);
    if (nTotalBytes > kMaxUnpackTotalBytes) {
        LOG_INFO("ERR: the pack declares %llu bytes: too large, nothing unpacked",
                 static_cast<unsigned long long>(nTotalBytes));
        // Every entry is marked skipped, so LoadResZipFile reports failure even though the archive
        // opened.
        counts.nSkipped = count.nIndex;
        return counts;
    }
    for (int nIndex = 0; nIndex < count.nIndex; ++nIndex) {
        ArchiveItem item;
        const bool bRead = pArchive->GetItem(nIndex, item) == kArchive_Ok;
        // A failed GetItem also counts as skipped, and the loop goes on with the remaining
        // entries.
        if (!bRead || !UnpackEntry(*pArchive, item, strTarget, counts)) ++counts.nSkipped;
    }
    return counts;
}

bool LoadResZipFile(const std::wstring& strTargetFolder) {
    LOG_INFO("LoadResZipFile");
    const std::span<const std::uint8_t> pack = platform::FindResource(platform::kResourceType_RcData, kPackResourceId);
    if (pack.empty()) {
        LOG_INFO("ERR: the program carries no product pack");
        return false;
    }
    const UnpackCounts counts = UnpackArchive(pack, strTargetFolder);
    // The window works from the unpacked files; the pack's megabyte and a half is not read again.
    platform::ReleaseResourceMemory(pack);
    // Success needs an opened archive with no skipped entry. Unpacked folders and files do not
    // enter the test.
    return counts.bOpened && counts.nSkipped == 0;
}

bool PrepareLanguage(const std::wstring& strWorkFolder, LanguageManager& lm) {
    const std::wstring strFolder = strWorkFolder + kLanguageSubFolder;
    const bool bUnpacked = LoadResZipFile(strFolder);
    // Init runs even when the unpack failed, so the manager works from whatever files are already
    // in the folder.
    lm.Init(strFolder);
    LOG_INFOW(L"Language:%s Code:%s RightToLeft:%d", lm.GetLanguageName().c_str(), lm.GetLanguageCode().c_str(),
              lm.IsRightToLeft() ? 1 : 0);
    return bUnpacked;
}
