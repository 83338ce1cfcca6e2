#pragma once
// One slot of the channel as one process sees it: a file of SLOT_FILE_SIZE bytes mapped shared,
// starting with a PumpHeader. The creator (the master) makes the file and removes it again.

#include "channel/PumpHeader.h"

#include <cstdint>
#include <string>

namespace Pelqa::VRPC {

class Pump {
public:
    // Creator: unlinks any old file, creates a new one exclusively (mode 0600, no symlink
    // following), reserves all its space so a full disk fails here and not later as SIGBUS, maps
    // it and initialises the header. Opener: maps an existing file owned by this user.
    // Throws std::system_error (with the errno) when the file cannot be made or mapped, and
    // std::runtime_error "Pump: size mismatch" when its size is not capacity + 24.
    Pump(std::string path, int32_t capacity, bool creator);
    ~Pump();
    Pump(const Pump&) = delete;
    Pump& operator=(const Pump&) = delete;

    PumpHeader* header() const { return header_; }
    uint8_t* payload() const { return reinterpret_cast<uint8_t*>(header_) + PUMP_HEADER_SIZE; }
    int32_t capacity() const { return capacity_; }
    // Bytes behind the header up to the end of the file (MAX_PAYLOAD for a standard slot).
    int64_t payloadCapacity() const { return int64_t(capacity_) + 24 - PUMP_HEADER_SIZE; }
    bool creator() const { return creator_; }
    const std::string& path() const { return path_; }

private:
    PumpHeader* header_ = nullptr;
    int32_t capacity_ = 0;
    bool creator_ = false;
    std::string path_;
    size_t mappedSize_ = 0;
};

// Body of the detached thread that retries removing a slot file the destructor could not remove.
void eraserThread(std::string path);

} // namespace Pelqa::VRPC
