#pragma once
// The interface languages the child programs know, and the rules that turn a stored,
// forced or system language into the code whose catalogues are loaded.
//
// Codes are the program's own two-letter codes, which differ from ISO 639-1 in two places:
// "jp" (Japanese) and "cn" (simplified Chinese).

#include <QString>
#include <QStringList>

#include <span>

namespace Pelqa::Languages {

struct Language {
    const char* code;
    const char* nativeName; // UTF-8, as the language chooser shows it
};

// Every language the chooser can offer, in the chooser's order.
std::span<const Language> table();

// The languages offered when nothing restricts them.
inline constexpr const char* builtinSupported = "en de fr es ru it pt jp";

// The codes of `table()` found in a list such as "de fr" or "de, fr;ru", lower-cased, in
// the list's order, each once. Anything else in the list is dropped, so a code is only ever
// matched whole ("e" is not "de").
QStringList parseCodes(const QString& list);

// The code to load for a requested one: lower-cased; a single digit by the numeric table
// (1 de, 2 fr, 3 es, 4 ru, 5 it, 6 pt, 7 jp, others en); "sp" as "es"; a code that `supported`
// does not hold as "en".
QString resolve(const QString& requested, const QStringList& supported);

// The language of a locale name of the form xx_YY (two lower-case letters, '_', two upper-case
// letters, anything after), as the program's code (ja_JP gives "jp", zh_CN "cn"); "en" for
// every other form.
QString codeOfLocaleName(const QString& name);

// The language of the user's locale (LC_ALL, LC_MESSAGES or LANG), by codeOfLocaleName.
QString systemLanguage();

// The code in the file name of Qt's own catalogue ("qt_<code>.qm"), which follows ISO 639.
QString qtCatalogueCode(const QString& code);

} // namespace Pelqa::Languages
