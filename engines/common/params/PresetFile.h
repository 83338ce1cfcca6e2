#pragma once
// Reading a preset file (XML): root "PresetList", children "Preset" with "Name" and "P" (the
// size class "4K", "HD", anything else "SD"), grandchildren "Param" with "Id" and "Value".
// Only "Id" and "Value" of a Param are read; other elements and attributes are ignored.

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Pelqa::Params {

// One "Preset" element: one size-class variant of a named preset.
struct PresetElement {
    std::string name;   // the "Name" attribute in UTF-8
    int32_t variant;    // the ResolutionClass named by "P"
    std::vector<std::pair<int32_t, QString>> values;   // ("Id", "Value") of every Param that has a Value
};

// The complete "Preset" elements of the file in file order. A file that cannot be opened gives
// none. Reading stops at the end of the document or at the first XML error, which is logged as a
// critical message; elements completed before it are kept, an element cut by the error is
// dropped whole (half a variant would silently mix the file's values with defaults).
std::vector<PresetElement> readPresetFile(const QString& path);

// The size class named by a "P" attribute.
int32_t presetVariantOf(const QString& p);

// Value texts of a Param: a switch is on exactly for "true" (case-sensitive); a number is read
// in the "C" form and rounded half away from zero ("7." is 7, "0.5" is 1, "0.4" is 0), and a
// text that is no finite number gives 0.
bool presetSwitch(const QString& text);
int32_t presetNumber(const QString& text);

} // namespace Pelqa::Params
