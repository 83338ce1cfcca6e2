#include "plugins/master/ElfNeeds.h"

#include "plugins/master/RegularFile.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace Pelqa::VRPC {

namespace {

// Far beyond what a linker makes for a program or a shared library (a dozen program headers, a
// few dozen sections, one dynamic table of a few hundred bytes); a file that claims more is not
// read further, and nothing is said about it.
constexpr uint64_t kMaxProgramHeaders = 256;
constexpr uint64_t kMaxSections = 1 << 12;
constexpr uint64_t kHeadersPerRead = 64;
constexpr uint64_t kMaxTableBytes = 1 << 16;
constexpr size_t kMaxTablesOfAKind = 4;
// A needed library's name is a file name or a path; a version's name is shorter still.
constexpr uint64_t kMaxNameBytes = 4096;
// Most names fit the first read.
constexpr uint64_t kFirstNameRead = 64;

enum class Got { Ok, Outside, OverBudget, Failed };

// One file, read through the diagnosis' budget.
struct Source {
    uint64_t size;
    // Reads n bytes at offset, which lie inside the file.
    std::function<bool(uint64_t offset, uint64_t n, void* out)> readInside;
    ReadBudget& budget;

    Got read(uint64_t offset, uint64_t n, void* out) const
    {
        if (offset > size || size - offset < n)
            return Got::Outside;
        if (!budget.take(n))
            return Got::OverBudget;
        return readInside(offset, n, out) ? Got::Ok : Got::Failed;
    }
};

// What a failed read makes of the file: outside the file is `outside`, the rest is the same
// everywhere.
ElfFault faultOf(Got got, ElfFault outside)
{
    switch (got) {
    case Got::Ok: return ElfFault::None;
    case Got::Outside: return outside;
    case Got::OverBudget: return ElfFault::OverBudget;
    case Got::Failed: break;
    }
    return ElfFault::Unclear;
}

struct Table {
    Elf64_Shdr section;
    Elf64_Shdr strings;
};

class Parser {
public:
    explicit Parser(const Source& source) : src_(source) {}

    ElfReading run()
    {
        ElfReading r;
        r.fault = parse(r.needs);
        if (r.fault != ElfFault::None)
            r.needs = {};
        return r;
    }

private:
    ElfFault parse(ElfNeeds& needs)
    {
        // The loader's own check comes first: anything shorter than the header is "too short" to
        // it, whatever the bytes are.
        Elf64_Ehdr header{};
        if (src_.size < sizeof header)
            return ElfFault::TooShort;
        if (ElfFault f = faultOf(src_.read(0, sizeof header, &header), ElfFault::TooShort); f != ElfFault::None)
            return f;
        if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
            return ElfFault::NotElf;
        if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
            header.e_machine != EM_X86_64)
            return ElfFault::OtherMachine;
        if (ElfFault f = checkLoaderView(header, needs); f != ElfFault::None)
            return f;
        if (header.e_shoff == 0)
            return ElfFault::None; // no section table: nothing to tell
        std::vector<Table> dynamics, verneeds;
        if (ElfFault f = findTables(header, dynamics, verneeds); f != ElfFault::None)
            return f;
        for (const Table& t : dynamics) {
            if (ElfFault f = readNeededLibraries(t, needs.libraries); f != ElfFault::None)
                return f;
        }
        for (const Table& t : verneeds) {
            if (ElfFault f = readVersionNeeds(t, needs.versions); f != ElfFault::None)
                return f;
        }
        return ElfFault::None;
    }

    bool inside(const Elf64_Phdr& s) const { return s.p_offset <= src_.size && src_.size - s.p_offset >= s.p_filesz; }

    // What the loader reads of a file, through its program headers, not its sections: the
    // segments it maps must lie inside the file (a copy cut short ends its program with SIGBUS or
    // SIGSEGV as soon as a page past its end is touched), a shared object must have a dynamic
    // segment that names its string table (one blanked or cut out is a crash or a refusal), and a
    // program names its loader.
    ElfFault checkLoaderView(const Elf64_Ehdr& header, ElfNeeds& needs)
    {
        if (header.e_phnum != 0 &&
            (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phnum > kMaxProgramHeaders))
            return ElfFault::Unclear;
        std::vector<Elf64_Phdr> segments(header.e_phnum);
        if (!segments.empty()) {
            const Got got = src_.read(header.e_phoff, segments.size() * sizeof(Elf64_Phdr), segments.data());
            if (ElfFault f = faultOf(got, ElfFault::TooShort); f != ElfFault::None)
                return f;
        }
        const Elf64_Phdr* dynamic = nullptr;
        const Elf64_Phdr* interpreter = nullptr;
        for (const Elf64_Phdr& s : segments) {
            if (s.p_type == PT_LOAD && !inside(s))
                return ElfFault::TooShort;
            if (s.p_type == PT_DYNAMIC && !dynamic)
                dynamic = &s;
            if (s.p_type == PT_INTERP && !interpreter)
                interpreter = &s;
        }
        if (interpreter) {
            if (ElfFault f = readInterpreter(*interpreter, needs.interpreter); f != ElfFault::None)
                return f;
        }
        if (!dynamic)
            return header.e_type == ET_DYN ? ElfFault::NoDynamicSection : ElfFault::None;
        return checkDynamicSegment(*dynamic);
    }

