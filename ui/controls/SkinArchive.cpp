/*
 * Reads ZIP archives from a file or from caller memory through minizip, with the I/O callbacks
 * pointed at a Source object. Open builds the reader, then ReadDirectory walks the central
 * directory once into m_vecEntries, converting names to wide text and attributes and DOS or "UT"
 * times to FILETIME ticks. Lookups and descriptions are then served from that list. Extraction
 * keeps one entry's stream open at a time: ExtractItem continues it across calls, and FinishStream
 * closes it and checks its length and checksum. ReadItem wraps that loop to read a whole entry
 * into a vector.
 */
#include "ui/controls/SkinArchive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Path.h"
#include "platform/Text.h"

namespace {

// A directory larger than this is taken for a corrupt or hostile archive.
constexpr std::uint64_t kMaxEntries = 65535;
// Longest stored name, in bytes, that ReadDirectory accepts.
constexpr std::size_t kMaxStoredName = 4096;
constexpr std::uint32_t kUnixDirectoryBit = 0x40000000;
// Tag of the "UT" extra field that ApplyExtendedTimestamp looks for.
constexpr std::uint16_t kExtendedTimestampTag = 0x5455;
// The Unix epoch in FILETIME ticks of 100 nanoseconds, ten million to the second.
constexpr std::uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;
constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000ULL;

// Negative seconds map to 0. Otherwise 1 second, for example, becomes kFileTimeUnixEpoch +
// 10,000,000.
std::uint64_t UnixTimeToFileTime(std::int64_t nSeconds) {
    if (nSeconds < 0) return 0;
    return kFileTimeUnixEpoch + static_cast<std::uint64_t>(nSeconds) * kFileTimeTicksPerSecond;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
std::int64_t DaysFromCivil(std::int64_t nYear, unsigned nMonth, unsigned nDay) {
    // Counting years from March puts the leap day at the end of the year, so January and February
    // belong to the year before.
    nYear -= nMonth <= 2 ? 1 : 0;
    // Floor division into 400-year eras of 146097 days each, which also holds for negative years.
    const std::int64_t nEra = (nYear >= 0 ? nYear : nYear - 399) / 400;
    const auto nYearOfEra = static_cast<unsigned>(nYear - nEra * 400);
    // Day of a March-based year: for January the month index is 10, giving (153*10+2)/5 = 306, so
    // January 1 is day 306.
    const unsigned nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const unsigned nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    // 719468 moves the origin to the Unix epoch. For 1970, month 1, day 1, the year becomes 1969,
    // the era 4, the year of era 369 and the day of era 135080, and 4*146097 + 135080 - 719468 =
    // 0.
    return nEra * 146097 + static_cast<std::int64_t>(nDayOfEra) - 719468;
}

// The directory's DOS time carries no zone; it is taken as UTC.
std::uint64_t DosDateToFileTime(const tm_unz& date) {
    // tm_mon counts from 0, hence the +1.
    const std::int64_t nDays = DaysFromCivil(static_cast<std::int64_t>(date.tm_year), date.tm_mon + 1, date.tm_mday);
    const std::int64_t nSeconds = nDays * 86400 + date.tm_hour * 3600 + date.tm_min * 60 + date.tm_sec;
    return UnixTimeToFileTime(nSeconds);
}

std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The "UT" extra field: flags, then modification, access and creation times as present.
// The central directory copy usually carries only the modification time.
void ApplyExtendedTimestamp(const std::vector<std::uint8_t>& vecExtra, ArchiveItem& item) {
    std::size_t nPos = 0;
    // Each block is a two-byte little-endian tag, a two-byte size and that many data bytes. The
    // walk stops at the first block that would run past the buffer and keeps the times already
    // set.
    while (nPos + 4 <= vecExtra.size()) {
        const std::uint16_t nTag = static_cast<std::uint16_t>(vecExtra[nPos] | (vecExtra[nPos + 1] << 8));
        const std::size_t nSize = static_cast<std::size_t>(vecExtra[nPos + 2] | (vecExtra[nPos + 3] << 8));
        const std::size_t nData = nPos + 4;
        if (nData + nSize > vecExtra.size()) return;
        // Only the first "UT" block is used. Flag bits 0, 1 and 2 mark which of the three times
        // follow, in that order, each as 4 bytes of signed seconds.
        if (nTag == kExtendedTimestampTag && nSize >= 1) {
            const std::uint8_t nFlags = vecExtra[nData];
            std::size_t nField = nData + 1;
            const std::size_t nEnd = nData + nSize;
            std::uint64_t* apTargets[] = {&item.ftModificationTime, &item.ftAccessTime, &item.ftCreationTime};
            for (int nBit = 0; nBit < 3; ++nBit) {
                if ((nFlags & (1 << nBit)) == 0) continue;
                // A time whose 4 bytes are cut off ends the read, and the remaining targets keep
                // the DOS time.
                if (nField + 4 > nEnd) break;
                // Read as signed, so a time before the epoch becomes negative and
                // UnixTimeToFileTime turns it into 0.
                const auto nSeconds = static_cast<std::int32_t>(ReadLe32(&vecExtra[nField]));
                *apTargets[nBit] = UnixTimeToFileTime(nSeconds);
                nField += 4;
            }
            return;
        }
        nPos = nData + nSize;
    }
}

std::uint32_t AttributesOf(const std::string& strRawName, std::uint32_t nExternal) {
    // Only the five listed attribute bits are kept, and every other bit of the external attributes
    // is dropped.
    std::uint32_t dwAttributes =
        nExternal & (kArchiveAttribute_ReadOnly | kArchiveAttribute_Hidden | kArchiveAttribute_System |
                     kArchiveAttribute_Directory | kArchiveAttribute_Archive);
    const bool bFolderName = !strRawName.empty() && strRawName.back() == '/';
    // A folder is known by a trailing slash in the stored name or by kUnixDirectoryBit.
    if (bFolderName || (nExternal & kUnixDirectoryBit) != 0) dwAttributes |= kArchiveAttribute_Directory;
    // An entry with no bit set is reported as Normal rather than 0.
    if (dwAttributes == 0) dwAttributes = kArchiveAttribute_Normal;
    return dwAttributes;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case folding covers ASCII letters only. Bytes of UTF-8 sequences must match exactly, so "É" and
// "é" differ.
bool NamesEqual(const std::string& strA, const std::string& strB, bool bIgnoreCase) {
    if (strA.size() != strB.size()) return false;
    if (!bIgnoreCase) return strA == strB;
    for (std::size_t i = 0; i < strA.size(); ++i) {
        if (FoldAscii(strA[i]) != FoldAscii(strB[i])) return false;
    }
    return true;
}

}  // namespace

// The bytes the reader sees: a file of its own or the caller's memory. minizip reaches it
// through the I/O callbacks below, with the Source itself as the stream handle.
struct SkinArchive::Source {
    // OpenFromFile sets pFile and OpenFromMemory sets pBytes. Read, Tell and Seek choose their
    // branch by pFile.
    std::FILE* pFile = nullptr;
    const std::uint8_t* pBytes = nullptr;
    std::uint64_t nLength = 0;
    std::uint64_t nPosition = 0;
    // Set by a failed fread and reported to minizip through ErrorSource.
    bool bError = false;

    ~Source() {
        if (pFile != nullptr) std::fclose(pFile);
    }

    std::uint64_t Read(void* pBuffer, std::uint64_t nSize) {
        if (pFile != nullptr) {
            const std::size_t nRead = std::fread(pBuffer, 1, nSize, pFile);
            if (nRead < nSize && std::ferror(pFile)) bError = true;
            return nRead;
        }
        // A memory read copies what lies between the position and the end, and returns 0 at or
        // past the end.
        const std::uint64_t nAvailable = nPosition < nLength ? nLength - nPosition : 0;
        const std::uint64_t nCopy = std::min(nSize, nAvailable);
        if (nCopy > 0) std::memcpy(pBuffer, pBytes + nPosition, nCopy);
        nPosition += nCopy;
        return nCopy;
    }

    std::uint64_t Tell() {
        if (pFile != nullptr) {
            const long nOffset = std::ftell(pFile);
            // An ftell failure is reported as the largest 64-bit value.
            return nOffset < 0 ? static_cast<std::uint64_t>(-1) : static_cast<std::uint64_t>(nOffset);
        }
        return nPosition;
    }

    bool Seek(std::uint64_t nOffset, int nOrigin) {
        if (pFile != nullptr) {
            const int nWhence = nOrigin == ZLIB_FILEFUNC_SEEK_SET   ? SEEK_SET
                                : nOrigin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
                                                                    : SEEK_END;
            // fseek takes a long, so larger offsets are refused rather than truncated.
            if (nOffset > static_cast<std::uint64_t>(LONG_MAX)) return false;
            return std::fseek(pFile, static_cast<long>(nOffset), nWhence) == 0;
        }
        std::uint64_t nBase = 0;
        if (nOrigin == ZLIB_FILEFUNC_SEEK_CUR) nBase = nPosition;
        if (nOrigin == ZLIB_FILEFUNC_SEEK_END) nBase = nLength;
        const std::uint64_t nTarget = nBase + nOffset;
        // The target must lie within 0 to nLength. The first test catches an addition that wrapped
        // around.
        if (nTarget < nBase || nTarget > nLength) return false;
        nPosition = nTarget;
        return true;
    }
};

struct SkinArchive::Entry {
    // Saved so OpenStream can jump straight to the entry without walking the directory again.
    unz64_file_pos position{};
    // The name as stored, in UTF-8, used by FindItem and for the folder test.
    std::string strRawName;
    ArchiveItem item;
    // The full 64-bit size, used to catch short streams. The item carries a 32-bit copy capped at
    // UINT32_MAX.
    std::uint64_t nUncompressedSize = 0;
};

namespace {

// Open passes the Source pointer as the "file name" to unzOpen2_64, so returning it makes the
// Source the stream that every other callback receives.
voidpf ZCALLBACK OpenSource(voidpf, const void* pName, int) { return const_cast<void*>(pName); }

template <typename TSource>
uLong ZCALLBACK ReadSource(voidpf, voidpf pStream, void* pBuffer, uLong nSize) {
    return static_cast<uLong>(static_cast<TSource*>(pStream)->Read(pBuffer, nSize));
}

// Writes are refused: the reader never changes the archive.
uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) { return 0; }

template <typename TSource>
ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf pStream) {
    return static_cast<TSource*>(pStream)->Tell();
}

template <typename TSource>
long ZCALLBACK SeekSource(voidpf, voidpf pStream, ZPOS64_T nOffset, int nOrigin) {
    return static_cast<TSource*>(pStream)->Seek(nOffset, nOrigin) ? 0 : -1;
}

// Nothing is closed here, since the Source belongs to the archive and is freed with it.
int ZCALLBACK CloseSource(voidpf, voidpf) { return 0; }

template <typename TSource>
int ZCALLBACK ErrorSource(voidpf, voidpf pStream) {
    return static_cast<TSource*>(pStream)->bError ? 1 : 0;
}

// The current folder with a trailing separator. If it cannot be read, a lone separator is used.
std::wstring CurrentFolder() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    if (error) return std::wstring(1, platform::kPathSeparator);
    return platform::WithTrailingSeparator(platform::Utf8ToWide(path.string()));
}

}  // namespace

