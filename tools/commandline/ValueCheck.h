#pragma once
// Checking a value a command line gives (--set ID=VALUE) against the parameter before anything
// is sent or drawn, the same way in ofx-render, ae-render and child-render: a number within the
// parameter's range, true or false for a check box, an option's text or number for a choice.

#include "tools/commandline/ToolParam.h"

#include <charconv>
#include <string>

namespace Pelqa::ToolCommandLine {

struct Value {
    double number = 0; // Number
    bool on = false;   // Checkbox
    int option = 0;    // Choice, counted from 0
    std::string text;  // Raw, as given
};

// False with one line that names the parameter and the text, saying what it takes instead. A
// number outside the range is refused rather than clamped: a clamped value would draw another
// picture than the one asked for.
bool checkValue(const ToolParam& param, const std::string& text, Value& value, std::string& error);

// The whole text as a whole number of T (decimal, an optional '-', nothing before or after it);
// false when it is not one or does not fit T.
template <typename T>
bool parseWholeNumber(const std::string& text, T& value)
{
    auto const [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && failure == std::errc() && end == text.data() + text.size();
}

// The whole text as a finite number, in the classic form whatever the locale (strtod would read
// "0.5" as 0 under a locale with a decimal comma). A leading '+' is allowed.
bool parseNumber(const std::string& text, double& v);

// A number as the tools print it: the shortest text that reads back the same, in the classic
// form whatever the locale; "inf" and "-inf" beyond any range a parameter declares.
std::string numberText(double v);

} // namespace Pelqa::ToolCommandLine
