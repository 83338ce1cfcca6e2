#pragma once
// One channel message as a process holds it, and the table of message types.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Pelqa::VRPC {

// Numbers are part of the wire format: never renumber.
enum MessageType : int32_t {
    Msg_None = 0,
    M2S_Handshake = 1,
    M2S_Quit = 2,
    M2S_ParamsSetup = 3,
    M2S_DoDialog = 4,
    M2S_Render = 5,
    M2S_ParamChanged = 6,
    M2S_UpdateUI = 7,
    S2M_Started = 257,
    S2M_Exiting = 258,
    S2M_Ok = 259,
    S2M_Rendered = 260,
    S2M_ParamStr = 261,
    S2M_ParamChanges = 262,
};

// Name of a message type for trace lines; empty for a number outside the table.
std::string_view messageTypeName(int32_t type);

struct Message {
    // The sender's waiter id of the request this message answers; 0 for a request.
    uint64_t reply_to = 0;
    // Id of the sender's waiter that awaits a reply to this message; 0 when none does.
    uint64_t waiter = 0;
    // Payload length as the slot header gave it.
    int32_t size = 0;
    int32_t type = Msg_None;
    // Empty when size is 0 or negative.
    std::vector<uint8_t> data;
};

} // namespace Pelqa::VRPC
