#pragma once
// A host whose global locale writes numbers with a decimal comma and groups thousands with dots
// (a German one), and the texts that both plug-ins must still read and write in the classic
// form: a plug-in that followed the locale would read "45.5" as nothing, write 80.5 as "80,5"
// and 1000 as "1.000", and the child would draw with values the user never chose.

#include "channel/tests/GermanLocale.h"

namespace Pelqa::PluginTest {

using DecimalCommaLocale = Pelqa::VRPC::Testing::GermanGlobalLocale;

// An angle with a fractional default and a supervised slider whose id and range need thousands.
inline constexpr char kDecimalDescription[] = R"(param
{
    id 10
    name Angle
    type angle
    def 45.5
}
param
{
    id 1000
    name Width
    supervise true
    type slider
    def 1500
    min -1000
    max 5000
}
)";
inline constexpr int kDecimalAngleId = 10;
inline constexpr double kDecimalAngleDefault = 45.5;
inline constexpr int kDecimalSliderId = 1000;
inline constexpr double kDecimalSliderDefault = 1500, kDecimalSliderMin = -1000, kDecimalSliderMax = 5000;

// A change answer for the slider and the value it carries.
inline constexpr char kDecimalChange[] = "value 1234.5";
inline constexpr double kDecimalChangeValue = 1234.5;

// A slider value the plug-ins write, and the lines that must carry it and its id.
inline constexpr double kDecimalWritten = 80.5;
inline constexpr char kDecimalWrittenValue[] = "value 80.5";
inline constexpr char kDecimalWrittenId[] = "id 1000";

} // namespace Pelqa::PluginTest
