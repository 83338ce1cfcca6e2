#include "engines/common/params/ParamValues.h"

#include "channel/CLocaleNumbers.h"
#include "channel/ParamDescription.h"
#include "channel/RpcLog.h"

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

#include <locale.h>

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

namespace {

// A number as the other process wrote it, in the classic form. Beyond the float range it reads
// as an infinity of its sign (a slider at "1e40" is at its top, not at 0), and the spellings of
// infinity and NaN are numbers too; what is not a number at all reads as 0.
float parseFloatValue(const std::string& text)
{
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, classic);
    if (end == begin)
        return 0.0f;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return 0.0f;
    if (value > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (value < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

} // namespace

float getValue(const Tree& values, int32_t id)
{
    const Tree* entry = findParam(values, id);
    if (!entry) {
        VRPC::rpcLog("getValue() -- not found id %d\n", id);
        return 0.0f;
    }
    const auto text = entry->get_optional<std::string>("value");
    return text ? parseFloatValue(*text) : 0.0f;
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
