#pragma once
// An edition's user-interface value block described as data: which parameter id fills which
// field. Reading a values text, storing preset file values, forcing a preset's values into a
// change text and clamping host values to the table's ranges are all driven by this one list,
// so they cannot drift apart.

#include "engines/common/params/ParamRange.h"
#include "engines/common/params/ParamValues.h"
#include "engines/common/params/PresetFile.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <span>

namespace Pelqa::Params {

// Exactly one of flag and number is set.
template <class Block>
struct BlockField {
    int32_t id;
    bool Block::*flag = nullptr;
    int32_t Block::*number = nullptr;
};

template <class Block>
constexpr BlockField<Block> flagField(int32_t id, bool Block::*flag)
{
    return BlockField<Block>{id, flag, nullptr};
}

template <class Block>
constexpr BlockField<Block> numberField(int32_t id, int32_t Block::*number)
{
    return BlockField<Block>{id, nullptr, number};
}

// A host number as a UI block stores it: truncated toward zero (49.9 is 49). A non-finite value
// reads as the default and huge ones saturate, so the conversion itself is always defined.
inline int32_t truncateHostNumber(float value, const ParamRange& range)
{
    if (!std::isfinite(value))
        return int32_t(range.def);
    constexpr float kLimit = 2147483520.0f;   // largest float below 2^31
    return int32_t(std::clamp(value, -kLimit, kLimit));
}

// Every field from a values text; a missing id reads as 0 or false (and is logged), the block's
// defaults are not used here.
template <class Block>
Block readBlock(const Tree& values, std::span<const BlockField<Block>> fields, ParamRange (*range)(int32_t))
{
    Block block{};
    for (const BlockField<Block>& field : fields) {
        if (field.flag)
            block.*field.flag = getBoolValue(values, field.id);
        else
            block.*field.number = truncateHostNumber(getValue(values, field.id), range(field.id));
    }
    return block;
}

// One preset file value; ids without a field (groups, out-of-table ids) are ignored.
template <class Block>
void applyBlockParam(Block& block, std::span<const BlockField<Block>> fields, int32_t id, const QString& text)
{
    for (const BlockField<Block>& field : fields) {
        if (field.id != id)
            continue;
        if (field.flag)
            block.*field.flag = presetSwitch(text);
        else
            block.*field.number = presetNumber(text);
        return;
    }
}

// Every field into a change text with "force", in the order of the list.
template <class Block>
void forceBlock(Tree& changes, std::span<const BlockField<Block>> fields, const Block& block)
{
    for (const BlockField<Block>& field : fields) {
        if (field.flag)
            forceBoolValue(changes, field.id, block.*field.flag);
        else
            forceIntValue(changes, field.id, block.*field.number);
    }
}

// The block with every number inside its UI range: what the engines may safely receive.
template <class Block>
Block clampBlock(Block block, std::span<const BlockField<Block>> fields, ParamRange (*range)(int32_t))
{
    for (const BlockField<Block>& field : fields) {
        if (field.number)
            block.*field.number = clampToRange(block.*field.number, range(field.id));
    }
    return block;
}

} // namespace Pelqa::Params
