#pragma once
// The Draw engine record of a frame from the user-interface values.

#include "engines/draw/DrawParams.h"
#include "engines/draw/filter/GrafelDraw_paramsCalc.h"

namespace Pelqa::Draw {

// Every UI value is first held inside its range, so no host value can reach a division by zero
// (Refine above 100), a negative count or a stroke count beyond what the table allows. The
// record does not depend on the frame size: FilterDraw scales counts and lengths itself.
GrafelDraw_paramsCalc makeParamsCalc(const GrafelDraw_paramsUi& ui);

} // namespace Pelqa::Draw
