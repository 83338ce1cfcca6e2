#include "tools/aehost/ParamRecords.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Pelqa::AeTestHost {

namespace {

constexpr size_t kGuard = 32;
constexpr uint8_t kGuardByte = 0xB7;

uint8_t* recordOf(uint8_t* block)
{
    return block + kGuard;
}

void poisonGuards(uint8_t* block)
{
    ASAN_POISON_MEMORY_REGION(block, kGuard);
    ASAN_POISON_MEMORY_REGION(block + kGuard + ParamRecords::kRecordSize, kGuard);
}

void unpoisonGuards(uint8_t* block)
{
    ASAN_UNPOISON_MEMORY_REGION(block, kGuard);
    ASAN_UNPOISON_MEMORY_REGION(block + kGuard + ParamRecords::kRecordSize, kGuard);
}

bool guardsIntact(uint8_t* block)
{
    unpoisonGuards(block);
    const uint8_t* after = block + kGuard + ParamRecords::kRecordSize;
    const bool intact = std::all_of(block, block + kGuard, [](uint8_t b) { return b == kGuardByte; }) &&
                        std::all_of(after, after + kGuard, [](uint8_t b) { return b == kGuardByte; });
    poisonGuards(block);
    return intact;
}

// What a handed-out record's text slot holds: a page never mapped readable.
const char* unreadableText()
{
    static const char* const page = [] {
        void* p = mmap(nullptr, size_t(sysconf(_SC_PAGESIZE)), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::runtime_error("cannot reserve the test host's unreadable page");
        return static_cast<const char*>(p);
    }();
    return page;
}

} // namespace

ParamRecords::ParamRecords(const std::vector<PF_ParamDef>& defs)
{
    for (const PF_ParamDef& def : defs) {
        auto block = std::make_unique<uint8_t[]>(kGuard + kRecordSize + kGuard);
        std::memset(block.get(), kGuardByte, kGuard + kRecordSize + kGuard);
        std::memset(recordOf(block.get()), 0, kRecordSize);
        std::memcpy(recordOf(block.get()), &def, std::min(sizeof(PF_ParamDef), kRecordSize));
        auto* record = reinterpret_cast<PF_ParamDef*>(recordOf(block.get()));
        if (record->param_type == PF_Param_POPUP)
            record->u.pd.u.namesptr = unreadableText();
        if (record->param_type == PF_Param_BUTTON)
            record->u.button_d.u.namesptr = unreadableText();
        if (record->param_type == PF_Param_CHECKBOX)
            record->u.bd.u.nameptr = unreadableText();
        poisonGuards(block.get());
        list_.push_back(record);
        blocks_.push_back(std::move(block));
    }
    list_.push_back(nullptr);
}

ParamRecords::~ParamRecords()
{
    for (auto& block : blocks_)
        unpoisonGuards(block.get());
}

std::vector<size_t> ParamRecords::damaged() const
{
    std::vector<size_t> out;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (!guardsIntact(blocks_[i].get()))
            out.push_back(i);
    }
    return out;
}

void copyRecordValue(PF_ParamDef& dst, const PF_ParamDef& src)
{
    constexpr size_t head = offsetof(PF_ParamDef, u);
    std::memcpy(reinterpret_cast<uint8_t*>(&dst) + head, reinterpret_cast<const uint8_t*>(&src) + head,
                ParamRecords::kRecordSize - head);
}

} // namespace Pelqa::AeTestHost
