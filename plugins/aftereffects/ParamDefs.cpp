#include "plugins/aftereffects/ParamDefs.h"

#include "channel/CLocaleNumbers.h"
#include "channel/RpcLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Pelqa::AE {

namespace {

constexpr double kAngleLimit = 180.0;
// Numbers closer than this are the same value (the host keeps them as floats).
constexpr double kSameValue = 0.0001;

// Length of the UTF-8 character that starts at s[i], 0 when it is not a valid one.
size_t utf8CharLength(std::string_view s, size_t i)
{
    const auto b = uint8_t(s[i]);
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((uint8_t(s[i + k]) & 0xC0) != 0x80)
            return 0;
    }
    return n;
}

// Every number and flag of the texts goes through the classic-locale helpers (readNumber,
// putNumber): a host may run under a locale with a decimal comma, which the property tree's own
// conversions would follow.
bool flag(const VRPC::ParamTree& entry, const char* key)
{
    return VRPC::readNumber<bool>(entry, key, false);
}

int32_t clampInt(int32_t v, int32_t lo, int32_t hi)
{
    return std::min(std::max(v, lo), hi);
}

PF_Pixel pixelOf(uint32_t argb)
{
    return PF_Pixel{uint8_t(argb >> 24), uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb)};
}

uint32_t argbOf(const PF_Pixel& p)
{
    return uint32_t(p.alpha) << 24 | uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue;
}

bool differ(double a, double b)
{
    return std::fabs(a - b) > kSameValue;
}

} // namespace

std::string utf8ToHost(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = utf8CharLength(utf8, i);
        if (n == 0) {
            out += '?';
            ++i;
        } else {
            out.append(utf8.substr(i, n));
            i += n;
        }
    }
    return out;
}

void setParamName(PF_ParamDef& def, std::string_view text)
{
    size_t n = 0;
    while (n < text.size()) {
        const size_t len = std::max<size_t>(1, utf8CharLength(text, n));
        if (n + len > size_t(PF_MAX_EFFECT_PARAM_NAME_LEN))
            break;
        n += len;
    }
    std::memcpy(def.name, text.data(), n);
    def.name[n] = '\0';
}

PF_Fixed degreesToFixed(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    return PF_Fixed(std::clamp(degrees, -kAngleLimit, kAngleLimit) * 65536.0);
}

