#pragma once
// One slot of the channel as one process sees it: a file of SLOT_FILE_SIZE bytes mapped shared,
// starting with a PumpHeader. The creator (the master) makes the file and removes it again.

#include "channel/ProcessOwner.h"
#include "channel/PumpHeader.h"

#include <cstdint>
#include <string>

#include <sys/types.h>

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

    // Creator only: removes the file's name now, while the mapping stays, so that no other
    // process can open, truncate or forge the slot any more and nothing is left behind if this
    // process is killed. Removes only a file that is still the one this slot made: a newer
    // channel on the same name keeps its own. Later calls and the destructor do nothing more.
    void releaseName();

private:
    bool pathIsOwnFile() const;

    PumpHeader* header_ = nullptr;
    int32_t capacity_ = 0;
    bool creator_ = false;
    std::string path_;
    size_t mappedSize_ = 0;
    // Identity of the creator's file, to tell it from a newer file at the same path.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool nameReleased_ = false;
    ProcessOwner owner_;
};

// Body of the thread that retries removing a slot file whose name could not be removed at once.
// It gives up at its deadline, or at once when the module is unloaded.
void eraserThread(std::string path);
// Starts an eraser thread; the module's static clean-up waits for every one of them.
void startEraser(std::string path);

} // namespace Pelqa::VRPC
