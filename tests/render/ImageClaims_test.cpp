/*
 * Tests ImageClaimsFitBytes, which must reject image data whose headers or chunk lengths claim
 * more than the bytes at hand could supply. The inputs are PNG, BMP and PNM files built byte by
 * byte with small helpers, plus one other format the check lets through. A table of named cases
 * runs as a parameterized test, and each case's name becomes its test name. Two more tests check
 * that CRenderKit::LoadImageFromMemory refuses the file claiming gigabytes, yet still loads a real
 * PNG saved by platform::CBitmap.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/render/RenderTestSupport.h"
#include "tests/support/Sandbox.h"
#include "ui/core/ImageClaims.h"

namespace {

// The 8-byte signature every PNG file starts with.
const std::string kSignature = "\x89PNG\r\n\x1a\n";

// Most significant byte first: 13 gives the bytes 00 00 00 0D.
std::string BigEndian(uint32_t nValue) {
    return {char(nValue >> 24), char(nValue >> 16), char(nValue >> 8), char(nValue)};
}

// A chunk as it stands in the file; the check does not read checksums.
std::string Chunk(const std::string& strType, const std::string& strData, int64_t nClaimedLength = -1) {
    // A negative claimed length means the real data size. Any other value is written as is, so a
    // chunk can claim more than it carries.
    uint32_t nLength = nClaimedLength < 0 ? uint32_t(strData.size()) : uint32_t(nClaimedLength);
    return BigEndian(nLength) + strType + strData + "CRC!";
}

std::string Header(uint32_t nWidth, uint32_t nHeight, char nColorType = 6) {
    // The 13 bytes of IHDR data: width, height, bit depth 8, the colour type (6 is RGBA), then
    // zero for compression, filter and interlace.
    return Chunk("IHDR", BigEndian(nWidth) + BigEndian(nHeight) + std::string{8, nColorType, 0, 0, 0});
}

// The file that made the decoder reserve 2 GiB: its second data chunk claims 0x63F8CFC0 bytes.
const std::string kClaimsGigabytes = std::string(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02"
    "\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x14\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\xf0"
    "\x1f\x0a\x1b\x18\x20\xf4\x4d\x3a\x00\x42\x4e\x54\xf0\x1f\x0a\x78\x9c\x63\xf8\xcf\xc0\x49\x44\x41"
    "\x54\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x0a\x1b\x18\x20\xf4\x4d\x00\x00\x00\x28\x49\x45\x4e\x44\x2e"
    "\x42\x60\x82", 99);

// A 14-byte file header and a 40-byte info header, so pixels start at offset 54. The trailing 16
// zero bytes fill the resolution and palette count fields. All numbers are little-endian.
std::string BitmapHead(uint32_t nWidth, uint32_t nHeight, uint16_t nBits, uint32_t nPixelBytes, uint32_t nCompression = 0) {
    auto le32 = [](uint32_t n) { return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; };
    auto le16 = [](uint16_t n) { return std::string{char(n), char(n >> 8)}; };
    return "BM" + le32(54 + nPixelBytes) + le32(0) + le32(54) + le32(40) + le32(nWidth) + le32(nHeight) + le16(1) +
           le16(nBits) + le32(nCompression) + le32(nPixelBytes) + std::string(16, '\0');
}

const std::string kBitmap1x1 = BitmapHead(1, 1, 32, 4) + "\x10\x20\x30\x40";
// It claims 2305 × 4351 × 4 = 40,116,220 bytes of pixels and carries 24.
const std::string kBitmapClaimsMegabytes = BitmapHead(2305, 4351, 32, 24) + std::string(24, '\x83');

struct ClaimCase {
    const char* pszName;
    std::string strBytes;
    bool bFits;
};

// ChunkOneByteTooLong claims 4 bytes but carries 3, so every following chunk starts one byte off.
// In RowsWithinWhatTheDataCanHold, the rows need 4096 × (1 + 4096 × 4) = 67,112,960 bytes
// including filter bytes, and 70,000 bytes of data are enough by the check's measure.
// LengthAboveTheFormatsLimit claims 2^31, one more than the largest chunk length PNG allows.
const ClaimCase kClaimCases[] = {
    {"PlainImage", kSignature + Header(2, 2) + Chunk("IDAT", std::string(20, 'z')) + Chunk("IEND", ""), true},
    {"DataInSeveralChunks", kSignature + Header(2, 2) + Chunk("IDAT", "abc") + Chunk("IDAT", "def") + Chunk("IEND", ""), true},
    {"ChunkClaimsGigabytes", kClaimsGigabytes, false},
    {"ChunkOneByteTooLong", kSignature + Header(2, 2) + Chunk("IDAT", "abc", 4) + Chunk("IEND", ""), false},
    {"LengthAboveTheFormatsLimit", kSignature + Header(2, 2) + Chunk("tEXt", "", 0x80000000u) + Chunk("IEND", ""), false},
    {"NoEndChunk", kSignature + Header(2, 2) + Chunk("IDAT", std::string(20, 'z')), false},
    {"CutInsideAChunkHead", kSignature + Header(2, 2) + "\x00\x00", false},
    // 4096 by 4096 RGBA needs 64 MiB of rows: ten bytes cannot inflate to that.
    {"RowsBeyondWhatTheDataCanHold", kSignature + Header(4096, 4096) + Chunk("IDAT", std::string(10, 'z')) + Chunk("IEND", ""),
     false},
    {"RowsWithinWhatTheDataCanHold", kSignature + Header(4096, 4096) + Chunk("IDAT", std::string(70000, 'z')) +
                                         Chunk("IEND", ""), true},
    {"SmallBitmap", kBitmap1x1, true},
    // 2305 by 4351 pixels of four bytes announced, 24 bytes of them at hand.
    {"BitmapRowsBeyondItsBytes", kBitmapClaimsMegabytes, false},
    // The decoder reads an unknown compression as plain rows.
    {"BitmapOddCompressionBeyondItsBytes", BitmapHead(2305, 4351, 1, 4, 0xFFFF0020u) + std::string(4, '\0'), false},
    {"BitmapRunLengthLeftToTheDecoder", BitmapHead(64, 64, 8, 4, 1) + std::string(4, '\0'), true},
    {"PixelMap", std::string("P6\n# made by hand\n2 1\n255\n") + std::string(6, 'p'), true},
    {"PixelMapShortOfSamples", std::string("P6\n2 1\n255\n") + std::string(5, 'p'), false},
    {"PixelMapNumberOverflowingInt", std::string("P6\n") + std::string(80, '5') + " 1\n255\n" + std::string(6, 'p'), false},
    {"GreyMap", std::string("P5 2 2 255\n") + std::string(4, 'g'), true},
    // The decoder would convert 16-bit samples as 8-bit ones, past the end of its buffer.
    {"GreyMapSixteenBits", std::string("P5 2 2 65535\n") + std::string(8, 'g'), false},
    {"OtherFormat", "GIF89a" + std::string(60, '\0'), true},
};

class ImageClaims : public testing::TestWithParam<ClaimCase> {};

TEST_P(ImageClaims, ClaimsAreCheckedAgainstTheBytes) {
    const ClaimCase& item = GetParam();
    // The bytes go straight from the case's string, with its exact size, so embedded zero bytes
    // count too.
    EXPECT_EQ(ImageClaimsFitBytes(reinterpret_cast<const uint8_t*>(item.strBytes.data()), item.strBytes.size()), item.bFits);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageClaims, testing::ValuesIn(kClaimCases),
                         [](const testing::TestParamInfo<ClaimCase>& info) { return info.param.pszName; });

TEST(ImageClaimsLoad, FileClaimingGigabytesLoadsNothing) {
    // The loader must refuse this file outright and return no record.
    EXPECT_EQ(CRenderKit::LoadImageFromMemory(reinterpret_cast<const uint8_t*>(kClaimsGigabytes.data()),
                                              kClaimsGigabytes.size(), 0),
              nullptr);
}

TEST(ImageClaimsLoad, RealFilesStillLoad) {
    // A real 3 by 2 PNG, written by the library's own encoder, must pass the check and load with
    // its width intact.
    auto pBitmap = platform::CBitmap::Create(3, 2);
    testsupport::CTempDir temp;
    ASSERT_TRUE(pBitmap->SavePng(temp.File("image.png")));
    std::string strBytes = testsupport::ReadWholeFile(temp.File("image.png"));
    EXPECT_TRUE(ImageClaimsFitBytes(reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size()));
    ImageRecord* pRecord = CRenderKit::LoadImageFromMemory(reinterpret_cast<const uint8_t*>(strBytes.data()), strBytes.size(), 0);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(pRecord->nWidth, 3);
    CRenderKit::FreeImageRecord(pRecord, true);
    // No bytes at all do not fit any image.
    EXPECT_FALSE(ImageClaimsFitBytes(nullptr, 0));
}

}  // namespace
