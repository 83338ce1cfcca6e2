#include "channel/ParamDescription.h"

#include "channel/CLocaleNumbers.h"
#include "channel/RpcLog.h"

#include <boost/property_tree/info_parser.hpp>

#include <algorithm>
#include <sstream>
#include <utility>

namespace Pelqa::VRPC {
namespace {

namespace pt = boost::property_tree;

// The INFO reader's own whitespace rule (ASCII isspace in the classic locale): a line whose first
// other character is '#' is a directive to it, whatever blanks stand before or after the '#'.
bool isInfoSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The INFO reader honours "#include" lines by opening the named file (a FIFO would block it, a
// device would feed it for ever). Texts come from the other process, and no text we write has a
// directive, so any line the reader would take for one refuses the whole text.
bool hasDirective(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        size_t i = pos;
        while (i < end && isInfoSpace(text[i]))
            ++i;
        if (i < end && text[i] == '#')
            return true;
        pos = end + 1;
    }
    return false;
}

// Parsed trees are destroyed recursively, so a text nested a few hundred thousand levels deep
// would overflow the stack of whichever process reads it. Our texts nest three levels; a text
// that would nest past this limit is refused before it is parsed.
constexpr int kMaxNesting = 16;

// Follows the INFO reader's own grammar line by line, only far enough to know which braces it
// takes for nesting: a brace inside a quoted string or a bare word is text, and where the reader
// would stop with an error it has built nothing deeper than what was counted so far.
class NestingScan {
public:
    // False where the reader would stop with an error.
    bool line(std::string_view text)
    {
        text = text.substr(0, text.find('\0')); // the reader sees the line as a C string
        size_t i = skipSpace(text, 0);
        if (i < text.size() && text[i] == '#')
            return false;
        for (;;) {
            i = skipSpace(text, i);
            if (i == text.size() || text[i] == ';') {
                if (m_state == Data)
                    m_state = Key;
                return true;
            }
            const char c = text[i];
            if (m_state == Continued) {
                if (c != '"' || !quoted(text, i))
                    return false;
            } else if (c == '{') {
                ++m_depth;
                m_deepest = std::max(m_deepest, m_depth);
                m_state = Key;
                ++i;
            } else if (c == '}') {
                if (m_depth == 0)
                    return false;
                --m_depth;
                m_state = Key;
                ++i;
            } else if (c == '"') {
                const bool isKey = m_state == Key;
                if (!quoted(text, i))
                    return false;
                m_state = isKey ? Data : m_state;
            } else {
                while (i < text.size() && !isInfoSpace(text[i]) && text[i] != ';')
                    ++i;
                m_state = m_state == Key ? Data : Key;
            }
        }
    }

    int deepest() const { return m_deepest; }

private:
    enum State { Key, Data, Continued };

    static size_t skipSpace(std::string_view text, size_t i)
    {
        while (i < text.size() && isInfoSpace(text[i]))
            ++i;
        return i;
    }

    // A quoted string from text[i] == '"'; sets the state after it (a value may continue on the
    // next line after a trailing backslash). False for an unterminated string.
    bool quoted(std::string_view text, size_t& i)
    {
        bool escaped = false;
        for (++i; i < text.size() && (escaped || text[i] != '"'); ++i)
            escaped = !escaped && text[i] == '\\';
        if (i == text.size())
            return false;
        i = skipSpace(text, i + 1);
        if (m_state == Key)
            return true; // a key: the caller moves on to its data
        if (i < text.size() && text[i] == '\\') {
            i = skipSpace(text, i + 1);
            if (i < text.size() && text[i] != ';')
                return false;
            m_state = Continued;
        } else {
            m_state = Key;
        }
        return true;
    }

    State m_state = Key;
    int m_depth = 0;
    int m_deepest = 0;
};

bool nestsTooDeep(std::string_view text)
{
    NestingScan scan;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        if (!scan.line(text.substr(pos, end - pos)) || scan.deepest() > kMaxNesting)
            break;
        pos = end + 1;
    }
    return scan.deepest() > kMaxNesting;
}

ParamTree& appendParam(ParamTree& tree)
{
    return tree.push_back(ParamTree::value_type("param", ParamTree()))->second;
}

} // namespace

std::string serialize(const ParamTree& tree)
{
    try {
        std::ostringstream out;
        pt::write_info(out, tree, pt::info_writer_make_settings<char>(' ', 4));
        return out.str();
    } catch (const pt::ptree_error& e) {
        rpcLog("serialize : ptree_error caught, %s ", e.what());
        return {};
    }
}

