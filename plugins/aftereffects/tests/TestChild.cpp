// A child program for the master's tests: records its command line and environment, then
// behaves as $PELQA_TEST_CHILD_MODE says: "sleep" (default; until a signal), "exit" (at once),
// "ignore-term" (ignores SIGTERM).

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

extern char** environ;

int main(int argc, char** argv)
{
    const char* dir = std::getenv("PELQA_TEST_RECORD");
    const char* modeEnv = std::getenv("PELQA_TEST_CHILD_MODE");
    const std::string mode = modeEnv ? modeEnv : "sleep";
    if (mode == "ignore-term")
        signal(SIGTERM, SIG_IGN);
    if (dir) {
        const std::string base = std::string(dir) + "/";
        const std::string pid = std::to_string(getpid());
        {
            std::ofstream out(base + ".tmp-" + pid);
            for (int i = 0; i < argc; ++i)
                out << argv[i] << '\n';
            out << "--env--\n";
            for (char** e = environ; *e; ++e)
                out << *e << '\n';
            out << "--stdin--\n" << (isatty(0) ? "tty" : "") << '\n';
        }
        std::rename((base + ".tmp-" + pid).c_str(), (base + "child-" + pid + ".txt").c_str());
    }
    if (mode == "exit")
        return 0;
    for (;;)
        pause();
}
