#include "appkit/Languages.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>

namespace Pelqa::Languages {

namespace {

constexpr std::array<Language, 9> kTable{{
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Fran\u00e7ais"},
    {"es", "Espa\u00f1ol"},
    {"it", "Italiano"},
    {"pt", "Portugu\u00eas"},
    {"jp", "\u65e5\u672c\u8a9e"},
    {"cn", "\u7b80\u4f53\u4e2d\u6587"},
    {"ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439"},
}};

// Index = digit; the stored "LangNo" of older versions was a number.
constexpr std::array<const char*, 10> kNumeric{{"en", "de", "fr", "es", "ru", "it", "pt", "jp", "en", "en"}};

bool known(const QString& code)
{
    for (const Language& language : kTable)
        if (code == QLatin1String(language.code))
            return true;
    return false;
}

} // namespace

std::span<const Language> table()
{
    return kTable;
}

QStringList parseCodes(const QString& list)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;|/]+"));
    QStringList codes;
    for (const QString& piece : list.toLower().split(separators, Qt::SkipEmptyParts))
        if (known(piece) && !codes.contains(piece))
            codes.append(piece);
    return codes;
}

QString resolve(const QString& requested, const QStringList& supported)
{
    QString code = requested.trimmed().toLower();
    if (code.size() == 1 && code.at(0) >= QLatin1Char('0') && code.at(0) <= QLatin1Char('9'))
        code = QLatin1String(kNumeric[size_t(code.at(0).unicode() - '0')]);
    if (code == QLatin1String("sp"))
        code = QStringLiteral("es");
    if (!supported.contains(code))
        code = QStringLiteral("en");
    return code;
}

QString codeOfLocaleName(const QString& name)
{
    if (name.size() <= 4)
        return QStringLiteral("en");
    auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    if (!(lower(name[0]) && lower(name[1]) && name[2] == QLatin1Char('_') && upper(name[3]) && upper(name[4])))
        return QStringLiteral("en");
    // Locales use ISO 639 codes; two of the program's codes differ from them, and without this
    // a Japanese or Chinese desktop would always start in English.
    const QString iso = name.left(2);
    if (iso == QLatin1String("ja"))
        return QStringLiteral("jp");
    if (iso == QLatin1String("zh"))
        return QStringLiteral("cn");
    return iso;
}

QString systemLanguage()
{
    // QLocale::system().name() is built from the user's locale variables as "xx_YY"; "C"
    // and "POSIX" come out as "C", which is English here.
    return codeOfLocaleName(QLocale::system().name());
}

QString qtCatalogueCode(const QString& code)
{
    if (code == QLatin1String("jp"))
        return QStringLiteral("ja");
    if (code == QLatin1String("cn"))
        return QStringLiteral("zh_CN");
    return code;
}

} // namespace Pelqa::Languages
