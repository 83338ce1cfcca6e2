#include "engines/common/params/ParamValues.h"

#include "channel/ClassicNumbers.h"
#include "channel/ParamDescription.h"
#include "channel/RpcLog.h"

namespace Pelqa::Params {

using VRPC::findNumber;
using VRPC::putNumber;
using VRPC::readNumber;

const Tree* findParam(const Tree& values, int32_t id)
{
    for (const auto& child : values) {
        const auto childId = findNumber<int32_t>(child.second, "id");
        if (childId && *childId == id)
            return &child.second;
    }
    return nullptr;
}

namespace {

template <class T>
T readValue(const Tree& values, int32_t id, const char* notFoundFormat)
{
    const Tree* entry = findParam(values, id);
    if (!entry) {
        VRPC::rpcLog(notFoundFormat, id);
        return T{};
    }
    return readNumber<T>(*entry, "value", T{});
}

} // namespace

float getValue(const Tree& values, int32_t id)
{
    return readValue<float>(values, id, "getValue() -- not found id %d\n");
}

bool getBoolValue(const Tree& values, int32_t id)
{
    return readValue<bool>(values, id, "getBoolValue() -- not found id %d\n");
}

int32_t getIntValue(const Tree& values, int32_t id)
{
    return readValue<int32_t>(values, id, "getIntValue() -- not found id %d\n");
}

Tree& findOrAddParam(Tree& changes, int32_t id)
{
    for (auto& child : changes) {
        const auto childId = findNumber<int32_t>(child.second, "id");
        if (childId && *childId == id)
            return child.second;
    }
    Tree entry;
    putNumber(entry, "id", id);
    return changes.push_back({"param", std::move(entry)})->second;
}

void forceBoolValue(Tree& changes, int32_t id, bool value)
{
    Tree& entry = findOrAddParam(changes, id);
    putNumber(entry, "value", value);
    putNumber(entry, "force", true);
}

void forceIntValue(Tree& changes, int32_t id, int32_t value)
{
    Tree& entry = findOrAddParam(changes, id);
    putNumber(entry, "value", value);
    putNumber(entry, "force", true);
}

void putIntValue(Tree& changes, int32_t id, int32_t value)
{
    putNumber(findOrAddParam(changes, id), "value", value);
}

std::string onUpdateUI(const std::string& values)
{
    // Parsed only so that a broken text shows up in the trace log like everywhere else.
    (void)VRPC::deserialize(values);
    return VRPC::serialize(Tree{});
}

} // namespace Pelqa::Params
