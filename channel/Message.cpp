/*
 * Maps each wire message type number to its enumerator name for trace lines.
 */
#include "channel/Message.h"

namespace Pelqa::VRPC {

std::string_view messageTypeName(int32_t type)
{
    // Master-to-slave types are numbered from 1 and slave-to-master types from 257.
    switch (type) {
    case Msg_None: return "Msg_None";
    case M2S_Handshake: return "M2S_Handshake";
    case M2S_Quit: return "M2S_Quit";
    case M2S_ParamsSetup: return "M2S_ParamsSetup";
    case M2S_DoDialog: return "M2S_DoDialog";
    case M2S_Render: return "M2S_Render";
    case M2S_ParamChanged: return "M2S_ParamChanged";
    case M2S_UpdateUI: return "M2S_UpdateUI";
    case S2M_Started: return "S2M_Started";
    case S2M_Exiting: return "S2M_Exiting";
    case S2M_Ok: return "S2M_Ok";
    case S2M_Rendered: return "S2M_Rendered";
    case S2M_ParamStr: return "S2M_ParamStr";
    case S2M_ParamChanges: return "S2M_ParamChanges";
    }
    // Any other number, such as 8 or 263, gives an empty view.
    return {};
}

} // namespace Pelqa::VRPC
