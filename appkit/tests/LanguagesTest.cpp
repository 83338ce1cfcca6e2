// The language rules on their own: which code a request, a forced list or a locale gives.

#include "appkit/Languages.h"

#include <gtest/gtest.h>

namespace L = Pelqa::Languages;

namespace {

// Built once from the built-in string; every resolve call below except the last uses it as the
// supported list.
const QStringList builtin = L::parseCodes(QLatin1String(L::builtinSupported));

TEST(Languages, RequestedCodeResolvesAsStoredSettingsExpect)
{
    struct Case {
        const char* requested;
        const char* code;
    };
    // A number picks by position in the built-in list: "3" gives es (en, de, fr, es), "7" gives
    // jp, and "8" and "9" lie past the end and fall back to en. "sp" in any case maps to es.
    const Case cases[] = {
        {"de", "de"}, {"DE", "de"}, {"3", "es"}, {"7", "jp"}, {"0", "en"}, {"8", "en"}, {"9", "en"},
        {"sp", "es"}, {"SP", "es"}, {"Sp", "es"},
        // Not supported: English. "e" and "r" are parts of supported codes, not codes.
        {"xx", "en"}, {"e", "en"}, {"r", "en"}, {"u", "en"}, {"de fr", "en"}, {"", "en"},
        // Known to the chooser, but not in the built-in list.
        {"cn", "en"}, {"12", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::resolve(QString::fromLatin1(c.requested), builtin), QString::fromLatin1(c.code))
            << "requested \"" << c.requested << "\"";
    // A code known in general but missing from the supplied list still falls back to en.
    EXPECT_EQ(L::resolve(QStringLiteral("fr"), {QStringLiteral("de")}), QStringLiteral("en"));
}

TEST(Languages, ListsYieldOnlyWholeKnownCodes)
{
    EXPECT_EQ(builtin, QStringList({"en", "de", "fr", "es", "ru", "it", "pt", "jp"}));
    EXPECT_EQ(L::parseCodes(QStringLiteral("DE")), QStringList{"de"});
    // Commas, semicolons, bars and blanks all separate codes. A repeated code keeps only its first
    // place.
    EXPECT_EQ(L::parseCodes(QStringLiteral(" ru, de;fr|ru ")), QStringList({"ru", "de", "fr"}));
    // Parts of codes, longer words and unknown codes are all dropped, leaving an empty list.
    EXPECT_EQ(L::parseCodes(QStringLiteral("e deu xx")), QStringList{});
    EXPECT_EQ(L::parseCodes(QStringLiteral("cn")), QStringList{"cn"});
}

TEST(Languages, LocaleNamesOfTheFormXxYyGiveTheirLanguage)
{
    struct Case {
        const char* name;
        const char* code;
    };
    // Only two lowercase letters, '_' and two uppercase letters give a language; anything after
    // them, such as ".UTF-8" or "@x", is ignored. "ja" maps to jp and "zh" to cn; every other form
    // gives en.
    const Case cases[] = {
        {"de_DE", "de"}, {"fr_CA", "fr"}, {"ja_JP.UTF-8", "jp"}, {"zh_CN", "cn"}, {"pt_BR@x", "pt"},
        {"de-DE", "en"}, {"de_de", "en"}, {"DE_DE", "en"}, {"de_D", "en"}, {"de", "en"},
        {"C", "en"}, {"", "en"}, {"d1_DE", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::codeOfLocaleName(QString::fromLatin1(c.name)), QString::fromLatin1(c.code))
            << "locale \"" << c.name << "\"";
}

TEST(Languages, QtCataloguesUseIsoCodes)
{
    // The reverse of the locale mapping: jp becomes Qt's "ja" and cn becomes "zh_CN", while other
    // codes pass unchanged.
    EXPECT_EQ(L::qtCatalogueCode(QStringLiteral("jp")), QStringLiteral("ja"));
    EXPECT_EQ(L::qtCatalogueCode(QStringLiteral("cn")), QStringLiteral("zh_CN"));
    EXPECT_EQ(L::qtCatalogueCode(QStringLiteral("de")), QStringLiteral("de"));
}

} // namespace
