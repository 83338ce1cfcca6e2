#pragma once
// A global C++ locale that writes and reads numbers the way a German one does (decimal comma,
// thousands grouped with dots), for as long as the guard lives. Hosts and libraries may set
// such a locale; parameter texts must not change under it.

#include <locale>
#include <string>

namespace Pelqa::VRPC::Testing {

struct GermanNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class GermanGlobalLocale {
public:
    GermanGlobalLocale()
        : previous_(std::locale::global(std::locale(std::locale::classic(), new GermanNumbers)))
    {
    }
    ~GermanGlobalLocale() { std::locale::global(previous_); }
    GermanGlobalLocale(const GermanGlobalLocale&) = delete;
    GermanGlobalLocale& operator=(const GermanGlobalLocale&) = delete;

private:
    std::locale previous_;
};

} // namespace Pelqa::VRPC::Testing
