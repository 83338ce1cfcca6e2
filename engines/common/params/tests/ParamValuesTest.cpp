/*
 * Checks the helpers that read parameter entries out of a deserialized Tree by id, and the ones
 * that write change entries into a Tree. Lookups give a float, an int32 and a bool reading of the
 * same entry, and each reading falls back to zero or false on its own when its text does not
 * convert. The write helpers are expected to keep one entry per id in first-write order, with
 * "force" only on the force variants. A German global locale checks that numbers are read and
 * written the same way under it, and onUpdateUI is expected to answer an empty string to any text.
 */
#include "engines/common/params/ParamValues.h"

#include "channel/ParamDescription.h"
#include "channel/tests/GermanLocale.h"

#include <gtest/gtest.h>

using namespace Pelqa::Params;
using Pelqa::VRPC::Testing::GermanGlobalLocale;

namespace {

// Each test builds its Tree from text through this, so the inputs stay readable in the test.
Tree parse(const char* text)
{
    return Pelqa::VRPC::deserialize(text);
}

// Holds two entries for id 3, one keyed "other", one with no value, one with no id and one whose
// id is "x"; the cases table says which of them a lookup finds.
const char* kValues = R"(param
{
    id 3
    value 12.7
}
param
{
    id 4
    value 12
}
param
{
    id 5
    value true
}
param
{
    id 6
    value 1
}
param
{
    id 7
    value yes
}
param
{
    id 8
}
other
{
    id 9
    value 0.5
}
param
{
    value 77
}
param
{
    id x
    value 66
}
param
{
    id 3
    value 99
}
)";

} // namespace

TEST(ParamValues, ReadsValuesByIdWhateverTheKey)
{
    const Tree values = parse(kValues);
    struct Case {
        int32_t id;
        float value;
        int32_t intValue;
        bool boolValue;
    };
    // The three readings are checked separately: "12" reads as float and int but not as bool,
    // while "1" reads as all three.
    const Case cases[] = {
        {3, 12.7f, 0, false},   // first entry wins; "12.7" is no int32 and no bool
        {4, 12.0f, 12, false},
        {5, 0.0f, 0, true},
        {6, 1.0f, 1, true},
        {7, 0.0f, 0, false},    // "yes" converts to nothing
        {8, 0.0f, 0, false},    // no "value" key
        {9, 0.5f, 0, false},    // any key counts as an entry
        {-1, 0.0f, 0, false},   // entries without a readable id never match
        {42, 0.0f, 0, false},   // not found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_FLOAT_EQ(getValue(values, c.id), c.value);
        EXPECT_EQ(getIntValue(values, c.id), c.intValue);
        EXPECT_EQ(getBoolValue(values, c.id), c.boolValue);
    }
}

TEST(ParamValues, NumbersDoNotFollowTheGlobalLocale)
{
    // Kept alive to the end of the test, so both reads and the write below run with it in effect.
    GermanGlobalLocale german;
    const Tree values = parse("param\n{\n    id 1\n    value 0.5\n}\nparam\n{\n    id 2\n    value 1000\n}\n");
    EXPECT_FLOAT_EQ(getValue(values, 1), 0.5f);
    EXPECT_EQ(getIntValue(values, 2), 1000);

    // An empty Tree gets its first entry here; reading the text back shows 12345 is written with
    // no group separator.
    Tree changes;
    forceIntValue(changes, 7, 12345);
    EXPECT_EQ(changes.get<std::string>("param.value"), "12345");
}

TEST(ParamValues, ChangeEntriesAreWrittenOncePerId)
{
    // The expected text lists entries in the order their ids were first written, each as id, value
    // and then, for force calls, force true.
    Tree changes;
    forceBoolValue(changes, 2, true);
    forceIntValue(changes, 3, 7);
    forceIntValue(changes, 3, 8);       // replaces the value of the same entry
    putIntValue(changes, 31, 1);        // no "force"
    EXPECT_EQ(Pelqa::VRPC::serialize(changes),
              "param\n{\n    id 2\n    value true\n    force true\n}\n"
              "param\n{\n    id 3\n    value 8\n    force true\n}\n"
              "param\n{\n    id 31\n    value 1\n}\n");
}

TEST(ParamValues, UpdateUiAnswersNothing)
{
    EXPECT_EQ(onUpdateUI(kValues), "");
    EXPECT_EQ(onUpdateUI("param\n{\n    id 1\n"), "");
    EXPECT_EQ(onUpdateUI(""), "");
}
