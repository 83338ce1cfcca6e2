/*
 * libFuzzer calls this for each input, which is passed unchanged to headerReaders.
 */
#include "tools/picturefiles/fuzz/HeaderReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Pelqa::PictureFiles::Fuzz::headerReaders(data, size);
    return 0;
}
