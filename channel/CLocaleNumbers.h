#pragma once
// Number <-> text conversions of parameter texts and preset files in the classic "C" form.
// The property tree's default translators follow the global C++ locale, which a host or a
// library may change (a German locale reads "0.5" as 0 and writes 1000 as "1.000"); both
// processes must agree on the text whatever their locales, so every number of a tree goes
// through these.

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/stream_translator.hpp>

#include <locale>
#include <optional>
#include <string>

namespace Pelqa::VRPC {

template <class T>
using CLocaleTranslator =
    boost::property_tree::stream_translator<char, std::char_traits<char>, std::allocator<char>, T>;

template <class T>
CLocaleTranslator<T> cLocaleTranslator()
{
    return CLocaleTranslator<T>(std::locale::classic());
}

// The number (or flag) under key, or fallback when it is missing or not a number.
template <class T>
T readNumber(const boost::property_tree::ptree& node, const char* key, T fallback)
{
    return node.get<T>(key, fallback, cLocaleTranslator<T>());
}

// The number under key, or nothing when it is missing or not a number.
template <class T>
std::optional<T> findNumber(const boost::property_tree::ptree& node, const char* key)
{
    const auto v = node.get_optional<T>(key, cLocaleTranslator<T>());
    return v ? std::optional<T>(*v) : std::nullopt;
}

template <class T>
void putNumber(boost::property_tree::ptree& node, const char* key, T value)
{
    node.put(key, value, cLocaleTranslator<T>());
}

} // namespace Pelqa::VRPC