SkinArchive::SkinArchive() = default;

// The stream is closed before the reader. The m_pSource member is freed only after this body, so
// unzClose still has its Source.
SkinArchive::~SkinArchive() {
    CloseStream();
    if (m_hReader != nullptr) unzClose(static_cast<unzFile>(m_hReader));
}

SkinArchive* SkinArchive::OpenFromFile(const std::wstring& strPath) {
    if (strPath.empty()) return nullptr;
    auto pSource = std::make_unique<Source>();
    // Started programs do not inherit it: the platform closes every descriptor at their start.
    pSource->pFile = std::fopen(platform::WideToUtf8(strPath).c_str(), "rb");
    if (pSource->pFile == nullptr) return nullptr;
    return Open(std::move(pSource));
}

// Only the pointer is kept, so the caller's bytes must stay valid and unchanged until the archive
// is closed.
SkinArchive* SkinArchive::OpenFromMemory(const void* pBytes, std::size_t nLength) {
    if (pBytes == nullptr || nLength == 0) return nullptr;
    auto pSource = std::make_unique<Source>();
    pSource->pBytes = static_cast<const std::uint8_t*>(pBytes);
    pSource->nLength = nLength;
    return Open(std::move(pSource));
}

SkinArchive* SkinArchive::Open(std::unique_ptr<Source> pSource) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenSource;
    functions.zread_file = ReadSource<Source>;
    functions.zwrite_file = WriteSource;
    functions.ztell64_file = TellSource<Source>;
    functions.zseek64_file = SeekSource<Source>;
    functions.zclose_file = CloseSource;
    functions.zerror_file = ErrorSource<Source>;

    std::unique_ptr<SkinArchive> pArchive(new SkinArchive());
    // On failure here or in ReadDirectory, the unique pointers free the half-built archive and the
    // Source, closing the file, before nullptr is returned.
    unzFile hReader = unzOpen2_64(pSource.get(), &functions);
    if (hReader == nullptr) return nullptr;
    pArchive->m_pSource = std::move(pSource);
    pArchive->m_hReader = hReader;
    pArchive->m_strRootFolder = CurrentFolder();
    if (!pArchive->ReadDirectory()) return nullptr;
    // The caller owns the result and frees it with Close.
    return pArchive.release();
}

