#pragma once
// The channel's readers of what the other process sends, as fuzz targets: each takes any bytes
// and must neither crash, hang, read outside them nor accept what it should refuse. libFuzzer
// drives them in the fuzz build (scripts/fuzz.sh); the test suite runs them over a seeded sample.

#include <cstddef>
#include <cstdint>

namespace Pelqa::VRPC::Fuzz {

// The parameter-text reader: description, values and change texts.
void paramText(const uint8_t* data, size_t size);
// The render request's check and the front ends' check of a render reply.
void renderRequest(const uint8_t* data, size_t size);

} // namespace Pelqa::VRPC::Fuzz
