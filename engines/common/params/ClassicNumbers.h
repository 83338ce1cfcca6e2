#pragma once
// Number <-> text conversions of parameter texts and preset files in the classic "C" form.
// The property tree's default translators follow the global C++ locale, which a host or a
// library may change (a German locale reads "0.5" as 0 and writes 1000 as "1.000").

#include <boost/property_tree/stream_translator.hpp>

#include <locale>
#include <string>

namespace Pelqa::Params {

template <class T>
using ClassicTranslator =
    boost::property_tree::stream_translator<char, std::char_traits<char>, std::allocator<char>, T>;

template <class T>
ClassicTranslator<T> classicTranslator()
{
    return ClassicTranslator<T>(std::locale::classic());
}

} // namespace Pelqa::Params
