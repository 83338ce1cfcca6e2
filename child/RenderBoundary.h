#pragma once
// The one place where a render request becomes its reply. The boundary checks the request,
// writes its trace lines, parses the values text, hands the edition 8-bit rows (converting a
// deep request on the way in and out), catches whatever the edition throws, and answers every
// request exactly once: the drawn rows with status 0, or status 1 and no rows.

#include "channel/ParamDescription.h"
#include "channel/RenderWire.h"
#include "engines/common/PlaneBuffer.h"

#include <cstdint>
#include <memory>

namespace Pelqa::VRPC {
struct Message;
}

namespace Pelqa::Child {

// One frame as an edition draws it.
struct RenderFrame {
    // As the master sent it: size, sampling, time; bytesPerChannel tells the request's depth,
    // while `rows` are always 8-bit.
    VRPC::RenderRequestHeader header;
    // header.width x header.height pixels of 8-bit A, R, G, B, top row first, `stride` bytes
    // from one row to the next.
    const uint8_t* rows = nullptr;
    int32_t stride = 0;
};

// An edition's drawing (its vrpc_renderer): draws `frame` with the parameter values `values`
// into `out` (the frame's size, 8-bit A, R, G, B, rows outStride bytes apart) and must write
// every pixel. hostKind is the kind stored from M2S_ParamsSetup (0: the edition applies a
// chosen preset itself). May throw: the request is then answered with status 1. Runs on the
// request's render thread; several frames may be drawn at once.
using RenderDraw = void (*)(const RenderFrame& frame, const VRPC::ParamTree& values,
                            int32_t hostKind, uint8_t* out, int32_t outStride);

// Hosts render at fractions of full resolution like 1/2 or 1/4; a ratio beyond 1/64 .. 64 only
// comes from a broken or hostile master and would make the engines draw for hours.
inline constexpr int32_t kSamplingLimit = 64;
// Each ratio held within 1/kSamplingLimit .. kSamplingLimit; a numerator <= 0 or a denominator
// of 0 reads as 1/1. Ratios inside the range are left exactly as they are.
void clampSampling(VRPC::RenderRequestHeader& header);

// The reply payload to one render request: the RenderReplyHeader with status 0 followed by the
// drawn rows in the request's layout; empty when the request was refused or its drawing failed
// (the reason is logged). Never throws.
PlaneBuffer<uint8_t> drawRenderReply(const VRPC::Message& request, RenderDraw draw,
                                     int32_t hostKind) noexcept;

// Frames drawn at once. Each one's engine planes take a few hundred MB at 4K, while the engine
// already spreads one frame over every worker: a few frames keep the workers busy through a
// frame's serial stretches, more only add memory. Requests beyond it wait for their turn.
inline constexpr int kFramesInEngine = 4;

// Body of a render thread: draws the request with the stored host kind, frees the request,
// and sends the S2M_Rendered answer (status 1 and no rows when there is nothing drawn to send).
void serveRenderRequest(std::unique_ptr<VRPC::Message> request, RenderDraw draw) noexcept;

// Answers a render request that cannot be drawn: S2M_Rendered with status 1 and no rows.
void sendRenderFailure(uint64_t waiter) noexcept;

} // namespace Pelqa::Child
