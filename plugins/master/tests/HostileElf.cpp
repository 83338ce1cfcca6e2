#include "plugins/master/tests/HostileElf.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace Pelqa::MasterTest {

namespace {

template <typename T>
std::vector<unsigned char> bytesOf(const std::vector<T>& items)
{
    std::vector<unsigned char> out(items.size() * sizeof(T));
    if (!items.empty())
        std::memcpy(out.data(), items.data(), out.size());
    return out;
}

// Lays a file out: the ELF header, one loaded segment over the headers and the dynamic segment the
// loader wants of a shared object first, then tables, then the section headers.
class Builder {
public:
    // Places bytes at the next free offset; returns the offset.
    uint64_t add(std::vector<unsigned char> bytes)
    {
        const uint64_t at = next_;
        next_ += (bytes.size() + 7) & ~uint64_t(7);
        file_.pieces.emplace_back(at, std::move(bytes));
        return at;
    }
    // Keeps n bytes of zeros (a hole); returns the offset.
    uint64_t hole(uint64_t n)
    {
        const uint64_t at = next_;
        next_ += (n + 7) & ~uint64_t(7);
        return at;
    }
    // A string table holding one name of nameBytes (then its terminator); offset 0 names it.
    Elf64_Shdr nameTable(uint64_t nameBytes)
    {
        std::vector<unsigned char> strings(nameBytes + 1, 'a');
        strings.back() = '\0';
        Elf64_Shdr s{};
        s.sh_type = SHT_STRTAB;
        s.sh_size = strings.size();
        s.sh_offset = add(std::move(strings));
        return s;
    }

    ElfFile finish(std::vector<Elf64_Shdr> sections)
    {
        const uint64_t count = sections.size();
        Elf64_Ehdr h{};
        std::memcpy(h.e_ident, ELFMAG, SELFMAG);
        h.e_ident[EI_CLASS] = ELFCLASS64;
        h.e_ident[EI_DATA] = ELFDATA2LSB;
        h.e_ident[EI_VERSION] = EV_CURRENT;
        h.e_type = ET_DYN;
        h.e_machine = EM_X86_64;
        h.e_version = EV_CURRENT;
        h.e_phoff = sizeof(Elf64_Ehdr);
        h.e_ehsize = sizeof(Elf64_Ehdr);
        h.e_phentsize = sizeof(Elf64_Phdr);
        h.e_phnum = 2;
        h.e_shentsize = sizeof(Elf64_Shdr);
        // More sections than the field holds: it says 0, and the first section's size counts them.
        if (count >= SHN_LORESERVE)
            sections[0].sh_size = count;
        else
            h.e_shnum = uint16_t(count);
        h.e_shoff = add(bytesOf(sections));
        Elf64_Phdr load{};
        load.p_type = PT_LOAD;
        load.p_flags = PF_R;
        load.p_filesz = load.p_memsz = sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr);
        load.p_align = 4096;
        const std::vector<Elf64_Dyn> loaderTable = {{DT_STRTAB, {0}}, {DT_NULL, {0}}};
        Elf64_Phdr dynamic{};
        dynamic.p_type = PT_DYNAMIC;
        dynamic.p_flags = PF_R;
        dynamic.p_filesz = dynamic.p_memsz = loaderTable.size() * sizeof(Elf64_Dyn);
        dynamic.p_offset = add(bytesOf(loaderTable));
        std::vector<unsigned char> head(sizeof h + sizeof load + sizeof dynamic);
        std::memcpy(head.data(), &h, sizeof h);
        std::memcpy(head.data() + sizeof h, &load, sizeof load);
        std::memcpy(head.data() + sizeof h + sizeof load, &dynamic, sizeof dynamic);
        file_.pieces.emplace_back(0, std::move(head));
        file_.size = next_;
        return std::move(file_);
    }

private:
    ElfFile file_;
    uint64_t next_ = 4096;
};

Elf64_Shdr tableSection(uint32_t type, uint64_t offset, uint64_t size, uint32_t link, uint32_t info = 0)
{
    Elf64_Shdr s{};
    s.sh_type = type;
    s.sh_offset = offset;
    s.sh_size = size;
    s.sh_link = link;
    s.sh_info = info;
    return s;
}

} // namespace

