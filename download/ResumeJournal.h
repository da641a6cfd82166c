#pragma once
// The record beside a download that lets a later run keep the bytes already on disk. It holds,
// per range, the bytes from the range's start that reached the disk before the record was
// written, never more: the owner syncs the file before every Write. Two fixed slots are written
// in turn, each with a sequence number and a SHA-256 of its bytes, so a record torn by a crash
// leaves the previous one readable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DataFile.h"

// The ranges asked for and those split off while they ran; a record of this many still fits
// its slot with the longest address and validator.
constexpr std::size_t kMaxJournalPieces = 200;

struct JournalPiece {
    std::int64_t nStart = 0;
    std::int64_t nLength = 0;
    std::int64_t nDone = 0;  // bytes from nStart known to be on disk
};

struct JournalState {
    std::string strUrl;
    std::int64_t nTotalSize = 0;
    std::string strValidator;  // "ETag:<value>" or "Last-Modified:<value>"
    bool bInsecure = false;    // some kept bytes came over plain HTTP or after a refused certificate
    std::vector<JournalPiece> pieces;
};

class CResumeJournal {
public:
    // The journal's path beside the file it describes.
    static std::string PathFor(const std::string& strSavePath);
    // The newest intact record; false with a reason when there is none that can be trusted
    // (missing, damaged, not ours, pieces that do not cover the file exactly).
    static bool Load(const std::string& strPath, JournalState& state, std::string& strReason);
    static bool Remove(const std::string& strPath);

    // Starts an empty journal at strPath with state as its first record, synced to the disk.
    bool Create(const std::string& strPath, const JournalState& state);
    // Writes state over the older of the two records.
    bool Write(const JournalState& state);
    void Close();
    bool IsOpen() const { return m_file.IsOpen(); }

private:
    platform::CDataFile m_file;
    std::uint64_t m_nSequence = 0;
};

// The record's bytes and their reading, kept apart for the tests of damaged journals.
std::string EncodeJournalRecord(const JournalState& state, std::uint64_t nSequence);
bool DecodeJournalRecord(const std::string& strBytes, JournalState& state, std::uint64_t& nSequence,
                         std::string& strReason);
