#include "ui/core/ImageClaims.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kChunkHeadBytes = 8;  // length, type
constexpr size_t kChunkCrcBytes = 4;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;
constexpr size_t kHeaderChunkLength = 13;
// No deflate stream yields more than 1032 bytes per byte (a 258-byte copy in two bits).
constexpr uint64_t kMaxInflateRatio = 1032;

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool IsChunkType(const uint8_t* pType, const char* pszType) { return std::memcmp(pType, pszType, 4) == 0; }

struct PngHeader {
    bool bSeen = false;
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    uint8_t nBitDepth = 0;
    uint8_t nColorType = 0;
};

uint32_t SamplesPerPixel(uint8_t nColorType) {
    switch (nColorType) {
        case 2: return 3;  // RGB
        case 4: return 2;  // grey and alpha
        case 6: return 4;  // RGBA
        default: return 1; // grey, palette index
    }
}

// Filtered bytes of a non-interlaced image: the fewest the image data must inflate to (an
// interlaced image needs a few more filter bytes, never fewer).
uint64_t LeastRawBytes(const PngHeader& header) {
    uint64_t nRowBits = uint64_t(header.nWidth) * SamplesPerPixel(header.nColorType) * header.nBitDepth;
    return ((nRowBits + 7) / 8 + 1) * header.nHeight;
}

bool PngClaimsFit(const uint8_t* pData, size_t nSize) {
    size_t nOffset = sizeof(kPngSignature);
    PngHeader header;
    uint64_t nImageDataBytes = 0;
    while (nSize - nOffset >= kChunkHeadBytes) {
        const uint32_t nLength = ReadBigEndian32(pData + nOffset);
        const uint8_t* pType = pData + nOffset + 4;
        if (nLength > kMaxChunkLength) return false;
        const size_t nRemaining = nSize - nOffset - kChunkHeadBytes;
        if (uint64_t(nLength) + kChunkCrcBytes > nRemaining) return false;
        const uint8_t* pBody = pData + nOffset + kChunkHeadBytes;
        if (IsChunkType(pType, "IHDR") && nLength == kHeaderChunkLength) {
            header.bSeen = true;
            header.nWidth = ReadBigEndian32(pBody);
            header.nHeight = ReadBigEndian32(pBody + 4);
            header.nBitDepth = pBody[8];
            header.nColorType = pBody[9];
        } else if (IsChunkType(pType, "IDAT")) {
            nImageDataBytes += nLength;
        } else if (IsChunkType(pType, "IEND")) {
            return !header.bSeen || LeastRawBytes(header) <= nImageDataBytes * kMaxInflateRatio;
        }
        nOffset += kChunkHeadBytes + nLength + kChunkCrcBytes;
    }
    return false;
}

uint32_t ReadLittleEndian32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint16_t ReadLittleEndian16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

constexpr size_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kBmpCoreHeaderBytes = 12;
constexpr uint32_t kBmpInfoHeaderBytes = 40;
// Run-length coded bitmaps, which the decoder refuses; it reads every other kind as plain rows.
constexpr uint32_t kBmpRle8 = 1;
constexpr uint32_t kBmpRle4 = 2;

// A bitmap of plain rows holds every row it announces after its headers; the decoder would read
// zeros for the missing ones and still reserve the whole image.
bool BmpClaimsFit(const uint8_t* pData, size_t nSize) {
    if (nSize < kBmpFileHeaderBytes + 4) return true;
    const uint32_t nHeaderBytes = ReadLittleEndian32(pData + kBmpFileHeaderBytes);
    const uint8_t* pHeader = pData + kBmpFileHeaderBytes;
    if (nHeaderBytes != kBmpCoreHeaderBytes && nHeaderBytes < kBmpInfoHeaderBytes) return true;
    if (kBmpFileHeaderBytes + std::min<uint64_t>(nHeaderBytes, kBmpInfoHeaderBytes) > nSize) return false;
    uint64_t nWidth = 0;
    uint64_t nRows = 0;
    uint32_t nBitsPerPixel = 0;
    if (nHeaderBytes == kBmpCoreHeaderBytes) {
        nWidth = ReadLittleEndian16(pHeader + 4);
        nRows = ReadLittleEndian16(pHeader + 6);
        nBitsPerPixel = ReadLittleEndian16(pHeader + 10);
    } else {
        const uint32_t nCompression = ReadLittleEndian32(pHeader + 16);
        if (nCompression == kBmpRle8 || nCompression == kBmpRle4) return true;
        nWidth = ReadLittleEndian32(pHeader + 4);
        const int32_t nHeight = static_cast<int32_t>(ReadLittleEndian32(pHeader + 8));
        nRows = nHeight < 0 ? uint64_t(-int64_t(nHeight)) : uint64_t(nHeight);
        nBitsPerPixel = ReadLittleEndian16(pHeader + 14);
    }
    const uint64_t nRowBytes = (nWidth * nBitsPerPixel + 31) / 32 * 4;
    const uint64_t nAfterHeaders = nSize - std::min<uint64_t>(nSize, kBmpFileHeaderBytes + uint64_t(nHeaderBytes));
    return nRowBytes * nRows <= nAfterHeaders;
}

bool IsPnmSpace(uint8_t ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

// Decimal numbers of a PNM header: more digits than an int holds would overflow the decoder's
// reading of them.
constexpr size_t kMaxPnmDigits = 9;

// A binary grey map or pixel map: header numbers that an int holds, 8-bit samples, and every
// sample after the header present.
bool PnmClaimsFit(const uint8_t* pData, size_t nSize) {
    size_t nOffset = 2;
    uint64_t values[3] = {};
    for (uint64_t& nValue : values) {
        while (nOffset < nSize && (IsPnmSpace(pData[nOffset]) || pData[nOffset] == '#')) {
            if (pData[nOffset] == '#') {
                while (nOffset < nSize && pData[nOffset] != '\n' && pData[nOffset] != '\r') ++nOffset;
            } else {
                ++nOffset;
            }
        }
        size_t nDigits = 0;
        for (; nOffset < nSize && pData[nOffset] >= '0' && pData[nOffset] <= '9'; ++nOffset, ++nDigits) {
            if (nDigits == kMaxPnmDigits) return false;
            nValue = nValue * 10 + (pData[nOffset] - '0');
        }
        if (nDigits == 0) return true;  // not a header the decoder takes
    }
    // The decoder converts 16-bit samples as if they were 8-bit ones and reads past its buffer.
    if (values[2] > 255) return false;
    const uint64_t nChannels = pData[1] == '6' ? 3 : 1;
    const uint64_t nSampleBytes = 1;
    const uint64_t nAfterHeader = nSize - std::min<uint64_t>(nSize, nOffset + 1);
    return values[0] * values[1] * nChannels * nSampleBytes <= nAfterHeader;
}

}  // namespace

bool ImageClaimsFitBytes(const uint8_t* pData, size_t nSize) {
    if (!pData) return false;
    if (nSize >= sizeof(kPngSignature) && std::memcmp(pData, kPngSignature, sizeof(kPngSignature)) == 0) {
        return PngClaimsFit(pData, nSize);
    }
    if (nSize >= 2 && pData[0] == 'B' && pData[1] == 'M') return BmpClaimsFit(pData, nSize);
    if (nSize >= 2 && pData[0] == 'P' && (pData[1] == '5' || pData[1] == '6')) return PnmClaimsFit(pData, nSize);
    return true;
}
