#pragma once
// Numbers as picture headers store them, read from raw bytes.

#include <cstdint>

namespace Pelqa::PictureFiles {

inline uint32_t le16(const char* p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8;
}

inline uint32_t le32(const char* p)
{
    return le16(p) | le16(p + 2) << 16;
}

inline uint32_t be32(const char* p)
{
    return uint32_t(uint8_t(p[0])) << 24 | uint32_t(uint8_t(p[1])) << 16 | uint32_t(uint8_t(p[2])) << 8 |
        uint32_t(uint8_t(p[3]));
}

} // namespace Pelqa::PictureFiles