// Deleting the archive also closes any open stream and the reader, through the destructor.
std::uint32_t SkinArchive::Close(SkinArchive* pArchive) {
    if (pArchive == nullptr) return kArchive_BadArguments;
    delete pArchive;
    return kArchive_Ok;
}

// The whole directory is read once, so lookups and descriptions never walk it again.
bool SkinArchive::ReadDirectory() {
    auto hReader = static_cast<unzFile>(m_hReader);
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(hReader, &global) != UNZ_OK) return false;
    // The header's count is checked before reserving, so a huge claimed count cannot allocate a
    // huge vector.
    if (global.number_entry > kMaxEntries) return false;
    m_vecEntries.reserve(static_cast<std::size_t>(global.number_entry));
    if (global.number_entry == 0) return true;

    int nResult = unzGoToFirstFile(hReader);
    while (nResult == UNZ_OK) {
        unz_file_info64 info{};
        // The first call learns the lengths of the name and the extra field. The second call,
        // given buffers of those sizes, fills them.
        if (unzGetCurrentFileInfo64(hReader, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        // A name longer than kMaxStoredName bytes makes the whole directory fail.
        if (info.size_filename > kMaxStoredName) return false;
        std::string strName(info.size_filename, '\0');
        std::vector<std::uint8_t> vecExtra(info.size_file_extra);
        if (unzGetCurrentFileInfo64(hReader, &info, strName.data(), static_cast<uLong>(strName.size()), vecExtra.data(),
                                    static_cast<uLong>(vecExtra.size()), nullptr, 0) != UNZ_OK) {
            return false;
        }
        Entry entry;
        if (unzGetFilePos64(hReader, &entry.position) != UNZ_OK) return false;
        entry.strRawName = std::move(strName);
        entry.nUncompressedSize = info.uncompressed_size;
        ArchiveItem& item = entry.item;
        // The index equals the position in m_vecEntries, which GetItem and FindItem rely on.
        item.nIndex = static_cast<std::int32_t>(m_vecEntries.size());
        item.strName = platform::Utf8ToWide(entry.strRawName);
        item.dwAttributes = AttributesOf(entry.strRawName, static_cast<std::uint32_t>(info.external_fa));
        // The DOS time fills all three times, and a "UT" extra field then overrides the ones it
        // carries.
        item.ftModificationTime = DosDateToFileTime(info.tmu_date);
        item.ftAccessTime = item.ftModificationTime;
        item.ftCreationTime = item.ftModificationTime;
        ApplyExtendedTimestamp(vecExtra, item);
        // An entry of 5 GiB shows 4294967295 here.
        item.dwCompressedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(info.compressed_size, UINT32_MAX));
        item.dwUncompressedSize =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(info.uncompressed_size, UINT32_MAX));
        m_vecEntries.push_back(std::move(entry));
        // Also guards the loop when the directory holds more entries than its header declared.
        if (m_vecEntries.size() > kMaxEntries) return false;
        nResult = unzGoToNextFile(hReader);
    }
    // Success needs the list to end normally and the entry count to equal the header's. An error
    // from unzGoToNextFile or a count mismatch fails the open.
    return nResult == UNZ_END_OF_LIST_OF_FILE && m_vecEntries.size() == global.number_entry;
}