ParamTree deserialize(std::string_view text)
{
    if (hasDirective(text)) {
        rpcLog("deserialize : ptree_error caught, %s ", "#include refused");
        return {};
    }
    if (nestsTooDeep(text)) {
        rpcLog("deserialize : ptree_error caught, %s ", "nested too deep");
        return {};
    }
    try {
        std::istringstream in{std::string(text)};
        ParamTree tree;
        pt::read_info(in, tree);
        return tree;
    } catch (const pt::ptree_error& e) {
        rpcLog("deserialize : ptree_error caught, %s ", e.what());
        return {};
    }
}

ParamKind paramKindFromText(std::string_view type)
{
    static constexpr std::pair<std::string_view, ParamKind> kinds[] = {
        {"angle", ParamKind::Angle},           {"slider", ParamKind::Slider},
        {"button", ParamKind::Button},         {"startgroup", ParamKind::StartGroup},
        {"endgroup", ParamKind::EndGroup},     {"checkbox", ParamKind::Checkbox},
        {"combobox", ParamKind::Combobox},     {"color", ParamKind::Color},
    };
    for (const auto& [text, kind] : kinds) {
        if (text == type)
            return kind;
    }
    return ParamKind::None;
}

ParamKind paramKindOf(const ParamTree& entry)
{
    return paramKindFromText(entry.get<std::string>("type", ""));
}

const char* paramKindText(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Angle: return "angle";
    case ParamKind::Slider: return "slider";
    case ParamKind::Button: return "button";
    case ParamKind::StartGroup: return "startgroup";
    case ParamKind::EndGroup: return "endgroup";
    case ParamKind::Checkbox: return "checkbox";
    case ParamKind::Combobox: return "combobox";
    case ParamKind::Color: return "color";
    case ParamKind::None: break;
    }
    return "(unknown)";
}

bool hasValue(ParamKind kind)
{
    switch (kind) {
    case ParamKind::Angle:
    case ParamKind::Slider:
    case ParamKind::Checkbox:
    case ParamKind::Combobox:
    case ParamKind::Color: return true;
    default: return false;
    }
}

void addParamCommon(ParamTree& node, int32_t id, std::string_view name, int32_t flags)
{
    putNumber(node, "id", id);
    node.put("name", std::string(name));
    if (flags & ParamDisabled)
        putNumber(node, "disabled", true);
    if (flags & ParamHidden)
        putNumber(node, "hidden", true);
    if (flags & ParamSupervise)
        putNumber(node, "supervise", true);
    if (flags & ParamForce)
        putNumber(node, "force", true);
}

namespace {

// The entry's common keys, then its type: the order every reader of the text expects.
ParamTree& appendTypedParam(ParamTree& tree, int32_t id, std::string_view name, int32_t flags,
                            ParamKind kind)
{
    ParamTree& node = appendParam(tree);
    addParamCommon(node, id, name, flags);
    node.put("type", paramKindText(kind));
    return node;
}

} // namespace

void addAngleParam(ParamTree& tree, int32_t id, std::string_view name, int32_t flags, float def,
                   float value)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, ParamKind::Angle);
    putNumber(node, "def", def);
    putNumber(node, "value", value);
}

void addSliderParam(ParamTree& tree, int32_t id, std::string_view name, int32_t def,
                    int32_t value, int32_t minimum, int32_t maximum, int32_t flags)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, ParamKind::Slider);
    putNumber(node, "def", def);
    putNumber(node, "min", minimum);
    putNumber(node, "max", maximum);
    putNumber(node, "value", value);
}

void addCheckboxParam(ParamTree& tree, int32_t id, std::string_view name, bool def, bool value,
                      int32_t flags)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, ParamKind::Checkbox);
    putNumber(node, "def", def);
    putNumber(node, "value", value);
}

void addComboboxParam(ParamTree& tree, int32_t id, std::string_view name, int32_t def,
                      int32_t value, std::string_view items, int32_t flags)
{
    ParamTree& node = appendTypedParam(tree, id, name, flags, ParamKind::Combobox);
    putNumber(node, "def", def);
    putNumber(node, "value", value);
    node.put("values", std::string(items));
}

void addStartGroup(ParamTree& tree, int32_t id, std::string_view name)
{
    appendTypedParam(tree, id, name, 0, ParamKind::StartGroup);
}

void addEndGroup(ParamTree& tree, int32_t id)
{
    ParamTree& node = appendParam(tree);
    node.put("type", paramKindText(ParamKind::EndGroup));
    putNumber(node, "id", id);
}

} // namespace Pelqa::VRPC
