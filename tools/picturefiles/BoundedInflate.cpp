#include "tools/picturefiles/BoundedInflate.h"

#include <algorithm>

namespace Pelqa::PictureFiles {

namespace {

// Inflated in steps of this much, so that passing the bound costs no more than one step.
constexpr int64_t kStepBytes = 1 << 16;

} // namespace

BoundedInflate::BoundedInflate(Wrapper wrapper, int64_t limit, QByteArray* keep)
    : wrapper_(wrapper), limit_(limit), keep_(keep)
{
    // 15 window bits; 16 more ask zlib for a gzip wrapper.
    if (inflateInit2(&stream_, wrapper == Wrapper::Gzip ? 15 + 16 : 15) != Z_OK)
        state_ = State::Damaged;
}

BoundedInflate::~BoundedInflate()
{
    inflateEnd(&stream_);
}

BoundedInflate::State BoundedInflate::feed(const char* data, int64_t size)
{
    char scratch[kStepBytes];
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    while (state_ == State::Going && size > 0) {
        const uInt piece = uInt(std::min<int64_t>(size, 1 << 30));
        stream_.avail_in = piece;
        size -= piece;
        while (state_ == State::Going && stream_.avail_in > 0) {
            stream_.next_out = reinterpret_cast<Bytef*>(scratch);
            stream_.avail_out = uInt(std::min<int64_t>(kStepBytes, limit_ - inflated_ + 1));
            const int result = inflate(&stream_, Z_NO_FLUSH);
            const int64_t produced = int64_t(stream_.next_out - reinterpret_cast<Bytef*>(scratch));
            inflated_ += produced;
            if (inflated_ > limit_) {
                state_ = State::TooLarge;
                break;
            }
            if (keep_)
                keep_->append(scratch, int(produced));
            if (result == Z_STREAM_END)
                state_ = wrapper_ == Wrapper::Gzip && stream_.avail_in > 0 && inflateReset(&stream_) == Z_OK
                    ? State::Going
                    : State::Ended;
            else if (result != Z_OK && result != Z_BUF_ERROR)
                state_ = State::Damaged;
            else if (result == Z_BUF_ERROR && produced == 0)
                break; // needs more input than this piece holds
        }
    }
    return state_;
}

} // namespace Pelqa::PictureFiles
