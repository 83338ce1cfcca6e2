#include "tools/aehost/render/AeParams.h"

#include "tools/commandline/EnglishNames.h"

#include <sstream>

namespace Pelqa::AeTestHost {

namespace {

using ToolCommandLine::ToolParam;
using ToolCommandLine::ValueKind;

const char* typeName(PF_ParamType t)
{
    switch (t) {
    case PF_Param_LAYER: return "layer";
    case PF_Param_ANGLE: return "angle";
    case PF_Param_CHECKBOX: return "checkbox";
    case PF_Param_COLOR: return "color";
    case PF_Param_POPUP: return "popup";
    case PF_Param_FLOAT_SLIDER: return "slider";
    case PF_Param_GROUP_START: return "group";
    case PF_Param_GROUP_END: return "end of group";
    case PF_Param_BUTTON: return "button";
    default: return "?";
    }
}

std::vector<std::string> split(const std::string& items)
{
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(items);
    while (std::getline(in, item, '|'))
        out.push_back(item);
    return out;
}

} // namespace

std::vector<A_long> declaredIds(const std::vector<ParamRecord>& records)
{
    std::vector<A_long> ids;
    for (const ParamRecord& r : records)
        ids.push_back(r.def.uu.id);
    return ids;
}

AeParams::AeParams(const std::vector<ParamRecord>& records, const std::vector<A_long>& ids)
{
    std::string group;
    for (size_t i = 1; i < records.size() && i < ids.size(); ++i) {
        const PF_ParamDef& d = records[i].def;
        if (d.param_type == PF_Param_LAYER)
            continue;
        ToolParam p;
        p.id = std::to_string(ids[i]);
        p.number = ids[i];
        p.label = d.name;
        p.type = typeName(d.param_type);
        p.disabled = (d.ui_flags & PF_PUI_DISABLED) != 0;
        p.hidden = (d.ui_flags & PF_PUI_INVISIBLE) != 0;
        p.group = d.param_type == PF_Param_GROUP_END ? std::string() : group;
        switch (d.param_type) {
        case PF_Param_FLOAT_SLIDER:
            p.kind = ValueKind::Number;
            p.min = d.u.fs_d.valid_min;
            p.max = d.u.fs_d.valid_max;
            p.value = d.u.fs_d.value;
            break;
        case PF_Param_ANGLE:
            p.kind = ValueKind::Number;
            // A plug-in that gives no range leaves both ends 0: any angle then.
            if (d.u.ad.valid_min != 0 || d.u.ad.valid_max != 0) {
                p.min = d.u.ad.valid_min / 65536.0;
                p.max = d.u.ad.valid_max / 65536.0;
            }
            p.value = d.u.ad.value / 65536.0;
            break;
        case PF_Param_CHECKBOX:
            p.kind = ValueKind::Checkbox;
            p.value = d.u.bd.value != 0 ? 1 : 0;
            break;
        case PF_Param_POPUP:
            p.kind = ValueKind::Choice;
            p.options = split(records[i].items);
            p.value = d.u.pd.value - 1;
            p.presetChooser = (d.flags & PF_ParamFlag_SUPERVISE) != 0;
            break;
        default: break;
        }
        if (d.param_type == PF_Param_GROUP_START)
            group = p.id;
        else if (d.param_type == PF_Param_GROUP_END)
            group.clear();
        params.push_back(std::move(p));
        indices.push_back(int(i));
    }
    // A record keeps at most PF_MAX_EFFECT_PARAM_NAME_LEN bytes of a name; a longer translation
    // reaches it cut short.
    ToolCommandLine::addEnglishNames(params, PF_MAX_EFFECT_PARAM_NAME_LEN);
}

void setValue(PF_ParamDef& record, const ToolCommandLine::Value& value)
{
    switch (record.param_type) {
    case PF_Param_FLOAT_SLIDER: record.u.fs_d.value = value.number; break;
    case PF_Param_ANGLE: record.u.ad.value = PF_Fixed(value.number * 65536.0); break;
    case PF_Param_CHECKBOX: record.u.bd.value = value.on ? 1 : 0; break;
    case PF_Param_POPUP: record.u.pd.value = value.option + 1; break;
    default: break;
    }
}

} // namespace Pelqa::AeTestHost
