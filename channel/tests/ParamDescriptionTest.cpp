/*
 * Tests the text form of parameter descriptions: each builder must write one exact text that reads
 * back into an equal tree, whatever global locale is set. Other cases feed hand-made texts to the
 * reader: nesting with braces inside quoted text, include directives aimed at a local file,
 * unclosed braces and very deep nesting. Each unreadable text must give an empty tree and add a
 * log line with a fixed prefix, so tests that check the log set its path first. The last test
 * checks the one table that maps each entry "type" text to its kind number and to whether the kind
 * carries a value.
 */
#include "channel/CLocaleNumbers.h"
#include "channel/ParamDescription.h"
#include "channel/RpcLog.h"
#include "channel/tests/GermanLocale.h"
#include "channel/tests/PeerProcess.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Pelqa::VRPC;
using Pelqa::VRPC::Testing::GermanGlobalLocale;
using Pelqa::VRPC::Testing::TempDir;

namespace {

// One table row: what names the row in SCOPED_TRACE output, build fills an empty tree with the
// calls under test, and text is the exact serialized form expected.
struct BuilderCase {
    const char* what;
    std::function<void(ParamTree&)> build;
    const char* text;
};

// Exact texts: the plug-ins of both hosts parse them, and presets and tests compare them.
const BuilderCase kBuilderCases[] = {
    {"slider with supervise flag",
     [](ParamTree& t) { addSliderParam(t, 5, "Width", 10, 12, 0, 100, ParamSupervise); },
     "param\n{\n    id 5\n    name Width\n    supervise true\n    type slider\n"
     "    def 10\n    min 0\n    max 100\n    value 12\n}\n"},
    {"slider with thousands: no grouping",
     [](ParamTree& t) { addSliderParam(t, 6, "Size", 1000, 12345, -2000, 100000, 0); },
     "param\n{\n    id 6\n    name Size\n    type slider\n"
     "    def 1000\n    min -2000\n    max 100000\n    value 12345\n}\n"},
    {"endgroup holds only type then id", [](ParamTree& t) { addEndGroup(t, 9); },
     "param\n{\n    type endgroup\n    id 9\n}\n"},
    {"checkbox without flags",
     [](ParamTree& t) { addCheckboxParam(t, 3, "On", true, false, 0); },
     "param\n{\n    id 3\n    name On\n    type checkbox\n    def true\n    value false\n}\n"},
    {"checkbox with all four flags in order",
     [](ParamTree& t) { addCheckboxParam(t, 3, "On", false, true, 15); },
     "param\n{\n    id 3\n    name On\n    disabled true\n    hidden true\n    supervise true\n"
     "    force true\n    type checkbox\n    def false\n    value true\n}\n"},
    {"angle: whole number and nine significant digits",
     [](ParamTree& t) { addAngleParam(t, 1, "Angle", 0, 45.0f, 0.1f); },
     "param\n{\n    id 1\n    name Angle\n    type angle\n    def 45\n    value 0.100000001\n}\n"},
    {"combobox with blank, quote and UTF-8",
     [](ParamTree& t) {
         // The name has a blank and quotes, so the expected text quotes it and escapes the inner
         // quotes; "Width" in the first row has neither and stays bare.
         addComboboxParam(t, 7, "Pr\xC3\xA9set \"A\"", 0, 2, "Custom|Fine lines|Caf\xC3\xA9",
                          ParamHidden);
     },
     "param\n{\n    id 7\n    name \"Pr\xC3\xA9set \\\"A\\\"\"\n    hidden true\n"
     "    type combobox\n    def 0\n    value 2\n    values \"Custom|Fine lines|Caf\xC3\xA9\"\n}\n"},
    {"groups: start without flags, entries in call order",
     [](ParamTree& t) {
         // A blank in the name forces quoting here, and the empty name at the next line is written
         // as a pair of quotes rather than left out.
         addStartGroup(t, 20, "Edge lines");
         addSliderParam(t, 21, "", -5, -1, -10, 0, 0);
         addEndGroup(t, 22);
     },
     "param\n{\n    id 20\n    name \"Edge lines\"\n    type startgroup\n}\n"
     "param\n{\n    id 21\n    name \"\"\n    type slider\n    def -5\n    min -10\n    max 0\n"
     "    value -1\n}\n"
     "param\n{\n    type endgroup\n    id 22\n}\n"},
};

// Both directions are checked for every row: the text must match byte for byte, and reading it
// back must give a tree equal to the built one. For example, the angle row only reads back equal
// because 0.1f is written with nine significant digits, as 0.100000001.
TEST(ParamDescription, BuildersWriteExactTextsThatReadBackUnchanged)
{
    for (const auto& c : kBuilderCases) {
        SCOPED_TRACE(c.what);
        ParamTree tree;
        c.build(tree);
        const std::string text = serialize(tree);
        EXPECT_EQ(text, c.text);
        // Tree equality also compares child order, so the reader has to keep the order the builder
        // wrote.
        EXPECT_EQ(deserialize(text), tree);
    }
}

// A host may set a global locale with a decimal comma and grouped thousands: the texts (and
// what is read back from them) must stay the same, or the two processes disagree on values.
TEST(ParamDescription, TextsDoNotFollowTheGlobalLocale)
{
    // The guard changes the process-wide locale only until the end of this test, then puts the
    // previous one back.
    GermanGlobalLocale german;
    for (const auto& c : kBuilderCases) {
        SCOPED_TRACE(c.what);
        ParamTree tree;
        c.build(tree);
        EXPECT_EQ(serialize(tree), c.text);
    }
    ParamTree tree;
    // Under the German numpunct, default stream output would give "1.000" for the id and "1.234,5"
    // for the value; the reads below only match if both texts use plain digits and a decimal
    // point.
    addAngleParam(tree, 1000, "Angle", 0, 0.5f, 1234.5f);
    const ParamTree back = deserialize(serialize(tree));
    const ParamTree& node = back.front().second;
    EXPECT_EQ(readNumber<int32_t>(node, "id", 0), 1000);
    EXPECT_EQ(readNumber<float>(node, "def", 0.0f), 0.5f);
    EXPECT_EQ(findNumber<float>(node, "value"), 1234.5f);
    // The name child holds "Angle", which is not a number, so findNumber reports no value instead
    // of a default.
    EXPECT_EQ(findNumber<float>(node, "name"), std::nullopt);
}

// get<float> must give back the exact floats written, and get<std::string> the names without the
// quotes that the blank forced into the text.
TEST(ParamDescription, ReadValuesKeepTheirTypes)
{
    ParamTree tree;
    addAngleParam(tree, 1, "Angle", 0, 0.1f, -12.5f);
    addComboboxParam(tree, 2, "Style name", 1, 1, "a|b c", 0);
    const ParamTree back = deserialize(serialize(tree));
    auto it = back.begin();
    EXPECT_EQ(it->second.get<float>("def"), 0.1f);
    EXPECT_EQ(it->second.get<float>("value"), -12.5f);
    ++it;
    EXPECT_EQ(it->second.get<std::string>("name"), "Style name");
    EXPECT_EQ(it->second.get<std::string>("values"), "a|b c");
}

// "a {" on every line: each line opens a level the reader keeps open.
std::string deeplyNested(int levels)
{
    // Only opening braces, never closed: with 200000 levels this goes far past any depth the
    // reader accepts.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "a {\n";
    return text;
}

// Closing braces hidden in quoted keys must not hide the opening ones that follow them.
std::string nestedWithBraceWords(int levels)
{
    // Each line holds a quoted key and a bare value that both contain closing braces, then one
    // real opening brace; only that last brace may count, so depth still grows by one per line.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "\"}}\" x}} {\n";
    return text;
}

// Each level line carries a quoted "{{{" value and a semicolon followed by braces; only the lone
// brace on the following line may open the level. If any other brace counted, the path below would
// not match.
TEST(ParamDescription, NestingUpToTheLimitIsReadAndBracesInTextDoNotCount)
{
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += "a \"{{{\" ; {{{{\n{\n";
    text += "leaf x{{}\n";
    for (int i = 0; i < 16; ++i)
        text += "}\n";
    const ParamTree tree = deserialize(text);
    ASSERT_FALSE(tree.empty());
    std::string path = "a";
    for (int i = 1; i < 16; ++i)
        path += ".a";
    // The leaf's bare value keeps its braces as plain text.
    EXPECT_EQ(tree.get<std::string>(path + ".leaf"), "x{{}");
}

TEST(ParamDescription, UnreadableTextsGiveAnEmptyTreeAndOneLogLine)
{
    TempDir dir;
    const std::string log = dir.file("trace.log");
    setThunkLogPath(log);
    // A real file sits at the included path, so a case only passes if the include itself is
    // refused, not because its target is missing.
    const std::string secret = dir.file("secret.info");
    {
        std::FILE* f = std::fopen(secret.c_str(), "w");
        std::fputs("stolen 1\n", f);
        std::fclose(f);
    }
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"brace never closed", "param\n{\n    id 1\n    name x\n"},
        {"closing brace without opening", "param 1\n}\n"},
        {"include from the peer", "#include \"" + secret + "\"\nparam 1\n"},
        {"indented include", "param\n{\n    #include \"" + secret + "\"\n}\n"},
        {"blank after the hash", "# include \"" + secret + "\"\n"},
        {"tab after the hash", "#\tinclude \"" + secret + "\"\n"},
        {"vertical tab before the hash", "\v#include \"" + secret + "\"\n"},
        {"form feed before the hash", "param 1\n\f #include \"" + secret + "\"\n"},
        {"any other directive", "#define x\n"},
        {"deep nesting", deeplyNested(200000)},
        {"deep nesting behind an error", deeplyNested(200000) + "\"unterminated\n"},
        {"deep nesting in bare values", nestedWithBraceWords(200000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The log length is taken before each case, so only the text that this case appends is
        // checked.
        const size_t before = Testing::readFile(log).size();
        EXPECT_TRUE(deserialize(c.text).empty());
        const std::string added = Testing::readFile(log).substr(before);
        // rfind with start 0 only matches at the first position, so the appended text must begin
        // with this prefix.
        EXPECT_EQ(added.rfind("[S]: deserialize : ptree_error caught, ", 0), 0u) << added;
    }
}

} // namespace

