#pragma once
// Inflating deflate data no further than a bound: a few kilobytes may inflate to gigabytes, and
// what they inflate to is known only by inflating them. Past the bound it stops at once.

#include <QByteArray>

#include <zlib.h>

#include <cstdint>

namespace Pelqa::PictureFiles {

class BoundedInflate {
public:
    enum class Wrapper { Zlib, Gzip };
    enum class State { Going, Ended, TooLarge, Damaged };

    // keep: where the inflated bytes go; nullptr to count them only.
    BoundedInflate(Wrapper wrapper, int64_t limit, QByteArray* keep);
    ~BoundedInflate();
    BoundedInflate(const BoundedInflate&) = delete;
    BoundedInflate& operator=(const BoundedInflate&) = delete;

    // Inflates the next piece of the compressed data; a gzip file may hold several members,
    // one after another. Does nothing once the data ended or failed.
    State feed(const char* data, int64_t size);
    State state() const { return state_; }
    int64_t inflated() const { return inflated_; }

private:
    z_stream stream_{};
    Wrapper wrapper_;
    int64_t limit_;
    QByteArray* keep_;
    int64_t inflated_ = 0;
    State state_ = State::Going;
};

} // namespace Pelqa::PictureFiles
