#include "tools/aehost/ParamRecords.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>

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

} // namespace

ParamRecords::ParamRecords(const std::vector<PF_ParamDef>& defs)
{
    for (const PF_ParamDef& def : defs) {
        auto block = std::make_unique<uint8_t[]>(kGuard + kRecordSize + kGuard);
        std::memset(block.get(), kGuardByte, kGuard + kRecordSize + kGuard);
        std::memset(recordOf(block.get()), 0, kRecordSize);
        std::memcpy(recordOf(block.get()), &def, std::min(sizeof(PF_ParamDef), kRecordSize));
        poisonGuards(block.get());
        list_.push_back(reinterpret_cast<PF_ParamDef*>(recordOf(block.get())));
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