// The one list of entry kinds every reader uses: each "type" text, its fixed number and whether
// the child reads a value for it; anything else, a different case included, is no kind.
TEST(ParamDescription, TypeTextsNameTheirKinds)
{
    namespace VRPC = Pelqa::VRPC;
    using VRPC::ParamKind;
    struct Case {
        const char* text;
        int32_t number;
        bool value;
    };
    // Kind numbers run from 1 to 8 in this order; button, startgroup and endgroup carry no value.
    const Case cases[] = {
        {"angle", 1, true},       {"slider", 2, true},    {"button", 3, false},
        {"startgroup", 4, false}, {"endgroup", 5, false}, {"checkbox", 6, true},
        {"combobox", 7, true},    {"color", 8, true},
    };
    for (const Case& c : cases) {
        const ParamKind kind = VRPC::paramKindFromText(c.text);
        EXPECT_EQ(int32_t(kind), c.number) << c.text;
        EXPECT_STREQ(VRPC::paramKindText(kind), c.text);
        EXPECT_EQ(VRPC::hasValue(kind), c.value) << c.text;
    }
    // Matching is exact: a different case, a trailing blank, a near spelling or an empty text all
    // give None.
    for (const char* text : {"", "Slider", "slider ", "colour", "group"})
        EXPECT_EQ(VRPC::paramKindFromText(text), ParamKind::None) << text;
    EXPECT_STREQ(VRPC::paramKindText(ParamKind::None), "(unknown)");
    EXPECT_FALSE(VRPC::hasValue(ParamKind::None));
    // paramKindOf reads the entry's "type" child; an entry without one is None.
    EXPECT_EQ(VRPC::paramKindOf(VRPC::deserialize("param { id 3 type checkbox }").front().second),
              ParamKind::Checkbox);
    EXPECT_EQ(VRPC::paramKindOf(VRPC::deserialize("param { id 3 }").front().second), ParamKind::None);
}
