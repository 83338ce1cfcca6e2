#pragma once
// A parameter as the three tools show it (--list) and take it (--set ID=VALUE): each tool makes
// these from what its interface declares (OpenFX parameters, After Effects parameter records,
// the child's description), so that names, values and listings follow one convention.

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Pelqa::ToolCommandLine {

enum class ValueKind {
    None,     // a group, a button: takes no value
    Number,   // a slider or an angle, within [min, max]
    Checkbox, // true or false
    Choice,   // one of options
    Raw,      // a kind the tool parses itself (a colour, a text)
};

struct ToolParam {
    // The id --list shows first and --set takes: "7", or an OpenFX name ("P_7", "gain").
    std::string id;
    // The number that also names it ("P_7" is 7); none for an OpenFX name without one.
    std::optional<long> number;
    std::string label;
    // The interface's own name of its type, for --list.
    std::string type;
    ValueKind kind = ValueKind::None;
    bool wholeNumbers = false;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::vector<std::string> options;
    // The English label and options where the interface shows them in another language (empty
    // where they are the same or not known; addEnglishNames sets them): the command line takes
    // them as well.
    std::string englishLabel;
    std::vector<std::string> englishOptions;
    // The choice that selects a preset (the supervised one where the interface says so).
    bool presetChooser = false;

    // For --list: the id of the group it is in, its state and its current value (a choice's
    // option counted from 0).
    std::string group;
    bool disabled = false;
    bool hidden = false;
    std::optional<double> value;
    std::string rawValue; // the value of a Raw kind as text
};

} // namespace Pelqa::ToolCommandLine