void ElfFile::write(const std::filesystem::path& path) const
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path.string());
    bool ok = ::ftruncate(fd, off_t(size)) == 0;
    for (const auto& [at, bytes] : pieces)
        ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), off_t(at)) == ssize_t(bytes.size());
    ::close(fd);
    if (!ok)
        throw std::runtime_error("cannot write " + path.string());
}

ElfFile manyTablesOnOneStringTable(uint64_t sections, uint64_t stringBytes)
{
    Builder b;
    const uint64_t strings = b.hole(stringBytes);
    const std::vector<Elf64_Dyn> entries = {{DT_NEEDED, {0}}, {DT_NULL, {0}}};
    const uint64_t dynamic = b.add(bytesOf(entries));
    std::vector<Elf64_Shdr> headers(sections, tableSection(SHT_DYNAMIC, dynamic, 2 * sizeof(Elf64_Dyn), 1));
    headers[0] = Elf64_Shdr{};
    headers[1] = tableSection(SHT_STRTAB, strings, stringBytes, 0);
    return b.finish(std::move(headers));
}

ElfFile manyNeededNames(uint64_t entries, uint64_t nameBytes)
{
    Builder b;
    const Elf64_Shdr strings = b.nameTable(nameBytes);
    std::vector<Elf64_Dyn> table(entries + 1, Elf64_Dyn{DT_NEEDED, {0}});
    table.back() = Elf64_Dyn{DT_NULL, {0}};
    const uint64_t size = table.size() * sizeof(Elf64_Dyn);
    const uint64_t dynamic = b.add(bytesOf(table));
    return b.finish({Elf64_Shdr{}, strings, tableSection(SHT_DYNAMIC, dynamic, size, 1)});
}

ElfFile manyVersionNames(uint64_t entries, uint64_t nameBytes)
{
    Builder b;
    const Elf64_Shdr strings = b.nameTable(nameBytes);
    // Each record: one library's need, then its one version, then the next record.
    std::vector<unsigned char> table(entries * (sizeof(Elf64_Verneed) + sizeof(Elf64_Vernaux)));
    for (uint64_t i = 0; i < entries; ++i) {
        Elf64_Verneed need{};
        need.vn_version = 1;
        need.vn_cnt = 1;
        need.vn_aux = sizeof(Elf64_Verneed);
        need.vn_next = i + 1 < entries ? sizeof(Elf64_Verneed) + sizeof(Elf64_Vernaux) : 0;
        Elf64_Vernaux aux{};
        aux.vna_other = 2;
        unsigned char* at = table.data() + i * (sizeof need + sizeof aux);
        std::memcpy(at, &need, sizeof need);
        std::memcpy(at + sizeof need, &aux, sizeof aux);
    }
    const uint64_t size = table.size();
    const uint64_t verneed = b.add(std::move(table));
    return b.finish({Elf64_Shdr{}, strings, tableSection(SHT_GNU_verneed, verneed, size, 1, uint32_t(entries))});
}

ElfFile libraryNeeding(const std::vector<std::string>& names)
{
    Builder b;
    std::vector<unsigned char> strings(1, '\0');
    std::vector<Elf64_Dyn> table;
    for (const std::string& name : names) {
        table.push_back({DT_NEEDED, {strings.size()}});
        strings.insert(strings.end(), name.begin(), name.end());
        strings.push_back('\0');
    }
    table.push_back({DT_NULL, {0}});
    const uint64_t stringsSize = strings.size();
    const uint64_t stringsAt = b.add(std::move(strings));
    const uint64_t size = table.size() * sizeof(Elf64_Dyn);
    const uint64_t dynamic = b.add(bytesOf(table));
    return b.finish({Elf64_Shdr{}, tableSection(SHT_STRTAB, stringsAt, stringsSize, 0),
                     tableSection(SHT_DYNAMIC, dynamic, size, 1)});
}

} // namespace Pelqa::MasterTest
