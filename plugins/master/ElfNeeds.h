#pragma once
// What a program or shared library asks of the dynamic loader: the libraries it needs by name and
// the symbol versions it needs from them. Read from the file itself, so that a plug-in can tell
// why the loader refused its child program. The files are untrusted (a user can edit a bundle,
// and a hostile one can be made to look like anything): every offset and count is checked against
// the file's size, every byte read and every name kept is charged to a budget that one whole
// diagnosis shares, and a file that is not a regular file is never read (nor opened in a way that
// could wait for a writer).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Pelqa::VRPC {

struct ElfNeeds {
    // The needed libraries (DT_NEEDED), in the file's order.
    std::vector<std::string> libraries;
    // Every version named in the version needs ("GLIBC_2.34", "GLIBCXX_3.4.29", ...).
    std::vector<std::string> versions;
    // The loader a program names (PT_INTERP, "/lib64/ld-linux-x86-64.so.2"); empty for a library.
    std::string interpreter;
};

// Why a file gave no needs.
enum class ElfFault {
    None,
    // No file of that name.
    Missing,
    // It exists but cannot be opened (permissions, a loop of links, ...): ElfReading::error.
    Unreadable,
    // A directory, FIFO, device or socket.
    NotRegular,
    // Shorter than its own headers or than the parts the loader maps (a truncated copy).
    TooShort,
    // Not an ELF file at all.
    NotElf,
    // A shared object (a library, or a program built as one) without the dynamic segment through
    // which the loader links it: the loader refuses it.
    NoDynamicSection,
    // A dynamic segment without the string table every linked file has: blanked or overwritten.
    DynamicSectionUnusable,
    // An ELF file, but not a 64-bit little-endian x86-64 one.
    OtherMachine,
    // Its loader-facing parts look sound but its tables cannot be read within the limits (an
    // unusual or hostile file): nothing can be said about it either way.
    Unclear,
    // The diagnosis has read all it may.
    OverBudget,
};

// The bytes one diagnosis may read and keep, shared by every file it looks at.
class ReadBudget {
public:
    explicit ReadBudget(uint64_t bytes) : total_(bytes), left_(bytes) {}
    // Takes n bytes; false, and the budget spent for good, when fewer are left.
    bool take(uint64_t n);
    bool spent() const { return spent_; }
    uint64_t used() const { return total_ - left_; }

private:
    uint64_t total_;
    uint64_t left_;
    bool spent_ = false;
};

struct ElfReading {
    ElfFault fault = ElfFault::None;
    // errno when the fault is Unreadable.
    int error = 0;
    // Filled only when the fault is None.
    ElfNeeds needs;
};

ElfReading readElfNeeds(const std::string& path, ReadBudget& budget);
ElfReading readElfNeeds(std::span<const unsigned char> image, ReadBudget& budget);

} // namespace Pelqa::VRPC
