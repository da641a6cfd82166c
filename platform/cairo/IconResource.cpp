/*
 * Loads an icon resource as a PNG through cairo's stream reader and copies its pixels into a new
 * CBitmap. The copy goes row by row, because the source stride is in bytes and the target stride
 * is in pixels. Decoded images without alpha are forced opaque. The function gives null when the
 * resource is empty, when decoding fails, or when the bitmap cannot be created.
 */
#include "platform/IconResource.h"

#include <cairo.h>

#include <cstring>
#include <span>

#include "platform/Resources.h"

namespace platform {

namespace {

// A read cursor over the resource bytes; nOffset never passes the span's size, because ReadBytes
// advances it only after a full read.
struct ByteReader {
    std::span<const std::uint8_t> bytes;
    size_t nOffset = 0;
};

cairo_status_t ReadBytes(void* pClosure, unsigned char* pData, unsigned int nLength) {
    auto* pReader = static_cast<ByteReader*>(pClosure);
    // Cairo asks for exact lengths, so a short remainder is a read error that fails the whole
    // decode.
    if (pReader->bytes.size() - pReader->nOffset < nLength) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(pData, pReader->bytes.data() + pReader->nOffset, nLength);
    pReader->nOffset += nLength;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::unique_ptr<CBitmap> LoadIconResource(int nId) {
    ByteReader reader{FindResource(kResourceType_Icon, nId)};
    if (reader.bytes.empty()) return nullptr;
    cairo_surface_t* pLoaded = cairo_image_surface_create_from_png_stream(ReadBytes, &reader);
    // A failed decode still returns a surface object carrying the error status, and it must be
    // destroyed.
    if (cairo_surface_status(pLoaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pLoaded);
        return nullptr;
    }
    const int nWidth = cairo_image_surface_get_width(pLoaded);
    const int nHeight = cairo_image_surface_get_height(pLoaded);
    const cairo_format_t format = cairo_image_surface_get_format(pLoaded);
    std::unique_ptr<CBitmap> pBitmap = CBitmap::Create(nWidth, nHeight);
    if (pBitmap) {
        // Pending drawing is flushed before the pixel memory is read directly.
        cairo_surface_flush(pLoaded);
        const auto* pSource = cairo_image_surface_get_data(pLoaded);
        const int nSourceStride = cairo_image_surface_get_stride(pLoaded);
        pBitmap->BeginPixelAccess();
        for (int y = 0; y < nHeight; ++y) {
            const auto* pRow = reinterpret_cast<const uint32_t*>(pSource + static_cast<size_t>(y) * nSourceStride);
            uint32_t* pTarget = pBitmap->Pixels() + static_cast<size_t>(y) * pBitmap->StridePixels();
            for (int x = 0; x < nWidth; ++x) {
                // A PNG without alpha decodes to 24-bit pixels whose top byte means nothing.
                pTarget[x] = format == CAIRO_FORMAT_ARGB32 ? pRow[x] : (pRow[x] | 0xFF000000u);
            }
        }
        pBitmap->EndPixelAccess();
    }
    // The decoded surface is released whether or not a bitmap was made.
    cairo_surface_destroy(pLoaded);
    return pBitmap;
}

}  // namespace platform
