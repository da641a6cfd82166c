/*
 * Turns a download's JournalState into a fixed-size signed record and back, and keeps two such
 * records in alternating slots of one file. Encoding writes little-endian 64-bit integers and
 * length-prefixed texts after a fixed marker, then appends the SHA-256 hex of everything before
 * it; decoding reads the same fields through a bounds-checked reader, checks that digest and then
 * checks that the pieces tile the file. Load decodes both slots and keeps the intact record with
 * the highest sequence, while Create restarts the count and each Write advances it, picking the
 * slot by its parity.
 */
#include "download/ResumeJournal.h"

#include <cstring>

#include "platform/FileSystem.h"
#include "platform/Sha256.h"

namespace {

constexpr char kMagic[8] = {'N', 'V', 'R', 'E', 'S', 'U', 'M', '1'};
// Each record is padded to this size and the file holds at most two slots, so Load reads no more
// than twice this.
constexpr std::size_t kSlotBytes = 8192;
constexpr std::size_t kDigestHexBytes = 64;
constexpr std::size_t kMaxUrlBytes = 2048;
constexpr std::size_t kMaxValidatorBytes = 512;

// Least significant byte first: 258 (0x0102) is written as 02 01 and then six zero bytes.
void PutU64(std::string& strOut, std::uint64_t nValue) {
    for (int i = 0; i < 8; ++i) strOut += static_cast<char>((nValue >> (8 * i)) & 0xFF);
}

// An 8-byte length comes first, then the raw bytes, so a text may hold any byte, zero included.
void PutText(std::string& strOut, const std::string& strText) {
    PutU64(strOut, strText.size());
    strOut += strText;
}

// Reads the record's fields in order; every read checks the bytes left.
class CRecordReader {
public:
    explicit CRecordReader(const std::string& strBytes) : m_strBytes(strBytes) {}
    bool U64(std::uint64_t& nValue) {
        // m_nOffset never passes the size, since every read checks the bytes left before
        // advancing, so this subtraction cannot wrap.
        if (m_strBytes.size() - m_nOffset < 8) return false;
        nValue = 0;
        for (int i = 0; i < 8; ++i) nValue |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_strBytes[m_nOffset + i])) << (8 * i);
        m_nOffset += 8;
        return true;
    }
    bool I64(std::int64_t& nValue) {
        std::uint64_t nRaw = 0;
        if (!U64(nRaw)) return false;
        nValue = static_cast<std::int64_t>(nRaw);
        return true;
    }
    // A length over nMax fails before anything is copied, so a damaged length cannot ask for a
    // huge string.
    bool Text(std::string& strText, std::size_t nMax) {
        std::uint64_t nLength = 0;
        if (!U64(nLength) || nLength > nMax || m_strBytes.size() - m_nOffset < nLength) return false;
        strText.assign(m_strBytes, m_nOffset, nLength);
        m_nOffset += nLength;
        return true;
    }
    std::size_t Offset() const { return m_nOffset; }

private:
    // Bound to the caller's string, which must outlive the reader.
    const std::string& m_strBytes;
    std::size_t m_nOffset = 0;
};

std::string DigestOf(const std::string& strBytes) {
    platform::CSha256 digest;
    digest.Update(strBytes.data(), strBytes.size());
    return digest.FinishHex();
}

// Pieces must follow each other from byte 0 with no gap or overlap and end at exactly nTotalSize:
// for a size of 10, {0,4},{4,6} passes and {0,4},{5,5} fails at the second piece. The length is
// compared with nTotalSize - nStart instead of adding, so huge values cannot overflow; an empty
// list fails even for a zero-size file.
bool PiecesCoverFile(const JournalState& state, std::string& strReason) {
    std::int64_t nNext = 0;
    for (const JournalPiece& piece : state.pieces) {
        if (piece.nStart != nNext || piece.nLength < 0 || piece.nDone < 0 || piece.nDone > piece.nLength ||
            piece.nLength > state.nTotalSize - piece.nStart) {
            strReason = "its ranges do not cover the file";
            return false;
        }
        nNext = piece.nStart + piece.nLength;
    }
    if (nNext != state.nTotalSize || state.pieces.empty()) {
        strReason = "its ranges do not cover the file";
        return false;
    }
    return true;
}

}  // namespace