    ElfFault readInterpreter(const Elf64_Phdr& segment, std::string& into)
    {
        if (!inside(segment))
            return ElfFault::TooShort;
        if (segment.p_filesz == 0 || segment.p_filesz > kMaxNameBytes)
            return ElfFault::Unclear;
        std::string path(segment.p_filesz, '\0');
        if (ElfFault f = faultOf(src_.read(segment.p_offset, path.size(), path.data()), ElfFault::TooShort);
            f != ElfFault::None)
            return f;
        const size_t end = path.find('\0');
        if (end == std::string::npos || end == 0)
            return ElfFault::Unclear;
        path.resize(end);
        into = std::move(path);
        return ElfFault::None;
    }

    // The dynamic segment holds DT_STRTAB before its terminating DT_NULL in every file a linker
    // makes; one that does not (all zeros reads as an empty table) has been blanked or overwritten.
    ElfFault checkDynamicSegment(const Elf64_Phdr& segment)
    {
        if (!inside(segment))
            return ElfFault::TooShort;
        const uint64_t bytes = std::min<uint64_t>(segment.p_filesz, kMaxTableBytes) / sizeof(Elf64_Dyn) *
                               sizeof(Elf64_Dyn);
        std::vector<Elf64_Dyn> entries(bytes / sizeof(Elf64_Dyn));
        if (ElfFault f = faultOf(src_.read(segment.p_offset, bytes, entries.data()), ElfFault::TooShort);
            f != ElfFault::None)
            return f;
        for (const Elf64_Dyn& entry : entries) {
            if (entry.d_tag == DT_STRTAB)
                return ElfFault::None;
            if (entry.d_tag == DT_NULL)
                return ElfFault::DynamicSectionUnusable;
        }
        // Cut off by the limit before an answer: nothing can be said.
        return segment.p_filesz > kMaxTableBytes ? ElfFault::Unclear : ElfFault::DynamicSectionUnusable;
    }

    ElfFault sectionAt(const Elf64_Ehdr& header, uint64_t index, Elf64_Shdr& out)
    {
        return faultOf(src_.read(header.e_shoff + index * sizeof(Elf64_Shdr), sizeof out, &out), ElfFault::Unclear);
    }

    // The dynamic tables and version-need tables, each with its string table; the section
    // headers are read a few at a time, and only those two kinds are kept.
    ElfFault findTables(const Elf64_Ehdr& header, std::vector<Table>& dynamics, std::vector<Table>& verneeds)
    {
        if (header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shoff > src_.size)
            return ElfFault::Unclear;
        uint64_t count = header.e_shnum;
        if (count == 0) {
            // More sections than the header's field holds: the count is in the first section's size.
            Elf64_Shdr first{};
            if (ElfFault f = sectionAt(header, 0, first); f != ElfFault::None)
                return f;
            count = first.sh_size;
        }
        if (count > kMaxSections || (src_.size - header.e_shoff) / sizeof(Elf64_Shdr) < count)
            return ElfFault::Unclear;
        std::vector<Elf64_Shdr> chunk(std::min(count, kHeadersPerRead));
        for (uint64_t at = 0; at < count; at += chunk.size()) {
            const uint64_t n = std::min<uint64_t>(chunk.size(), count - at);
            const Got got = src_.read(header.e_shoff + at * sizeof(Elf64_Shdr), n * sizeof(Elf64_Shdr), chunk.data());
            if (ElfFault f = faultOf(got, ElfFault::Unclear); f != ElfFault::None)
                return f;
            for (uint64_t i = 0; i < n; ++i) {
                const Elf64_Shdr& s = chunk[i];
                std::vector<Table>* kind = s.sh_type == SHT_DYNAMIC       ? &dynamics
                                           : s.sh_type == SHT_GNU_verneed ? &verneeds
                                                                          : nullptr;
                if (!kind)
                    continue;
                if (kind->size() == kMaxTablesOfAKind || s.sh_link >= count)
                    return ElfFault::Unclear;
                kind->push_back({s, {}});
            }
        }
        for (std::vector<Table>* kind : {&dynamics, &verneeds}) {
            for (Table& t : *kind) {
                if (ElfFault f = sectionAt(header, t.section.sh_link, t.strings); f != ElfFault::None)
                    return f;
            }
        }
        return ElfFault::None;
    }

