#pragma once
// What the decoders say while a picture is read on this thread. Qt's JPEG reader tells of data
// that ended before the picture only through a warning (libjpeg's "premature end"), fills the
// rows it never got with grey and reports success: the warning is the one sign of a truncated
// file. While a report lives, the warnings of its thread are kept by it; every other message
// goes where it went before.

#include <string>

namespace Pelqa::PictureFiles {

class DecoderReport {
public:
    DecoderReport();
    ~DecoderReport();
    DecoderReport(const DecoderReport&) = delete;
    DecoderReport& operator=(const DecoderReport&) = delete;

    // The first warning that said the data ended early, as the decoder worded it; empty when
    // none did.
    const std::string& endedEarly() const { return endedEarly_; }

    // For the message handler: true when the warning was the report's to keep.
    bool keep(const std::string& warning);

private:
    DecoderReport* outer_;
    std::string endedEarly_;
};

} // namespace Pelqa::PictureFiles
