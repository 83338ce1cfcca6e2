#pragma once
// The parameter records handed to one command, as a real host hands them out: each exactly the
// public record size in an allocation of its own, fenced by guard bytes, and listed in a
// null-terminated array. A plug-in that takes a record for larger than it is reads into the
// guard, which AddressSanitizer reports (the guard is poisoned); one that writes past a record
// is found by the guard check after the command, with or without the sanitizer.
//
// A host copies a popup's items, a button's caption and a checkbox's label when the parameter is
// added, and what the record's text slot holds afterwards is its own business. Here it holds the
// address of a page that is never readable, so a plug-in that reads its set-up texts back from a
// later command's records stops there, in every build.

#include "plugins/aftereffects/api/AeParamDef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Pelqa::AeTestHost {

class ParamRecords {
public:
    // The size of PF_ParamDef on a 64-bit host, from the public layout, not from our header.
    static constexpr size_t kRecordSize = 176;

    explicit ParamRecords(const std::vector<PF_ParamDef>& defs);
    ~ParamRecords();
    ParamRecords(const ParamRecords&) = delete;
    ParamRecords& operator=(const ParamRecords&) = delete;

    PF_ParamDef** list() { return list_.data(); }
    PF_ParamDef& operator[](size_t i) { return *list_[i]; }
    size_t size() const { return blocks_.size(); }
    // The records whose guard bytes no longer hold their pattern.
    std::vector<size_t> damaged() const;

private:
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    std::vector<PF_ParamDef*> list_;
};

// Copies a record's value part (everything after the common head) from src to dst, within the
// public record size.
void copyRecordValue(PF_ParamDef& dst, const PF_ParamDef& src);

} // namespace Pelqa::AeTestHost