    ElfFault readTable(const Elf64_Shdr& section, std::vector<unsigned char>& bytes)
    {
        if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxTableBytes)
            return ElfFault::Unclear;
        bytes.resize(section.sh_size);
        return faultOf(src_.read(section.sh_offset, bytes.size(), bytes.data()), ElfFault::Unclear);
    }

    template <typename T>
    static bool get(const std::vector<unsigned char>& bytes, uint64_t offset, T& out)
    {
        if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
            return false;
        std::memcpy(&out, bytes.data() + offset, sizeof(T));
        return true;
    }

    // The NUL-terminated name at offset in a string table, read on its own (never the whole
    // table) and charged to the budget as kept.
    ElfFault readName(const Elf64_Shdr& strings, uint64_t offset, std::vector<std::string>& into)
    {
        if (strings.sh_type == SHT_NOBITS || offset >= strings.sh_size || strings.sh_offset > src_.size)
            return ElfFault::Unclear;
        const uint64_t room = std::min(strings.sh_size - offset, kMaxNameBytes);
        const uint64_t at = strings.sh_offset + offset;
        if (at < strings.sh_offset)
            return ElfFault::Unclear;
        std::string name(std::min(room, kFirstNameRead), '\0');
        if (ElfFault f = faultOf(src_.read(at, name.size(), name.data()), ElfFault::Unclear); f != ElfFault::None)
            return f;
        size_t end = name.find('\0');
        if (end == std::string::npos && room > name.size()) {
            const size_t first = name.size();
            name.resize(room);
            const Got got = src_.read(at + first, room - first, name.data() + first);
            if (ElfFault f = faultOf(got, ElfFault::Unclear); f != ElfFault::None)
                return f;
            end = name.find('\0', first);
        }
        if (end == std::string::npos)
            return ElfFault::Unclear;
        name.resize(end);
        if (!src_.budget.take(sizeof(std::string) + name.size()))
            return ElfFault::OverBudget;
        into.push_back(std::move(name));
        return ElfFault::None;
    }

    ElfFault readNeededLibraries(const Table& t, std::vector<std::string>& into)
    {
        std::vector<unsigned char> bytes;
        if (ElfFault f = readTable(t.section, bytes); f != ElfFault::None)
            return f;
        Elf64_Dyn entry{};
        for (uint64_t at = 0; get(bytes, at, entry) && entry.d_tag != DT_NULL; at += sizeof entry) {
            if (entry.d_tag != DT_NEEDED)
                continue;
            if (ElfFault f = readName(t.strings, entry.d_un.d_val, into); f != ElfFault::None)
                return f;
        }
        return ElfFault::None;
    }

    // A chain of records, one per library, each with a chain of versions. Every step moves
    // forward by a non-zero amount inside a table of bounded size, and the number of steps is
    // capped, so that a looping chain ends.
    ElfFault readVersionNeeds(const Table& t, std::vector<std::string>& into)
    {
        std::vector<unsigned char> bytes;
        if (ElfFault f = readTable(t.section, bytes); f != ElfFault::None)
            return f;
        uint64_t steps = bytes.size() / sizeof(Elf64_Vernaux) + 1;
        uint64_t at = 0;
        for (uint64_t file = 0; file < t.section.sh_info; ++file) {
            Elf64_Verneed need{};
            if (!get(bytes, at, need))
                return ElfFault::Unclear;
            uint64_t auxAt = at + need.vn_aux;
            for (uint64_t v = 0; v < need.vn_cnt; ++v) {
                Elf64_Vernaux aux{};
                if (steps-- == 0 || !get(bytes, auxAt, aux))
                    return ElfFault::Unclear;
                if (ElfFault f = readName(t.strings, aux.vna_name, into); f != ElfFault::None)
                    return f;
                if (aux.vna_next == 0)
                    break;
                auxAt += aux.vna_next;
            }
            if (need.vn_next == 0)
                break;
            at += need.vn_next;
        }
        return ElfFault::None;
    }

    const Source& src_;
};

ElfReading failed(ElfFault fault, int error = 0)
{
    ElfReading r;
    r.fault = fault;
    r.error = error;
    return r;
}

} // namespace

bool ReadBudget::take(uint64_t n)
{
    if (spent_ || n > left_) {
        spent_ = true;
        return false;
    }
    left_ -= n;
    return true;
}

ElfReading readElfNeeds(const std::string& path, ReadBudget& budget)
{
    if (budget.spent())
        return failed(ElfFault::OverBudget);
    const RegularFile file(path);
    switch (file.state()) {
    case RegularFile::State::Open: break;
    case RegularFile::State::Missing: return failed(ElfFault::Missing, file.error());
    case RegularFile::State::NotRegular: return failed(ElfFault::NotRegular);
    case RegularFile::State::Unreadable: return failed(ElfFault::Unreadable, file.error());
    }
    const Source source{file.size(),
                        [&file](uint64_t offset, uint64_t n, void* out) { return file.readAt(offset, n, out); },
                        budget};
    return Parser(source).run();
}

ElfReading readElfNeeds(std::span<const unsigned char> image, ReadBudget& budget)
{
    const Source source{image.size(),
                        [image](uint64_t offset, uint64_t n, void* out) {
                            std::memcpy(out, image.data() + offset, n);
                            return true;
                        },
                        budget};
    return Parser(source).run();
}

} // namespace Pelqa::VRPC
