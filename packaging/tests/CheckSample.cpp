// A program as a bundle must not carry it: linked against the machine's C++ runtime, with a run
// path of the build machine's (see CMakeLists.txt). check_bundle_test.py shows the check
// finding both.
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    std::cout << std::string(argc > 0 ? argv[0] : "") << "\n";
    return 0;
}
