#pragma once
// The effect's parameter records as ae-render's command line names and values them (ids, labels,
// ranges, popup options), and a checked value written into a record.

#include "tools/aehost/AeHost.h"
#include "tools/commandline/ToolParam.h"
#include "tools/commandline/ValueCheck.h"

#include <vector>

namespace Pelqa::AeTestHost {

// Each record's id as set-up declared it, by record index. Read right after parameter set-up:
// the field holds change flags in later commands.
std::vector<A_long> declaredIds(const std::vector<ParamRecord>& records);

struct AeParams {
    AeParams(const std::vector<ParamRecord>& records, const std::vector<A_long>& ids);

    // Every record but the input layer, in record order.
    std::vector<ToolCommandLine::ToolParam> params;
    // The record index of params[i].
    std::vector<int> indices;

    int indexOf(const ToolCommandLine::ToolParam& param) const
    {
        return indices[size_t(&param - params.data())];
    }
};

// Writes a value checked against the record's parameter into the record.
void setValue(PF_ParamDef& record, const ToolCommandLine::Value& value);

} // namespace Pelqa::AeTestHost
