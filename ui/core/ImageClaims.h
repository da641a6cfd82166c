#pragma once
// What an image file claims about itself, checked against the bytes at hand before the decoder
// trusts it: the decoder reserves memory for what a file announces, not for what it holds.
#include <cstddef>
#include <cstdint>

// False for a PNG whose chunks do not all lie inside the input (a chunk claiming gigabytes in a
// file of a hundred bytes), that ends before its end chunk, or whose image data could not inflate
// to the rows its header announces, even at the best ratio compression allows; and for a BMP of
// plain rows (any kind but run-length coding) whose rows do not fit in the bytes after its
// headers; and for a binary PNM whose header numbers do not fit an int, whose samples are 16-bit
// (which the decoder mishandles) or not all there. Input of other formats passes: their decoders reserve by the image's dimensions,
// which the caller bounds.
bool ImageClaimsFitBytes(const uint8_t* pData, size_t nSize);
