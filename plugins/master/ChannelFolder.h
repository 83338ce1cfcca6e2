#pragma once
// The private folder that holds one channel's two slot files while the child program opens them.
//
// The folder ("pelqa-<creator pid>-XXXXXX", mode 0700) is made fresh for each connection inside
// the channel directory, so no other user can name, plant, open or replace the files in it. Its
// creator holds a lock on it for as long as it exists; the lock ends with the process, however it
// ends, so a later start can tell what a killed host left from a live host's folder and sweeps
// the former away. The folder is removed as soon as the child has mapped the files (the channel
// then lives on in the two mappings alone) and at the latest when the connection ends.

#include <functional>
#include <string>
#include <vector>

namespace Pelqa::VRPC {

class ChannelFolder {
public:
    ChannelFolder() = default;
    // Removes the folder and what the channel left in it.
    ~ChannelFolder();
    ChannelFolder(ChannelFolder&& other) noexcept;
    ChannelFolder& operator=(ChannelFolder&& other) noexcept;
    ChannelFolder(const ChannelFolder&) = delete;
    ChannelFolder& operator=(const ChannelFolder&) = delete;

    // Makes a folder in the first of directories that is fit for one: an existing directory that
    // only its owner (this user or root) may change, or one with the sticky bit that such an
    // owner made (/tmp). Before that it sweeps the directory of folders that dead hosts left.
    // fill, when given, then makes the channel's files from the new folder's base name; a
    // directory where it throws (no room for the files' reserved blocks on a full filesystem,
    // a quota, a file size limit) is passed over like one that cannot be written, its folder
    // removed. Throws std::runtime_error naming every directory tried, and why it would not do
    // (each reason once, after the directories it kept out), when none will do.
    static ChannelFolder make(const std::vector<std::string>& directories,
                              const std::function<void(const std::string& baseName)>& fill = {});

    // The channel's base name inside the folder: "<folder>/pelqa"; empty without a folder.
    std::string baseName() const;
    const std::string& path() const { return path_; }
    bool exists() const { return fd_ >= 0; }

    // Removes the slot files' names (when still there) and the folder, and lets go of its lock.
    void remove();

private:
    std::string path_;
    int fd_ = -1;
};

// Removes the channel folders in directory whose creators are gone (files and all) and returns how
// many it removed. A folder stays when it belongs to another user, when its creator still holds
// its lock, or when it is younger than a minute and a process with its creator's pid runs (the
// creator between making the folder and locking it).
int sweepChannelFolders(const std::string& directory);

// Where channel folders are made, in order of preference: the first of $PELQA_RPC_DIR, $TMPDIR,
// $TMP and $TEMP that is set and not empty, then /tmp, /var/tmp and /dev/shm, so that a channel
// directory that cannot be used does not stop the plug-in.
std::vector<std::string> channelDirectories();

} // namespace Pelqa::VRPC
