#pragma once
// An edition's parameter set as one table: per id its kind, label, range, default and the field
// of the user-interface value block it fills. The description text, reading a values text,
// storing preset file values, forcing a preset's values and holding host values inside their
// ranges are all driven by this one table, so they cannot drift apart.
//
// A Block is the edition's user-interface value block: default-constructible to the table's
// defaults and comparable with ==.

#include "engines/common/ByteConvert.h"
#include "engines/common/params/ParamEntries.h"
#include "engines/common/params/ParamRange.h"
#include "engines/common/params/ParamValues.h"
#include "engines/common/params/PresetFile.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>

namespace Pelqa::Params {

// What a table row is: the description entry it makes (or none), and which field it fills.
enum class RowKind {
    StartGroup,
    EndGroup,
    Checkbox,
    Slider,
    Angle,
    PresetChooser, // leads the description; its value picks a preset
    NotOffered,    // has an id and a label, but the host never sees it
};

template <class Block>
struct ParamRow {
    int32_t id;
    RowKind kind;
    const char* label = nullptr;      // translation source text; nullptr: no label
    const char* context = nullptr;    // translation context; nullptr: the table's
    ParamRange range = kNoRange;      // sliders and angles: UI bounds, engine span, default
    bool on = false;                  // checkboxes: the default
    bool Block::*flag = nullptr;      // checkboxes: the field they fill
    int32_t Block::*number = nullptr; // sliders and angles: the field they fill
};

// Row builders, so that a table reads as the list of its parameters. Labels are written with
// QT_TRANSLATE_NOOP at the table so that the translation tools find them.
template <class Block>
struct Rows {
    using Row = ParamRow<Block>;

