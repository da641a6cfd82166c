#include "ui/core/ImageClaims.h"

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

}  // namespace

bool ImageClaimsFitBytes(const uint8_t* pData, size_t nSize) {
    if (!pData) return false;
    if (nSize < sizeof(kPngSignature) || std::memcmp(pData, kPngSignature, sizeof(kPngSignature)) != 0) return true;
    return PngClaimsFit(pData, nSize);
}
