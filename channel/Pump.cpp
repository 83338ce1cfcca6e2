#include "channel/Pump.h"

#include "channel/ChannelTimeouts.h"
#include "channel/WriteSignalHold.h"
#include "channel/ProcessOwner.h"
#include "channel/RpcLog.h"
#include "channel/SlotSemaphore.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pelqa::VRPC {
namespace {

[[noreturn]] void throwErrno(int err, const std::string& what)
{
    throw std::system_error(err, std::generic_category(), what);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// A fresh file that nobody else can have opened or redirected: an old file (or a link planted
// at the path) is removed first, and O_EXCL|O_NOFOLLOW refuse anything that appears meanwhile.
int createSlotFile(const std::string& path, off_t size)
{
    ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throwErrno(errno, "Pump: cannot create \"" + path + "\"");
    // Reserve every block now: a sparse file on a full disk would fail later as SIGBUS in the
    // middle of a copy into the mapping. Over the process's file size limit the reservation
    // fails with EFBIG, not with the signal that would end the host.
    int err = 0;
    {
        const WriteSignalHold hold;
        err = ::posix_fallocate(fd, 0, size);
    }
    if (err != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        throwErrno(err, "Pump: cannot reserve " + std::to_string(size) + " bytes for \"" + path + "\"");
    }
    return fd;
}

int openSlotFile(const std::string& path)
{
    if (::access(path.c_str(), F_OK) != 0)
        rpcLog("Pump ctor: \"%s\" not exists\n", path.c_str());
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throwErrno(errno, "Pump: cannot open \"" + path + "\"");
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        // Another user's file in a shared directory could feed us anything.
        throwErrno(EACCES, "Pump: \"" + path + "\" is not a regular file of this user");
    }
    return fd;
}

} // namespace

Pump::Pump(std::string path, int32_t capacity, bool creator)
    : capacity_(capacity), creator_(creator), path_(std::move(path))
{
    rpcTrace("Pump : %s\n", path_.c_str());
    const off_t fileSize = off_t(capacity) + 24;
    Fd fd(creator_ ? createSlotFile(path_, fileSize) : openSlotFile(path_));

    struct stat st{};
    if (::fstat(fd.get(), &st) != 0)
        throwErrno(errno, "Pump: cannot stat \"" + path_ + "\"");
    if (st.st_size != fileSize || capacity < PUMP_HEADER_SIZE) {
        if (creator_)
            ::unlink(path_.c_str());
        throw std::runtime_error("Pump: size mismatch");
    }
    void* p = ::mmap(nullptr, size_t(fileSize), PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (p == MAP_FAILED) {
        int err = errno;
        if (creator_)
            ::unlink(path_.c_str());
        throwErrno(err, "Pump: cannot map \"" + path_ + "\"");
    }
    mappedSize_ = size_t(fileSize);
    header_ = static_cast<PumpHeader*>(p);
    device_ = st.st_dev;
    inode_ = st.st_ino;
    if (creator_) {
        SlotSemaphore::store(&header_->s_empty, 1);
        SlotSemaphore::store(&header_->s_full, 0);
        header_->capacity = capacity;
        header_->shutdown = 0;
        header_->writer_pid = 0;
    }
}

bool Pump::pathIsOwnFile() const
{
    struct stat st{};
    return ::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}

void Pump::releaseName()
{
    // A forked copy leaves the names to the process that made them.
    if (!creator_ || nameReleased_ || !owner_.isCurrent())
        return;
    nameReleased_ = true;
    if (!pathIsOwnFile()) {
        rpcTrace("%s is no longer this channel's file, left alone\n", path_.c_str());
        return;
    }
    if (::unlink(path_.c_str()) == 0) {
        rpcTrace("Successfully removed %s\n", path_.c_str());
        return;
    }
    rpcTrace("Can't remove %s, use eraser thread\n", path_.c_str());
    try {
        startEraser(path_);
    } catch (...) {
        rpcLog("Eraser thread ERROR: can't remove %s after delayed retries\n", path_.c_str());
    }
}

Pump::~Pump()
{
    ::munmap(header_, mappedSize_);
    header_ = nullptr;
    releaseName();
}

namespace {

// Eraser threads run code of this module, so none may outlive it: the module's static clean-up
// (process exit, or a host unloading the plug-in) stops them and waits for them.
class Erasers {
public:
    static Erasers& instance() { return processWideObject<Erasers>(); }

    void start(std::string path)
    {
        std::lock_guard lock(mutex_);
        if (!stopping_)
            threads_.emplace_back(eraserThread, std::move(path));
    }

    // Sleeps for d unless the module is being unloaded; false when it is.
    bool pause(std::chrono::milliseconds d)
    {
        std::unique_lock lock(mutex_);
        return !wake_.wait_for(lock, d, [&] { return stopping_; });
    }

    ~Erasers()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

void startEraser(std::string path)
{
    Erasers::instance().start(std::move(path));
}

void eraserThread(std::string path)
{
    try {
        const ChannelTimeouts t = channelTimeouts();
        const auto deadline = std::chrono::steady_clock::now() + t.eraserDeadline;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
                rpcTrace("Eraser thread: successfully removed %s\n", path.c_str());
                return;
            }
            if (!Erasers::instance().pause(t.eraserRetry))
                return;
        }
        rpcLog("Eraser thread ERROR: can't remove %s after delayed retries\n", path.c_str());
    } catch (...) {
        // A thread body: nothing may leave it.
    }
}

} // namespace Pelqa::VRPC