    static constexpr Row startGroup(int32_t id, const char* label, const char* context = nullptr)
    {
        return Row{id, RowKind::StartGroup, label, context};
    }
    static constexpr Row endGroup(int32_t id) { return Row{id, RowKind::EndGroup}; }
    static constexpr Row checkbox(int32_t id, const char* label, bool on, bool Block::*flag,
                                  const char* context = nullptr)
    {
        return Row{id, RowKind::Checkbox, label, context, kNoRange, on, flag, nullptr};
    }
    static constexpr Row slider(int32_t id, const char* label, ParamRange range, int32_t Block::*number,
                                const char* context = nullptr)
    {
        return Row{id, RowKind::Slider, label, context, range, false, nullptr, number};
    }
    static constexpr Row angle(int32_t id, const char* label, ParamRange range, int32_t Block::*number,
                               const char* context = nullptr)
    {
        return Row{id, RowKind::Angle, label, context, range, false, nullptr, number};
    }
    // Every edition translates the chooser's label in the context "Preset".
    static constexpr Row presetChooser(int32_t id, const char* label)
    {
        return Row{id, RowKind::PresetChooser, label, "Preset"};
    }
    static constexpr Row notOffered(int32_t id, const char* label, const char* context = nullptr)
    {
        return Row{id, RowKind::NotOffered, label, context};
    }
};

template <class Block>
struct ParamTable {
    const char* context;                   // translation context of the labels
    std::span<const ParamRow<Block>> rows; // the description order after the chooser
    int32_t presetId;                      // id of the preset chooser
    // Ids a chosen preset forces into the change answer, in that order; empty: every value row
    // in table order.
    std::span<const int32_t> forceOrder = {};
};

template <class Block>
const ParamRow<Block>* findRow(const ParamTable<Block>& table, int32_t id)
{
    const auto row = std::find_if(table.rows.begin(), table.rows.end(),
                                  [id](const ParamRow<Block>& r) { return r.id == id; });
    return row == table.rows.end() ? nullptr : &*row;
}

// The translated label; empty for an id without label (end of group, unknown id).
template <class Block>
QString paramLabel(const ParamTable<Block>& table, int32_t id)
{
    const ParamRow<Block>* row = findRow(table, id);
    if (!row || !row->label)
        return {};
    return QCoreApplication::translate(row->context ? row->context : table.context, row->label);
}

// The range row of a slider or an angle; every other id gets kNoRange.
template <class Block>
ParamRange paramRange(const ParamTable<Block>& table, int32_t id)
{
    const ParamRow<Block>* row = findRow(table, id);
    if (!row || (row->kind != RowKind::Slider && row->kind != RowKind::Angle))
        return kNoRange;
    return row->range;
}

// A host number as a UI block stores it: truncated toward zero (49.9 is 49). NaN reads as the
// default; infinities and huge values saturate (and then meet the range's ends), so the
// conversion itself is always defined.
inline int32_t truncateHostNumber(float value, const ParamRange& range)
{
    if (std::isnan(value))
        return int32_t(range.def);
    return truncToInt32(value);
}

// Every field from a values text; a missing id reads as 0 or false (and is logged), the block's
// defaults are not used here.
template <class Block>
Block readParamsUi(const ParamTable<Block>& table, const Tree& values)
{
    Block block{};
    for (const ParamRow<Block>& row : table.rows) {
        if (row.flag)
            block.*row.flag = getBoolValue(values, row.id);
        else if (row.number)
            block.*row.number = truncateHostNumber(getValue(values, row.id), row.range);
    }
    return block;
}

// One preset file value; ids without a field (groups, the chooser, unknown ids) are ignored.
template <class Block>
void applyPresetParam(const ParamTable<Block>& table, Block& block, int32_t id, const QString& text)
{
    const ParamRow<Block>* row = findRow(table, id);
    if (!row)
        return;
    if (row->flag)
        block.*row->flag = presetSwitch(text);
    else if (row->number)
        block.*row->number = presetNumber(text);
}

// Every value of the block into a change text with "force".
template <class Block>
void forcePresetValues(const ParamTable<Block>& table, Tree& changes, const Block& block)
{
    auto force = [&](const ParamRow<Block>& row) {
        if (row.flag)
            forceBoolValue(changes, row.id, block.*row.flag);
        else if (row.number)
            forceIntValue(changes, row.id, block.*row.number);
    };
    if (table.forceOrder.empty()) {
        std::for_each(table.rows.begin(), table.rows.end(), force);
        return;
    }
    for (int32_t id : table.forceOrder) {
        if (const ParamRow<Block>* row = findRow(table, id))
            force(*row);
    }
}

// The block with every number inside its UI range: what the engines may safely receive.
template <class Block>
Block clampParamsUi(const ParamTable<Block>& table, Block block)
{
    for (const ParamRow<Block>& row : table.rows) {
        if (row.number)
            block.*row.number = clampToRange(block.*row.number, row.range);
    }
    return block;
}

// The block of the table's defaults: what Block{} must equal (each edition tests it).
template <class Block>
Block tableDefaults(const ParamTable<Block>& table)
{
    Block block{};
    for (const ParamRow<Block>& row : table.rows) {
        if (row.flag)
            block.*row.flag = row.on;
        else if (row.number)
            block.*row.number = int32_t(row.range.def);
    }
    return block;
}

// The description tree: the preset chooser (value 2, "Default") first, then every offered row
// in table order.
template <class Block>
Tree describeParams(const ParamTable<Block>& table, const std::string& presetItems)
{
    auto label = [&](int32_t id) { return paramLabel(table, id).toUtf8().toStdString(); };
    Tree description;
    addPresetChooserEntry(description, table.presetId, label(table.presetId), presetItems);
    for (const ParamRow<Block>& row : table.rows) {
        switch (row.kind) {
        case RowKind::StartGroup: addGroupEntry(description, row.id, label(row.id)); break;
        case RowKind::EndGroup: addEndGroupEntry(description, row.id); break;
        case RowKind::Checkbox: addCheckboxEntry(description, row.id, label(row.id), row.on); break;
        case RowKind::Slider: addSliderEntry(description, row.id, label(row.id), row.range); break;
        case RowKind::Angle: addAngleEntry(description, row.id, label(row.id), row.range); break;
        case RowKind::PresetChooser:
        case RowKind::NotOffered: break;
        }
    }
    return description;
}

} // namespace Pelqa::Params
