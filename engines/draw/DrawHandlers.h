#pragma once
// The Esquisse edition's answers to the parameter requests of the child core.

#include <cstdint>
#include <string>

namespace Pelqa::Draw {

// Sends the parameter description as S2M_ParamStr answering waiter.
void onParamsSetup(uint64_t waiter);
// The description text itself.
std::string paramsDescription();
// The change text answering a change of id (the preset chooser forces the chosen preset's
// values for the size class; any other change re-selects the matching preset or "Custom").
std::string onParamChanged(int32_t id, const std::string& values, int32_t resolutionClass);

} // namespace Pelqa::Draw
