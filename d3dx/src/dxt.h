// DXT1-5 block compression for the D3DX texture loader: decoding blocks of a DDS file when the
// device cannot sample them, and encoding the mip levels a DDS file lacks so that a block
// texture still gets its whole chain. Pixels are A8R8G8B8 words, rows top first. Internal to
// the D3DX library; exported only for its tests.
#ifndef QPX_DXT_H
#define QPX_DXT_H

#include "d3dx8.h" // QPLATAPI on every system

#include <stddef.h>
#include <stdint.h>

namespace qpx
{

QPLATAPI bool     IsDxtFormat(uint32_t fourcc);
QPLATAPI uint32_t DxtBlockBytes(uint32_t fourcc); // 8 for DXT1, 16 for DXT2-5, 0 for others
QPLATAPI uint64_t DxtLevelBytes(uint32_t fourcc, uint32_t width, uint32_t height);

// Decodes ceil(w/4)*ceil(h/4) blocks into a w*h pixel image whose rows are `pitch` words
// apart. DXT2 and DXT4 decode like DXT3 and DXT5 (their colours stay premultiplied).
QPLATAPI void DecodeDxt(uint32_t fourcc, const uint8_t* blocks, uint32_t width, uint32_t height,
                        uint32_t* pixels, size_t pitch);

// Encodes a w*h image (rows `pitch` words apart) into ceil(w/4)*ceil(h/4) blocks; edge blocks
// repeat the last row and column. Colours use the two extremes of each block.
QPLATAPI void EncodeDxt(uint32_t fourcc, const uint32_t* pixels, uint32_t width, uint32_t height,
                        size_t pitch, uint8_t* blocks);

// Whether a DXT1 level has a transparent texel (three-colour block using its fourth index).
QPLATAPI bool Dxt1HasTransparency(const uint8_t* blocks, uint32_t width, uint32_t height);

} // namespace qpx

#endif
