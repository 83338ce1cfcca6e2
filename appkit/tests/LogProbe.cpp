// Test tool: starts the application log the way the child program does and logs the
// messages given on the command line, so that tests can look at a whole log file,
// including the shutdown line written at process exit.
//
//   pelqa_log_probe <log path, or - for the default> [<category>:<d|i|w|c>:<text>]...

#include "appkit/Logger.h"

#include <QLoggingCategory>
#include <QString>

#include <cstring>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "-") != 0)
        Pelqa::setLogFilePath(argv[1]);
    Pelqa::initLogger();
    Pelqa::initLogger(); // a second start does nothing

    std::map<std::string, QLoggingCategory*> categories;
    for (int i = 2; i < argc; ++i) {
        const std::string message = argv[i];
        const size_t first = message.find(':');
        const size_t second = message.find(':', first + 1);
        if (first == std::string::npos || second != first + 2)
            return 2;
        const std::string name = message.substr(0, first);
        QLoggingCategory* category;
        if (name == "lib.kernel") {
            category = const_cast<QLoggingCategory*>(&Pelqa::lcKernel());
        } else {
            QLoggingCategory*& made = categories[name];
            if (!made)
                made = new QLoggingCategory(strdup(name.c_str()));
            category = made;
        }
        const QString text = QString::fromStdString(message.substr(second + 1));
        switch (message[first + 1]) {
        case 'd': qCDebug((*category)).noquote() << text; break;
        case 'i': qCInfo((*category)).noquote() << text; break;
        case 'w': qCWarning((*category)).noquote() << text; break;
        default: qCCritical((*category)).noquote() << text; break;
        }
    }
    return 0;
}
