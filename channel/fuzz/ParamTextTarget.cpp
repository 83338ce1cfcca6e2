#include "channel/ParamDescription.h"
#include "channel/fuzz/FuzzTargets.h"

#include <string_view>

namespace Pelqa::VRPC::Fuzz {

void paramText(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Whatever was read can be written again (the plug-in writes values from what it read).
    (void)serialize(deserialize(text));
}

} // namespace Pelqa::VRPC::Fuzz
