#include "tools/picturefiles/PartFile.h"

#include "tools/picturefiles/UnfinishedFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace Pelqa::PictureFiles {

namespace {

// Names taken one after another, so that a file a killed process of the same number left is
// passed over rather than refused.
constexpr int kMostTries = 100;

std::atomic<unsigned> g_serial{0};

std::string partName()
{
    return ".pelqa-" + std::to_string(::getpid()) + "-" + std::to_string(g_serial++) + ".part";
}

} // namespace

PartFile::~PartFile()
{
    discard();
}

int PartFile::make(const std::string& folder, mode_t mode)
{
    discard();
    // The folder stays open: the file is renamed and, when the tool ends early, removed in the
    // folder it was made in, however the folder's path is changed meanwhile.
    folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return errno;
    for (int tries = 0; tries < kMostTries; ++tries) {
        name_ = partName();
        fd_ = createUnfinished(folder_, name_.c_str(), mode, slot_);
        if (fd_ >= 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    ::close(folder_);
    folder_ = -1;
    return error;
}

int PartFile::replace(const std::string& name)
{
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return errno;
    if (::renameat(folder_, name_.c_str(), folder_, name.c_str()) != 0) {
        const int error = errno;
        // Removal took the file: the tool is ending.
        awaitEndOnceRemoved();
        return error;
    }
    if (forgetUnfinished(slot_))
        ::close(folder_);
    folder_ = -1;
    return 0;
}

void PartFile::discard() noexcept
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (folder_ < 0)
        return;
    ::unlinkat(folder_, name_.c_str(), 0);
    if (forgetUnfinished(slot_))
        ::close(folder_);
    folder_ = -1;
}

} // namespace Pelqa::PictureFiles
