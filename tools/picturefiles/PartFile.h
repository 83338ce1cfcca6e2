#pragma once
// The file a picture is written into before it replaces its name: made beside the name, in the
// same folder, under a short hidden name of this process's own (.pelqa-<pid>-<n>.part), so that
// every name the file system takes can be written (a name made by adding to the picture's own
// would be too long for one near the file system's limit). Removed unless it replaced the name,
// also when the tool ends early (UnfinishedFiles.h).

#include <sys/types.h>

#include <string>

namespace Pelqa::PictureFiles {

class PartFile {
public:
    PartFile() = default;
    // Removes the file unless it has replaced its name.
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Makes the file in folder with O_EXCL and the permissions mode less the umask, from its
    // first byte on; 0, or the errno of the failure.
    int make(const std::string& folder, mode_t mode);
    int descriptor() const { return fd_; }
    // Closes the file and renames it over name, in the same folder; 0, or the errno of the
    // failure (the file is then removed with this object).
    int replace(const std::string& name);

private:
    void discard() noexcept;

    int folder_ = -1;
    int fd_ = -1;
    int slot_ = -1;
    std::string name_;
};

} // namespace Pelqa::PictureFiles
