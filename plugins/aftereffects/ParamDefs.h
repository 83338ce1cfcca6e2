#pragma once
// Between the child's parameter texts and the host's parameter records: building a record from
// one description entry, writing the values text from the records, and applying one entry of
// the child's change answer. Pure functions over plain records; the commands that send and
// receive the texts are in ParamCommands.cpp.
//
// Every text here comes from the other process: missing or malformed values fall back to the
// documented defaults and every number is brought into the range its record can hold.

#include "channel/ParamDescription.h"
#include "plugins/aftereffects/api/AeParamDef.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Pelqa::AE {

// Text in the host's encoding (UTF-8 here): invalid byte sequences become '?'.
std::string utf8ToHost(std::string_view utf8);

// Copies text into a record's name, cut to 31 bytes at a character boundary.
void setParamName(PF_ParamDef& def, std::string_view text);

// Fills def (zeroed first) from one description entry. Item and caption texts are kept in
// `texts`, which must outlive the add-parameter call. False for a type the host cannot show
// (the type's text is left in `type`).
bool paramDefFromEntry(const VRPC::ParamTree& entry, PF_ParamDef& def, std::string& texts, std::string& type);

// The values text: one "param" per record; the layer and reserved records are left out.
// ids[i] is record i's child id (-1 past the table), texts[i] its popup items or button caption
// as declared (empty past the table): the records' own text pointers are never read.
std::string valuesText(const std::vector<int32_t>& ids, const std::vector<std::string>& texts,
                       PF_ParamDef* const* params, int count);

// Applies one change entry to a record: the value is written (and the record marked changed)
// when the entry is forced or its value differs (numbers by more than 0.0001), held to the
// record's valid range. Returns whether it wrote.
bool applyChange(PF_ParamDef& def, const VRPC::ParamTree& entry);

// The ui flags after one interface-state entry ("hidden", "disabled"; missing keys keep the
// record's state).
PF_ParamUIFlags uiFlagsAfter(const PF_ParamDef& def, const VRPC::ParamTree& entry);

// 16.16 fixed point of a value in degrees, truncated toward zero and held to the angle range.
PF_Fixed degreesToFixed(double degrees);

} // namespace Pelqa::AE