bool paramDefFromEntry(const VRPC::ParamTree& entry, PF_ParamDef& def, std::string& texts, std::string& type)
{
    std::memset(&def, 0, sizeof(def));
    texts.clear();
    type = entry.get<std::string>("type", "");
    def.uu.id = VRPC::readNumber<int32_t>(entry, "id", -1);
    setParamName(def, utf8ToHost(entry.get<std::string>("name", "")));
    if (flag(entry, "supervise"))
        def.flags |= PF_ParamFlag_SUPERVISE;
    if (flag(entry, "disabled"))
        def.ui_flags |= PF_PUI_DISABLED;
    if (flag(entry, "hidden"))
        def.ui_flags |= PF_PUI_INVISIBLE;

    switch (VRPC::paramKindFromText(type)) {
    case VRPC::ParamKind::Angle: {
        def.param_type = PF_Param_ANGLE;
        const float d = VRPC::readNumber<float>(entry, "def", 0.0f);
        def.u.ad.dephault = degreesToFixed(d);
        def.u.ad.value = degreesToFixed(VRPC::readNumber<float>(entry, "value", d));
        def.u.ad.valid_min = degreesToFixed(-kAngleLimit);
        def.u.ad.valid_max = degreesToFixed(kAngleLimit);
        break;
    }
    case VRPC::ParamKind::Slider: {
        def.param_type = PF_Param_FLOAT_SLIDER;
        int32_t lo = VRPC::readNumber<int32_t>(entry, "min", 0);
        int32_t hi = VRPC::readNumber<int32_t>(entry, "max", 100);
        if (lo > hi)
            std::swap(lo, hi);
        const int32_t d = clampInt(VRPC::readNumber<int32_t>(entry, "def", 0), lo, hi);
        const int32_t v = clampInt(VRPC::readNumber<int32_t>(entry, "value", d), lo, hi);
        PF_FloatSliderDef& s = def.u.fs_d;
        s.value = v;
        s.valid_min = s.slider_min = PF_FpShort(lo);
        s.valid_max = s.slider_max = PF_FpShort(hi);
        s.dephault = PF_FpShort(d);
        s.precision = 0;
        break;
    }
    case VRPC::ParamKind::Button: {
        def.param_type = PF_Param_BUTTON;
        def.ui_flags |= PF_PUI_STD_CONTROL_ONLY;
        def.flags |= PF_ParamFlag_SUPERVISE;
        texts = utf8ToHost(entry.get<std::string>("caption", ""));
        def.u.button_d.u.namesptr = texts.c_str();
        break;
    }
    case VRPC::ParamKind::StartGroup: {
        def.param_type = PF_Param_GROUP_START;
        break;
    }
    case VRPC::ParamKind::EndGroup: {
        def.param_type = PF_Param_GROUP_END;
        break;
    }
    case VRPC::ParamKind::Checkbox: {
        def.param_type = PF_Param_CHECKBOX;
        const bool d = VRPC::readNumber<bool>(entry, "def", false);
        def.u.bd.dephault = d;
        def.u.bd.value = VRPC::readNumber<bool>(entry, "value", d);
        def.u.bd.u.nameptr = "";
        break;
    }
    case VRPC::ParamKind::Color: {
        def.param_type = PF_Param_COLOR;
        const uint32_t d = VRPC::readNumber<uint32_t>(entry, "def", 0xFF000000u);
        def.u.cd.dephault = pixelOf(d);
        def.u.cd.value = pixelOf(VRPC::readNumber<uint32_t>(entry, "value", d));
        break;
    }
    case VRPC::ParamKind::Combobox: {
        def.param_type = PF_Param_POPUP;
        texts = utf8ToHost(entry.get<std::string>("values", ""));
        const auto choices = int32_t(std::min<size_t>(std::count(texts.begin(), texts.end(), '|') + 1, 0x7FFF));
        const int32_t d = clampInt(VRPC::readNumber<int32_t>(entry, "def", 1), 1, choices);
        def.u.pd.num_choices = A_short(choices);
        def.u.pd.dephault = A_short(d);
        def.u.pd.value = clampInt(VRPC::readNumber<int32_t>(entry, "value", d), 1, choices);
        def.u.pd.u.namesptr = texts.c_str();
        break;
    }
    case VRPC::ParamKind::None: return false;
    }
    return true;
}

std::string valuesText(const std::vector<int32_t>& ids, const std::vector<std::string>& texts,
                       PF_ParamDef* const* params, int count)
{
    VRPC::ParamTree tree;
    for (int i = 0; i < count; ++i) {
        const PF_ParamDef* p = params ? params[i] : nullptr;
        if (!p || p->param_type == PF_Param_LAYER || p->param_type == PF_Param_RESERVED)
            continue;
        VRPC::ParamTree node;
        VRPC::putNumber(node, "id", size_t(i) < ids.size() ? ids[size_t(i)] : -1);
        const std::string& text = size_t(i) < texts.size() ? texts[size_t(i)] : std::string();
        // The host's name need not be terminated.
        const std::string_view name(p->name, strnlen(p->name, sizeof(p->name)));
        if (!name.empty())
            node.put("name", std::string(name));
        if (p->flags & PF_ParamFlag_SUPERVISE)
            VRPC::putNumber(node, "supervise", true);
        if (p->ui_flags & PF_PUI_DISABLED)
            VRPC::putNumber(node, "disabled", true);
        if (p->ui_flags & PF_PUI_INVISIBLE)
            VRPC::putNumber(node, "hidden", true);
        switch (p->param_type) {
        case PF_Param_ANGLE:
            node.put("type", VRPC::paramKindText(VRPC::ParamKind::Angle));
            VRPC::putNumber(node, "value", double(p->u.ad.value) / 65536.0);
            break;
        case PF_Param_CHECKBOX:
            node.put("type", VRPC::paramKindText(VRPC::ParamKind::Checkbox));
            VRPC::putNumber(node, "value", p->u.bd.value != 0);
            break;
        case PF_Param_COLOR:
            node.put("type", VRPC::paramKindText(VRPC::ParamKind::Color));
            VRPC::putNumber(node, "value", argbOf(p->u.cd.value));
            break;
        case PF_Param_POPUP:
            node.put("type", VRPC::paramKindText(VRPC::ParamKind::Combobox));
            VRPC::putNumber(node, "value", int32_t(p->u.pd.value));
            node.put("values", text);
            break;
        case PF_Param_FLOAT_SLIDER:
            node.put("type", VRPC::paramKindText(VRPC::ParamKind::Slider));
            VRPC::putNumber(node, "value", p->u.fs_d.value);
            break;
        case PF_Param_GROUP_START: node.put("type", VRPC::paramKindText(VRPC::ParamKind::StartGroup)); break;
        case PF_Param_GROUP_END: node.put("type", VRPC::paramKindText(VRPC::ParamKind::EndGroup)); break;
        case PF_Param_BUTTON:
            node.put("type", VRPC::paramKindText(VRPC::ParamKind::Button));
            node.put("caption", text);
            break;
        default:
            VRPC::rpcLog("Unexpected parameter type %d, name %.*s. Skipping\n", int(p->param_type),
                         int(name.size()), name.data());
            continue;
        }
        tree.add_child("param", node);
    }
    return VRPC::serialize(tree);
}

