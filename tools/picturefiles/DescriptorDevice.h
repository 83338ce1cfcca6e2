#pragma once
// A device over an open file descriptor for Qt's image writers, which keeps the system's reason
// for the first failed write (errno: "No space left on device") instead of handing the failure
// to the writer. Qt's file engine loses the reason when a write ends part way (it reports
// "Unknown error"), and an encoder told of the failure stops in the middle (libpng jumps out of
// Qt's PNG writer, which then never frees its row buffer). After a failure the rest is taken and
// dropped; the caller asks finish() for the reason.

#include <QIODevice>

#include <vector>

namespace Pelqa::PictureFiles {

class DescriptorDevice : public QIODevice {
public:
    // The descriptor stays the caller's to close.
    explicit DescriptorDevice(int fd);
    ~DescriptorDevice() override;

    bool isSequential() const override { return sequential_; }
    bool seek(qint64 pos) override;
    qint64 size() const override;

    // Writes what is buffered; the errno of the first failed write, 0 when every write went through.
    int finish();

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void writeBuffered();

    int fd_;
    bool sequential_;
    int failure_ = 0;
    std::vector<char> buffer_;
};

} // namespace Pelqa::PictureFiles
