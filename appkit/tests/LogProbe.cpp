// Test tool: starts the application log the way the child program does and logs the
// messages given on the command line, so that tests can look at a whole log file,
// including the shutdown line written at process exit.
//
//   pelqa_log_probe <log path, or - for the default> [[@]<category>:<d|i|w|c>:<text>]...
// A leading '@' logs that message from a thread of its own; a leading '*' logs it 200 times
// from each of 8 threads at once.

#include "appkit/Logger.h"

#include <QLoggingCategory>
#include <QString>

#include <cstring>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "-") != 0)
        Pelqa::setLogFilePath(argv[1]);
    Pelqa::initLogger();
    Pelqa::initLogger(); // a second start does nothing

    // A category keeps a pointer to its name, so the names stay alive beside them.
    std::list<std::string> names;
    std::map<std::string, std::unique_ptr<QLoggingCategory>> categories;
    for (int i = 2; i < argc; ++i) {
        const bool ownThread = argv[i][0] == '@';
        const bool burst = argv[i][0] == '*';
        const std::string message = argv[i] + (ownThread || burst ? 1 : 0);
        const size_t first = message.find(':');
        const size_t second = message.find(':', first + 1);
        if (first == std::string::npos || second != first + 2)
            return 2;
        const std::string name = message.substr(0, first);
        QLoggingCategory* category;
        if (name == "lib.kernel") {
            category = const_cast<QLoggingCategory*>(&Pelqa::lcKernel());
        } else {
            std::unique_ptr<QLoggingCategory>& made = categories[name];
            if (!made)
                made = std::make_unique<QLoggingCategory>(names.emplace_back(name).c_str());
            category = made.get();
        }
        const QString text = QString::fromStdString(message.substr(second + 1));
        const char level = message[first + 1];
        const auto log = [category, text, level] {
            switch (level) {
            case 'd': qCDebug((*category)).noquote() << text; break;
            case 'i': qCInfo((*category)).noquote() << text; break;
            case 'w': qCWarning((*category)).noquote() << text; break;
            default: qCCritical((*category)).noquote() << text; break;
            }
        };
        if (ownThread) {
            std::thread(log).join();
        } else if (burst) {
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([&log] {
                    for (int k = 0; k < 200; ++k)
                        log();
                });
            for (std::thread& thread : threads)
                thread.join();
        } else {
            log();
        }
    }
    return 0;
}