bool applyChange(PF_ParamDef& def, const VRPC::ParamTree& entry)
{
    const bool forced = VRPC::readNumber<bool>(entry, "force", false);
    bool write = false;
    switch (def.param_type) {
    case PF_Param_ANGLE: {
        const float current = float(double(def.u.ad.value) / 65536.0);
        const float next = VRPC::readNumber<float>(entry, "value", current);
        write = (forced || differ(current, next)) && std::isfinite(next);
        // Held to the record's own range: the answer comes from another process.
        if (write)
            def.u.ad.value = std::clamp(degreesToFixed(next), std::min(def.u.ad.valid_min, def.u.ad.valid_max),
                                        std::max(def.u.ad.valid_min, def.u.ad.valid_max));
        break;
    }
    case PF_Param_CHECKBOX: {
        const bool current = def.u.bd.value != 0;
        const bool next = VRPC::readNumber<bool>(entry, "value", current);
        write = forced || current != next;
        if (write)
            def.u.bd.value = next;
        break;
    }
    case PF_Param_COLOR: {
        const uint32_t current = argbOf(def.u.cd.value);
        const uint32_t next = VRPC::readNumber<uint32_t>(entry, "value", current);
        write = forced || current != next;
        if (write)
            def.u.cd.value = pixelOf(next);
        break;
    }
    case PF_Param_POPUP: {
        const int32_t current = def.u.pd.value;
        // A choice the popup does not offer is not written.
        const int32_t next = VRPC::readNumber<int32_t>(entry, "value", current);
        write = (forced || current != next) && next >= 1 && next <= def.u.pd.num_choices;
        if (write)
            def.u.pd.value = next;
        break;
    }
    case PF_Param_FLOAT_SLIDER: {
        const double current = def.u.fs_d.value;
        const float next = VRPC::readNumber<float>(entry, "value", float(current));
        write = (forced || differ(current, next)) && std::isfinite(next);
        if (write)
            def.u.fs_d.value = std::clamp(double(next), double(std::min(def.u.fs_d.valid_min, def.u.fs_d.valid_max)),
                                          double(std::max(def.u.fs_d.valid_min, def.u.fs_d.valid_max)));
        break;
    }
    default: break;
    }
    if (write)
        def.uu.change_flags |= PF_ChangeFlag_CHANGED_VALUE;
    return write;
}

PF_ParamUIFlags uiFlagsAfter(const PF_ParamDef& def, const VRPC::ParamTree& entry)
{
    const bool hidden = VRPC::readNumber<bool>(entry, "hidden", (def.ui_flags & PF_PUI_INVISIBLE) != 0);
    const bool disabled = VRPC::readNumber<bool>(entry, "disabled", (def.ui_flags & PF_PUI_DISABLED) != 0);
    PF_ParamUIFlags flags = def.ui_flags & ~(PF_PUI_DISABLED | PF_PUI_INVISIBLE);
    if (disabled)
        flags |= PF_PUI_DISABLED;
    if (hidden)
        flags |= PF_PUI_INVISIBLE;
    return flags;
}

} // namespace Pelqa::AE
