#include "tools/ofxhost/render/ParamListing.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <sstream>

namespace Pelqa::OfxTestHost {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::string shortType(const std::string& type)
{
    const std::string prefix = "OfxParamType";
    return type.rfind(prefix, 0) == 0 ? type.substr(prefix.size()) : type;
}

std::string number(double v)
{
    if (v <= -DBL_MAX / 2 || v <= -2147483647.0)
        return "-inf";
    if (v >= DBL_MAX / 2 || v >= 2147483647.0)
        return "inf";
    std::ostringstream out;
    out << v;
    return out.str();
}

} // namespace

void printParams(Instance& instance, std::ostream& out)
{
    for (const auto& p : instance.effect().params().params()) {
        PropertySet& props = p->props();
        out << p->name() << "  " << shortType(p->type()) << "  \"" << props.getString("OfxPropLabel") << "\"";
        const std::string parent = props.getString("OfxParamPropParent");
        if (!parent.empty())
            out << "  in " << parent;
        if (!props.getInt("OfxParamPropEnabled"))
            out << "  disabled";
        if (props.getInt("OfxParamPropSecret"))
            out << "  hidden";
        if (p->holdsValue())
            out << "  = " << p->formatValue(p->value());
        if (p->type() == "OfxParamTypeDouble" || p->type() == "OfxParamTypeInteger") {
            const bool isDouble = p->type() == "OfxParamTypeDouble";
            const double lo = isDouble ? props.getDouble("OfxParamPropMin") : props.getInt("OfxParamPropMin");
            const double hi = isDouble ? props.getDouble("OfxParamPropMax") : props.getInt("OfxParamPropMax");
            out << "  [" << number(lo) << " .. " << number(hi) << "]";
        }
        if (p->type() == "OfxParamTypeChoice") {
            const auto options = p->choiceOptions();
            out << "  {";
            for (size_t i = 0; i < options.size(); ++i)
                out << (i ? " | " : "") << i << ": " << options[i];
            out << "}";
        }
        out << "\n";
    }
}

bool findPreset(Instance& instance, const std::string& presetName, std::string& param, int& index, std::string& error)
{
    struct Match {
        std::string param;
        int index;
        bool namedPreset;
    };
    std::vector<Match> matches;
    for (const bool exact : {true, false}) {
        for (const auto& p : instance.effect().params().params()) {
            if (p->type() != "OfxParamTypeChoice")
                continue;
            const auto options = p->choiceOptions();
            const std::string label = lower(p->props().getString("OfxPropLabel") + " " + p->name());
            for (size_t i = 0; i < options.size(); ++i)
                if (exact ? options[i] == presetName : lower(options[i]) == lower(presetName))
                    matches.push_back({p->name(), int(i), label.find("preset") != std::string::npos});
        }
        if (!matches.empty())
            break;
    }
    if (matches.empty()) {
        error = "no choice parameter offers the preset \"" + presetName + "\"";
        return false;
    }
    std::vector<Match> preferred;
    for (const Match& m : matches)
        if (m.namedPreset)
            preferred.push_back(m);
    const std::vector<Match>& pick = preferred.empty() ? matches : preferred;
    if (pick.size() > 1) {
        error = "\"" + presetName + "\" is an option of several parameters:";
        for (const Match& m : pick)
            error += " " + m.param;
        return false;
    }
    param = pick.front().param;
    index = pick.front().index;
    return true;
}

} // namespace Pelqa::OfxTestHost