int SkinArchive::GetItemCount() const { return static_cast<int>(m_vecEntries.size()); }

std::uint32_t SkinArchive::GetItem(int nIndex, ArchiveItem& item) const {
    // -1 asks for the count: it returns an empty item whose nIndex is the number of entries.
    if (nIndex == -1) {
        item = ArchiveItem{};
        item.nIndex = GetItemCount();
        return kArchive_Ok;
    }
    if (nIndex < 0 || nIndex >= GetItemCount()) return kArchive_BadArguments;
    item = m_vecEntries[static_cast<std::size_t>(nIndex)].item;
    return kArchive_Ok;
}

std::uint32_t SkinArchive::FindItem(const std::wstring& strName, bool bIgnoreCase, int& nIndex,
                                    ArchiveItem& item) const {
    nIndex = -1;
    item = ArchiveItem{};
    // Overlong names are answered as not found, before any conversion.
    if (strName.size() > kArchiveMaxLookupName) return kArchive_NotFound;
    std::string strWanted = platform::WideToUtf8(strName);
    // Backslashes are accepted as folder separators in the name searched for.
    std::replace(strWanted.begin(), strWanted.end(), '\\', '/');
    // Linear search. With duplicate names, the first entry in directory order wins.
    for (const Entry& entry : m_vecEntries) {
        if (NamesEqual(entry.strRawName, strWanted, bIgnoreCase)) {
            nIndex = entry.item.nIndex;
            item = entry.item;
            return kArchive_Ok;
        }
    }
    return kArchive_NotFound;
}

