#include "tools/commandline/UsageText.h"

namespace Pelqa::ToolCommandLine {

std::string parameterHelp(const std::string& ids, const std::string& values)
{
    return "Parameters (--list shows them; --set and --preset apply in command-line order):\n"
           "  ID     " +
        ids +
        ",\n"
        "         or the parameter's label in any case, as --list shows it or in English whatever\n"
        "         the language of the labels (a label that several parameters share is refused with\n"
        "         their ids; the id is the sure way)\n"
        "  VALUE  a number within the parameter's range (a number outside it is refused), true or\n"
        "         false (or 1 or 0) for a check box, an option's text (or its English text) or its\n"
        "         number counted from 1 for a choice" +
        values +
        "\n"
        "  NAME   a preset's name as the preset chooser offers it, or in English (\"Default\"); by\n"
        "         number: --set CHOOSER=N\n";
}

std::string exitStatusHelp(std::initializer_list<ExitStatus> alsoGiven)
{
    std::string help = "Exit status:\n"
                       "  0  done: the pictures written, or --list or --help printed\n"
                       "  1  refused before drawing: the command line, a parameter or value, the bundle or program,\n"
                       "     a picture that cannot be read, an output that cannot be written; or the drawing\n"
                       "     could not be written (the cause named, the previous picture left whole)\n"
                       "  2  the plug-in or child program failed: set-up, a change or the render, or no drawing\n";
    for (const ExitStatus status : alsoGiven) {
        if (status == kViolations)
            help += "  3  --strict: the plug-in broke its protocol\n";
        else if (status == kTimedOut)
            help += "  4  --timeout: rendering took longer\n";
    }
    return help;
}

} // namespace Pelqa::ToolCommandLine
