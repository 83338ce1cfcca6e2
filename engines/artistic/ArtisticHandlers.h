#pragma once
// The Artistic edition's answers to the parameter requests of the child core: those of every
// edition whose parameters are one table and one preset list.

#include "child/TableEdition.h"
#include "engines/artistic/ArtisticParams.h"
#include "engines/artistic/ArtisticPresets.h"

namespace Pelqa::Artistic {

using Handlers = Child::TableEdition<&paramTable, &presetList>;

inline std::string paramsDescription() { return Handlers::description(); }
inline void onParamsSetup(uint64_t waiter) { Handlers::onParamsSetup(waiter); }
inline std::string onParamChanged(int32_t id, const std::string& values, int32_t resolutionClass)
{
    return Handlers::onParamChanged(id, values, resolutionClass);
}

} // namespace Pelqa::Artistic