void SkinArchive::CloseStream() {
    if (m_nCurrentEntry < 0) return;
    unzCloseCurrentFile(static_cast<unzFile>(m_hReader));
    m_nCurrentEntry = -1;
    m_nStreamDelivered = 0;
}

// The index is not checked here, so callers check it first. Any open stream, even of the same
// entry, is closed, so the new stream starts at byte 0.
std::uint32_t SkinArchive::OpenStream(int nIndex) {
    CloseStream();
    auto hReader = static_cast<unzFile>(m_hReader);
    Entry& entry = m_vecEntries[static_cast<std::size_t>(nIndex)];
    if (unzGoToFilePos64(hReader, &entry.position) != UNZ_OK) return kArchive_ReadFailed;
    if (unzOpenCurrentFile(hReader) != UNZ_OK) return kArchive_InflateFailed;
    m_nCurrentEntry = nIndex;
    m_nStreamDelivered = 0;
    return kArchive_Ok;
}

// The reader checks the checksum only when the declared size was reached, so a stream that
// ends early is caught by counting.
std::uint32_t SkinArchive::FinishStream() {
    const Entry& entry = m_vecEntries[static_cast<std::size_t>(m_nCurrentEntry)];
    const bool bComplete = m_nStreamDelivered == entry.nUncompressedSize;
    const int nClose = unzCloseCurrentFile(static_cast<unzFile>(m_hReader));
    m_nCurrentEntry = -1;
    m_nStreamDelivered = 0;
    // Short data outranks any checksum or inflate error from the close.
    if (!bComplete) return kArchive_ShortData;
    if (nClose == UNZ_CRCERROR) return kArchive_BadChecksum;
    if (nClose != UNZ_OK) return kArchive_InflateFailed;
    return kArchive_Ok;
}

