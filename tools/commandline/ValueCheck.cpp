#include "tools/commandline/ValueCheck.h"

#include "tools/commandline/ParamLookup.h"

#include <charconv>
#include <cmath>

namespace Pelqa::ToolCommandLine {

namespace {

std::string rangeText(const ToolParam& p)
{
    const std::string number = p.wholeNumbers ? "a whole number" : "a number";
    const bool low = std::isfinite(p.min), high = std::isfinite(p.max);
    if (low && high)
        return number + " from " + numberText(p.min) + " to " + numberText(p.max);
    if (low)
        return number + " from " + numberText(p.min) + " up";
    if (high)
        return number + " up to " + numberText(p.max);
    return number;
}

} // namespace

bool parseNumber(const std::string& text, double& v)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, failure] = std::from_chars(first, last, v);
    return first != last && failure == std::errc() && end == last && std::isfinite(v);
}

std::string numberText(double v)
{
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    char digits[32];
    const auto [end, failure] = std::to_chars(digits, digits + sizeof digits, v);
    return failure == std::errc() ? std::string(digits, end) : "?";
}

bool checkValue(const ToolParam& param, const std::string& text, Value& value, std::string& error)
{
    const auto refuse = [&](const std::string& takes) {
        error = nameOf(param) + " takes " + takes + ", not \"" + text + "\"";
        return false;
    };
    switch (param.kind) {
    case ValueKind::None: return refuse("no value");
    case ValueKind::Number: {
        double v = 0;
        if (!parseNumber(text, v) || v < param.min || v > param.max ||
            (param.wholeNumbers && v != std::floor(v)))
            return refuse(rangeText(param));
        value.number = v;
        return true;
    }
    case ValueKind::Checkbox:
        if (sameIgnoringCase(text, "true") || text == "1")
            value.on = true;
        else if (sameIgnoringCase(text, "false") || text == "0")
            value.on = false;
        else
            return refuse("true or false (or 1 or 0)");
        return true;
    case ValueKind::Choice: {
        const int count = int(param.options.size());
        for (const bool exact : {true, false})
            for (int i = 0; i < count; ++i) {
                if (optionCalled(param, size_t(i), text, exact)) {
                    value.option = i;
                    return true;
                }
            }
        double v = 0;
        if (parseNumber(text, v) && v == std::floor(v) && v >= 1 && v <= count) {
            value.option = int(v) - 1;
            return true;
        }
        return refuse("an option's text or its number from 1 to " + std::to_string(count) + " (see --list)");
    }
    case ValueKind::Raw: value.text = text; return true;
    }
    return refuse("no value");
}

} // namespace Pelqa::ToolCommandLine