std::string EncodeJournalRecord(const JournalState& state, std::uint64_t nSequence) {
    std::string strBody(kMagic, sizeof(kMagic));
    PutU64(strBody, nSequence);
    // A longer address or validator is stored as its first 2048 or 512 bytes, which the decoder's
    // limits then accept.
    PutText(strBody, state.strUrl.substr(0, kMaxUrlBytes));
    PutU64(strBody, static_cast<std::uint64_t>(state.nTotalSize));
    PutText(strBody, state.strValidator.substr(0, kMaxValidatorBytes));
    PutU64(strBody, state.bInsecure ? 1 : 0);
    PutU64(strBody, state.pieces.size());
    for (const JournalPiece& piece : state.pieces) {
        PutU64(strBody, static_cast<std::uint64_t>(piece.nStart));
        PutU64(strBody, static_cast<std::uint64_t>(piece.nLength));
        PutU64(strBody, static_cast<std::uint64_t>(piece.nDone));
    }
    return strBody + DigestOf(strBody);
}

bool DecodeJournalRecord(const std::string& strBytes, JournalState& state, std::uint64_t& nSequence,
                         std::string& strReason) {
    strReason = "it is not a download journal";
    if (strBytes.size() < sizeof(kMagic) || std::memcmp(strBytes.data(), kMagic, sizeof(kMagic)) != 0) return false;
    strReason = "it is damaged";
    std::string strBody = strBytes.substr(sizeof(kMagic));
    CRecordReader reader(strBody);
    std::uint64_t nInsecure = 0;
    std::uint64_t nPieces = 0;
    if (!reader.U64(nSequence) || !reader.Text(state.strUrl, kMaxUrlBytes) || !reader.I64(state.nTotalSize) ||
        !reader.Text(state.strValidator, kMaxValidatorBytes) || !reader.U64(nInsecure) || !reader.U64(nPieces) ||
        nPieces > kMaxJournalPieces || state.nTotalSize < 0) {
        return false;
    }
    state.bInsecure = nInsecure != 0;
    // nPieces was capped at kMaxJournalPieces above, so a damaged count cannot make this allocate
    // much.
    state.pieces.assign(static_cast<std::size_t>(nPieces), JournalPiece());
    for (JournalPiece& piece : state.pieces) {
        if (!reader.I64(piece.nStart) || !reader.I64(piece.nLength) || !reader.I64(piece.nDone)) return false;
    }
    // The reader's offsets start after the marker; adding it back gives the length the digest
    // covers, and any zero padding after the digest is ignored.
    std::size_t nSigned = sizeof(kMagic) + reader.Offset();
    if (strBytes.size() < nSigned + kDigestHexBytes ||
        strBytes.compare(nSigned, kDigestHexBytes, DigestOf(strBytes.substr(0, nSigned))) != 0) {
        return false;
    }
    return PiecesCoverFile(state, strReason);
}

std::string CResumeJournal::PathFor(const std::string& strSavePath) { return strSavePath + ".resume"; }

bool CResumeJournal::Load(const std::string& strPath, JournalState& state, std::string& strReason) {
    std::string strBytes;
    platform::EWholeFileRead eRead = platform::ReadWholeFile(strPath, 2 * kSlotBytes, strBytes);
    if (eRead == platform::kWholeFileTooLarge) {
        strReason = "it is not a download journal";
        return false;
    }
    if (eRead != platform::kWholeFileRead) {
        strReason = "it cannot be read";
        return false;
    }
    bool bFound = false;
    std::uint64_t nBest = 0;
    // When no slot decodes, the reason left is that of the last slot tried.
    strReason = strBytes.empty() ? "it is empty" : "it is damaged";
    for (std::size_t nSlot = 0; nSlot * kSlotBytes < strBytes.size(); ++nSlot) {
        JournalState candidate;
        std::uint64_t nSequence = 0;
        std::string strWhy;
        if (!DecodeJournalRecord(strBytes.substr(nSlot * kSlotBytes, kSlotBytes), candidate, nSequence, strWhy)) {
            if (!bFound) strReason = strWhy;
            continue;
        }
        if (!bFound || nSequence > nBest) {
            state = candidate;
            nBest = nSequence;
            bFound = true;
        }
    }
    return bFound;
}

bool CResumeJournal::Remove(const std::string& strPath) { return platform::RemoveFile(strPath); }

bool CResumeJournal::Create(const std::string& strPath, const JournalState& state) {
    m_nSequence = 0;
    return m_file.Open(strPath, false) && Write(state) && m_file.Sync();
}

bool CResumeJournal::Write(const JournalState& state) {
    if (!m_file.IsOpen()) return false;
    std::string strRecord = EncodeJournalRecord(state, ++m_nSequence);
    if (strRecord.size() > kSlotBytes) return false;
    strRecord.resize(kSlotBytes, '\0');
    // Sequence 1 goes to offset 8192, 2 to offset 0, 3 to 8192 again, so each write replaces the
    // record before the latest one. The sequence is counted before the size check, so after a
    // refused record the next one goes to the other slot.
    return m_file.WriteAt(static_cast<std::int64_t>((m_nSequence % 2) * kSlotBytes), strRecord.data(), strRecord.size());
}

void CResumeJournal::Close() { m_file.Close(); }