// Each call fills pBuffer as far as it can from the entry's stream. It opens the stream when
// another entry or none is open, and keeps it open for the next call. Any call that delivers bytes
// returns MoreData, even at the end, and only a call that delivers nothing reports the end,
// through FinishStream. A 100-byte entry read with a 64-byte buffer gives 64 bytes with MoreData,
// then 36 with MoreData, then 0 with FinishStream's result.
std::uint32_t SkinArchive::ExtractItem(int nIndex, void* pBuffer, std::uint32_t nLength, std::uint32_t& nDelivered) {
    nDelivered = 0;
    if (nIndex < 0 || nIndex >= GetItemCount() || (pBuffer == nullptr && nLength > 0)) return kArchive_BadArguments;
    if (nIndex != m_nCurrentEntry) {
        const std::uint32_t nOpen = OpenStream(nIndex);
        if (nOpen != kArchive_Ok) return nOpen;
    }
    auto hReader = static_cast<unzFile>(m_hReader);
    auto* pOut = static_cast<std::uint8_t*>(pBuffer);
    while (nDelivered < nLength) {
        // Reads go in pieces of at most 1 GiB, since unzReadCurrentFile returns its count as an
        // int.
        const std::uint32_t nWant = std::min<std::uint32_t>(nLength - nDelivered, 1U << 30);
        const int nRead = unzReadCurrentFile(hReader, pOut + nDelivered, nWant);
        if (nRead < 0) {
            // An inflate error closes the stream, so the next call starts the entry over.
            CloseStream();
            nDelivered = 0;
            return kArchive_InflateFailed;
        }
        // 0 means the stream has ended.
        if (nRead == 0) break;
        nDelivered += static_cast<std::uint32_t>(nRead);
        m_nStreamDelivered += static_cast<std::uint32_t>(nRead);
    }
    if (nDelivered > 0) return kArchive_MoreData;
    // A zero-length call only asks about the end: it returns MoreData while bytes remain, or else
    // finishes the stream.
    if (nLength == 0 && m_nStreamDelivered < m_vecEntries[static_cast<std::size_t>(nIndex)].nUncompressedSize) {
        return kArchive_MoreData;
    }
    return FinishStream();
}

std::uint32_t SkinArchive::ExtractItem(int nIndex, void* pBuffer, std::uint32_t nLength) {
    std::uint32_t nDelivered = 0;
    return ExtractItem(nIndex, pBuffer, nLength, nDelivered);
}

std::uint32_t SkinArchive::ReadItem(int nIndex, std::vector<std::uint8_t>& vecData, std::uint32_t nMaxBytes) {
    vecData.clear();
    if (nIndex < 0 || nIndex >= GetItemCount()) return kArchive_BadArguments;
    const std::uint64_t nSize = m_vecEntries[static_cast<std::size_t>(nIndex)].nUncompressedSize;
    // The declared size is checked against nMaxBytes before anything is allocated or inflated.
    if (nSize > nMaxBytes) return kArchive_TooLarge;
    // Opening here restarts the entry even if it was already being streamed.
    const std::uint32_t nOpen = OpenStream(nIndex);
    if (nOpen != kArchive_Ok) return nOpen;
    vecData.resize(static_cast<std::size_t>(nSize));
    std::uint32_t nResult = kArchive_MoreData;
    std::uint64_t nFilled = 0;
    while (nResult == kArchive_MoreData) {
        std::uint8_t nProbe = 0;
        // Once the buffer is full, one more byte is asked for into nProbe. A byte means the stream
        // is longer than its declared size, while none lets ExtractItem finish the stream.
        const bool bFull = nFilled == nSize;
        void* pTarget = bFull ? &nProbe : vecData.data() + nFilled;
        // nSize is at most nMaxBytes, so the remaining room fits in 32 bits.
        const auto nRoom = static_cast<std::uint32_t>(bFull ? 1 : nSize - nFilled);
        std::uint32_t nDelivered = 0;
        nResult = ExtractItem(nIndex, pTarget, nRoom, nDelivered);
        // Extra data counts as an inflate failure, and the stream is then closed below.
        if (bFull && nDelivered > 0) nResult = kArchive_InflateFailed;
        nFilled += bFull ? 0 : nDelivered;
    }
    // Any result but Ok leaves vecData empty and no stream open.
    if (nResult != kArchive_Ok) {
        CloseStream();
        vecData.clear();
    }
    return nResult;
}
