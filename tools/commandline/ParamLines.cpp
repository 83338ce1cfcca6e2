#include "tools/commandline/ParamLines.h"

#include "tools/commandline/ValueCheck.h"

namespace Pelqa::ToolCommandLine {

void listParams(const std::vector<ToolParam>& params, std::ostream& out)
{
    for (const ToolParam& p : params) {
        out << p.id << "  " << p.type << "  \"" << p.label << "\"";
        if (!p.group.empty())
            out << "  in " << p.group;
        if (p.disabled)
            out << "  disabled";
        if (p.hidden)
            out << "  hidden";
        if (p.kind == ValueKind::Raw && !p.rawValue.empty())
            out << "  = " << p.rawValue;
        if (p.value) {
            const double v = *p.value;
            out << "  = ";
            if (p.kind == ValueKind::Checkbox) {
                out << (v != 0 ? "true" : "false");
            } else if (p.kind == ValueKind::Choice) {
                const bool known = v >= 0 && v < double(p.options.size());
                out << numberText(v + 1) << " (" << (known ? p.options[size_t(v)] : "?") << ")";
            } else {
                out << numberText(v);
            }
        }
        if (p.kind == ValueKind::Number)
            out << "  [" << numberText(p.min) << " .. " << numberText(p.max) << "]";
        if (p.kind == ValueKind::Choice) {
            out << "  {";
            for (size_t i = 0; i < p.options.size(); ++i)
                out << (i ? " | " : "") << i + 1 << ": " << p.options[i];
            out << "}";
        }
        out << "\n";
    }
}

} // namespace Pelqa::ToolCommandLine
