#include "plugins/master/ElfNeeds.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace Pelqa::VRPC {

namespace {

// Larger tables than these are no program's: a file that claims them is damaged or hostile.
constexpr uint64_t kMaxSections = 1 << 16;
constexpr uint64_t kMaxTableBytes = 16 << 20;

// Reads n bytes at offset into out; false when they are not all inside the file.
using ReadAt = std::function<bool(uint64_t offset, uint64_t n, void* out)>;

struct Table {
    std::vector<unsigned char> bytes;

    template <typename T>
    bool get(uint64_t offset, T& out) const
    {
        if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
            return false;
        std::memcpy(&out, bytes.data() + offset, sizeof(T));
        return true;
    }

    // A NUL-terminated string that ends inside the table, else none.
    std::optional<std::string> string(uint64_t offset) const
    {
        if (offset >= bytes.size())
            return std::nullopt;
        const auto* begin = reinterpret_cast<const char*>(bytes.data()) + offset;
        const void* end = std::memchr(begin, '\0', bytes.size() - offset);
        if (!end)
            return std::nullopt;
        return std::string(begin, static_cast<const char*>(end));
    }
};

std::optional<Table> readSection(const ReadAt& read, const Elf64_Shdr& section)
{
    if (section.sh_type == SHT_NOBITS || section.sh_size > kMaxTableBytes)
        return std::nullopt;
    Table t;
    t.bytes.resize(section.sh_size);
    if (!read(section.sh_offset, section.sh_size, t.bytes.data()))
        return std::nullopt;
    return t;
}

std::optional<ElfNeeds> parse(const ReadAt& read)
{
    Elf64_Ehdr header{};
    if (!read(0, sizeof header, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return std::nullopt;
    ElfNeeds needs;
    if (header.e_shoff == 0)
        return needs; // no section table: nothing to tell
    if (header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    uint64_t count = header.e_shnum;
    if (count == 0) {
        // More sections than the header's field holds: the count is in the first section's size.
        Elf64_Shdr first{};
        if (!read(header.e_shoff, sizeof first, &first))
            return std::nullopt;
        count = first.sh_size;
    }
    if (count > kMaxSections)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections(count);
    if (!read(header.e_shoff, count * sizeof(Elf64_Shdr), sections.data()))
        return std::nullopt;

    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type != SHT_DYNAMIC && section.sh_type != SHT_GNU_verneed)
            continue;
        if (section.sh_link >= count)
            return std::nullopt;
        const std::optional<Table> table = readSection(read, section);
        const std::optional<Table> strings = readSection(read, sections[section.sh_link]);
        if (!table || !strings)
            return std::nullopt;

        if (section.sh_type == SHT_DYNAMIC) {
            Elf64_Dyn entry{};
            for (uint64_t at = 0; table->get(at, entry) && entry.d_tag != DT_NULL; at += sizeof entry) {
                if (entry.d_tag != DT_NEEDED)
                    continue;
                std::optional<std::string> name = strings->string(entry.d_un.d_val);
                if (!name)
                    return std::nullopt;
                needs.libraries.push_back(std::move(*name));
            }
            continue;
        }
        // Version needs: a chain of records, one per library, each with a chain of versions.
        // Every step moves forward by a non-zero amount inside a table of bounded size, and the
        // number of steps is capped, so that a looping chain ends.
        uint64_t steps = table->bytes.size() / sizeof(Elf64_Vernaux) + 1;
        uint64_t at = 0;
        for (uint64_t file = 0; file < section.sh_info; ++file) {
            Elf64_Verneed need{};
            if (!table->get(at, need))
                return std::nullopt;
            uint64_t auxAt = at + need.vn_aux;
            for (uint64_t v = 0; v < need.vn_cnt; ++v) {
                Elf64_Vernaux aux{};
                if (steps-- == 0 || !table->get(auxAt, aux))
                    return std::nullopt;
                std::optional<std::string> name = strings->string(aux.vna_name);
                if (!name)
                    return std::nullopt;
                needs.versions.push_back(std::move(*name));
                if (aux.vna_next == 0)
                    break;
                auxAt += aux.vna_next;
            }
            if (need.vn_next == 0)
                break;
            at += need.vn_next;
        }
    }
    return needs;
}

} // namespace

std::optional<ElfNeeds> readElfNeeds(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<ElfNeeds> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const uint64_t size = uint64_t(st.st_size);
        result = parse([fd, size](uint64_t offset, uint64_t n, void* out) {
            if (offset > size || size - offset < n)
                return false;
            auto* to = static_cast<unsigned char*>(out);
            while (n > 0) {
                const ssize_t got = ::pread(fd, to, n, off_t(offset));
                if (got <= 0)
                    return false;
                to += got;
                offset += uint64_t(got);
                n -= uint64_t(got);
            }
            return true;
        });
    }
    ::close(fd);
    return result;
}

std::optional<ElfNeeds> readElfNeeds(std::span<const unsigned char> image)
{
    return parse([image](uint64_t offset, uint64_t n, void* out) {
        if (offset > image.size() || image.size() - offset < n)
            return false;
        std::memcpy(out, image.data() + offset, n);
        return true;
    });
}

} // namespace Pelqa::VRPC
