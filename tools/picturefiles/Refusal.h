#pragma once
// The ways a picture is refused, each naming the file and the reason, so that every message of
// the three tools about a picture reads the same.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Pelqa::PictureFiles {

[[noreturn]] inline void cannotRead(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("cannot read the picture " + path + ": " + reason);
}

[[noreturn]] inline void refuseLarge(const std::string& path, int64_t width, int64_t height)
{
    throw std::runtime_error("the picture " + path + " (" + std::to_string(width) + "x" +
                             std::to_string(height) +
                             ") is larger than one frame can be for the drawing process");
}

[[noreturn]] inline void cannotWrite(const std::string& path, const std::string& reason)
{
    throw std::runtime_error("cannot write the picture " + path + ": " + reason);
}

// The system's words for an errno ("No space left on device").
inline std::string systemReason(int error)
{
    return std::strerror(error);
}

} // namespace Pelqa::PictureFiles
