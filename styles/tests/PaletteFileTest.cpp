// Palette files: PelqaStyle's two files read back as given, and the reader's edge cases.

#include "styles/ExtendedColorRole.h"
#include "styles/PaletteFile.h"
#include "styles/StyleResources.h"
#include "styles/tests/TestApplication.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <stdexcept>

namespace Pelqa::Style {
namespace {

// Checks that PelqaStyle's standard and extended palette files read back as the tables below list
// them, then tries the reader on small, odd documents. rgbText turns the tables' "r;g;b" or
// "r;g;b;a" text into a QColor, opaque when only three numbers are given. The table tests load the
// resource files and compare every role, in every group for the standard palette. The edge-case
// tests build documents with document() and pass them through readStandard or readExtended, which
// run readPalette and readExtendedPalette over a QXmlStreamReader. File-level failures go through
// the two load functions, and MessageCapture collects what they report.
QColor rgbText(const char* text)
{
    const QStringList n = QString::fromLatin1(text).split(QLatin1Char(';'));
    return QColor(n[0].toInt(), n[1].toInt(), n[2].toInt(), n.size() > 3 ? n[3].toInt() : 255);
}

// One standard role with its expected colour text for the active, inactive and disabled groups, in
// the form rgbText reads.
struct StandardRow {
    QPalette::ColorRole role;
    const char* active;
    const char* inactive;
    const char* disabled;
};

// Expected contents of PelqaStyle's Standard.palette, in the order of the roles it covers; each
// entry has three numbers, so every expected colour is opaque.
const StandardRow pelqaStandard[] = {
    {QPalette::WindowText, "10;10;10", "10;10;10", "128;128;128"},
    {QPalette::Button, "185;185;185", "185;185;185", "205;207;210"},
    {QPalette::Light, "245;245;245", "245;245;245", "245;245;245"},
    {QPalette::Midlight, "125;125;125", "125;125;125", "144;144;144"},
    {QPalette::Dark, "85;85;85", "85;85;85", "85;85;85"},
    {QPalette::Mid, "199;199;199", "203;203;203", "199;199;199"},
    {QPalette::Text, "10;10;10", "10;10;10", "199;199;199"},
    {QPalette::BrightText, "255;255;255", "255;255;255", "255;255;255"},
    {QPalette::ButtonText, "10;10;10", "10;10;10", "128;128;128"},
    {QPalette::Base, "246;246;246", "246;246;246", "239;239;239"},
    {QPalette::Window, "230;230;230", "230;230;230", "230;230;230"},
    {QPalette::Shadow, "125;125;125", "125;125;125", "125;125;125"},
    {QPalette::Highlight, "174;174;174", "174;174;174", "174;174;174"},
    {QPalette::HighlightedText, "255;255;255", "255;255;255", "255;255;255"},
    {QPalette::Link, "0;140;17", "0;140;17", "0;0;238"},
    {QPalette::LinkVisited, "0;140;17", "0;140;17", "82;24;139"},
    {QPalette::AlternateBase, "224;224;224", "224;224;224", "224;224;224"},
    {QPalette::ToolTipBase, "255;255;220", "255;255;220", "255;255;220"},
    {QPalette::ToolTipText, "0;0;0", "0;0;0", "0;0;0"},
};

// One extended role with its expected colour text, always four numbers so the alpha is explicit.
struct ExtendedRow {
    ExtendedColorRole role;
    const char* color;
};

// Expected contents of PelqaStyle's Extended.palette, with the role names spelled exactly as the
// enum spells them.
const ExtendedRow pelqaExtended[] = {
    {ToolButtonHighlight, "81;81;91;255"},
    {MenuItemHighlight, "81;81;91;255"},
    {Splitter1, "255;255;255;128"},
    {ChartPen, "0;0;0;255"},
    {ChartGrid, "187;187;187;255"},
    {Layers1, "255;0;0;255"},
    {Layers2, "255;255;255;255"},
    {Layers3, "0;0;0;255"},
    {ColorComponent1, "85;85;85;255"},
    {RangeGradientSlider1, "135;131;126;255"},
    {RangeGradientSlider2, "255;255;255;255"},
    {ColorWidget2Pen, "200;0;0;255"},
    {ColorPalette1, "0;0;0;100"},
    {ColorPalette2, "255;255;255;155"},
    {ColorPaletteDelimiter, "255;255;255;255"},
    {ColorPaletteInnerFrame, "217;217;217;255"},
    {ColorPaletteGradient0, "119;119;119;255"},
    {ColorPaletteGradient1, "185;185;185;255"},
    {ColorPaletteGradient2, "0;0;3;0"},
    {ColorBasketDark, "153;153;153;255"},
    {ColorBasketLight, "255;255;255;255"},
    {ColorBasketSelected, "255;255;255;255"},
    {ColorBasketNormal, "0;0;0;0"},
    {ColorButton1, "192;220;192;255"},
    {ColorButton2, "217;217;217;255"},
    {ColorButton3, "119;119;119;255"},
    {ColorButton4, "185;185;185;255"},
    {ColorButton5, "255;255;255;255"},
    {ComponentDark, "162;162;162;255"},
    {ComponentLight, "255;255;255;255"},
    {ViewportTilteScheme, "255;255;255;160"},
    {ZipViewUiBase, "255;255;255;255"},
    {ZipViewUiHighlight, "176;176;176;255"},
    {ZipViewUiText, "112;112;112;255"},
    {OverlayEdge, "0;160;255;255"},
    {OverlayTransparent, "0;160;255;100"},
    {SwatchesLine, "85;85;85;255"},
    {HintText, "255;255;255;255"},
    {HintBackground, "136;136;136;255"},
    {SepartingLines, "112;112;112;255"},
    {TabLineHighlight, "85;85;85;255"},
    {TabLineShadow, "161;161;161;255"},
    {TabShadow, "199;199;199;255"},
    {TabBorder, "255;255;255;255"},
    {WindowTitle, "75;75;75;255"},
    {WindowBorder, "125;125;125;255"},
    {RulersBackground, "255;255;255;255"},
    {RulersMarks, "0;0;0;255"},
    {RulersMouseMark, "136;136;136;255"},
    {NavigatorTicks, "136;136;136;255"},
    {RollupHeaderColor, "200;200;200;255"},
    {IndicatorArrowBase, "85;85;85;255"},
    {IndicatorArrowShadow, "85;85;85;255"},
    {IndicatorArrowHidhlight, "255;255;255;255"},
    {IndicatorArrowDisabled, "200;200;200;255"},
    {SliderFrame, "100;100;100;255"},
    {SliderArrow, "100;100;100;255"},
    {TopBarBackground, "106;106;106;255"},
    {ProgressBarBackground, "200;200;200;255"},
    {ProgressBarItem, "106;106;106;255"},
    {ShowCaseCheckedItem, "198;198;198;255"},
    {WindowBase, "224;224;224;255"},
    {WindowAlternateBase, "217;217;217;255"},
    {DualSliderMiddleArea, "81;81;91;255"},
    {ViewportSplitterLine, "125;125;125;255"},
    {ViewportSplitterLineDisabled, "128;128;128;255"},
    {ActiveTabHeaderColor, "230;230;230;255"},
    {TabSelectedTextColor, "10;10;10;255"},
    {RollupHeaderTextColor, "10;10;10;255"},
    {RollupTableInnerBorderColor, "199;199;199;255"},
    {DockingUnderTabTitleLineColor, "125;125;125;255"},
    {DockingWindowBorderColor, "125;125;125;255"},
    {DockingFilterFooterSeparatorColor, "230;230;230;255"},
    {ScrollAreaDelimeter, "125;125;125;255"},
    {NavigatorImageFrameColor, "190;60;60;255"},
    {RGBSliderHandleColor, "0;0;0;255"},
    {NewDockPresetClickedColor, "224;224;224;255"},
    {NewDockPresetHoveredColor, "224;224;224;255"},
    {NewDockPresetCheskedColor, "224;224;224;255"},
    {HistoryDefaultColor, "215;215;215;255"},
    {FileInfoDefaultColor, "246;246;246;255"},
    {FileInfoAlternativeColor, "224;224;224;255"},
    {NotificationsNewsItemBackgroundColor, "245;245;245;255"},
};

TEST(PaletteFile, PelqaStyleStandardPaletteReadsBackExactly)
{
    TestApplication::ensure();
    // Runs before the load because the palette file is opened from a resource path.
    initStyleResources();
    const QPalette palette = loadStandardPaletteFile(QStringLiteral(":/Styles/PelqaStyle/Standard.palette"));
    for (const StandardRow& row : pelqaStandard) {
        // The role is streamed as its enum number, so a failure shows which row differs.
        EXPECT_EQ(palette.color(QPalette::Active, row.role), rgbText(row.active)) << row.role;
        EXPECT_EQ(palette.color(QPalette::Inactive, row.role), rgbText(row.inactive)) << row.role;
        EXPECT_EQ(palette.color(QPalette::Disabled, row.role), rgbText(row.disabled)) << row.role;
    }
}

TEST(PaletteFile, PelqaStyleExtendedPaletteReadsBackExactly)
{
    TestApplication::ensure();
    initStyleResources();
    const ExtendedPalette palette = loadExtendedPaletteFile(QStringLiteral(":/Styles/PelqaStyle/Extended.palette"));
    // Matching the size to the table length means the file holds no role the table lacks, so
    // together with the per-row checks the table covers the file exactly.
    EXPECT_EQ(palette.size(), int(std::size(pelqaExtended)));
    for (const ExtendedRow& row : pelqaExtended)
        EXPECT_EQ(extendedColor(palette, row.role, Qt::transparent), rgbText(row.color))
            << extendedColorRoleNames[row.role];
    // Roles the file leaves out fall back, however their names are spelled.
    EXPECT_EQ(extendedColor(palette, ButtonNormalColor, Qt::cyan), QColor(Qt::cyan));
}

// Wraps colour elements in an XML declaration, a doctype and a palette root of version 1.0; an
// empty doctype leaves that line blank, which the doctype test uses to check a missing
// declaration.
QString document(const QString& colors, const QString& doctype = QStringLiteral("<!DOCTYPE palette>"))
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n") + doctype +
           QStringLiteral("\n<palette version=\"1.0\">\n") + colors + QStringLiteral("\n</palette>\n");
}

// Reading starts from base, so any role the text does not set keeps base's colour.
QPalette readStandard(const QString& text, const QPalette& base = QPalette())
{
    QXmlStreamReader reader(text);
    return readPalette(reader, base);
}

// Reading starts from an empty palette, so size() counts only the entries the text set.
ExtendedPalette readExtended(const QString& text)
{
    QXmlStreamReader reader(text);
    return readExtendedPalette(reader, ExtendedPalette());
}

TEST(PaletteFile, StandardColorsAreParsedLeniently)
{
    TestApplication::ensure();
    QPalette base;
    base.setColor(QPalette::Window, Qt::red);
    base.setColor(QPalette::Base, Qt::green);
    base.setColor(QPalette::Text, Qt::blue);
    // The entries try, in order: spaces around a role name, a trailing semicolon, a field that is
    // not a number, an element nested inside a group, a two-number list, a lowercase role name,
    // and a name that is no role.
    const QPalette read = readStandard(
        document(QStringLiteral(
            "<color name=\" Window \" active=\"105;105;105;\" inactive=\"1;2;3\" disabled=\"4;x;6;7\"/>"
            "<group><color name=\"Button\" active=\"9;8\"/></group>"
            "<color name=\"base\" active=\"1;1;1\" inactive=\"1;1;1\" disabled=\"1;1;1\"/>"
            "<color name=\"NoRole\" active=\"1;1;1\"/>")),
        base);
    // The spaces around " Window " do not stop the match, and the trailing semicolon still leaves
    // the colour opaque.
    EXPECT_EQ(read.color(QPalette::Active, QPalette::Window), QColor(105, 105, 105));
    EXPECT_EQ(read.color(QPalette::Inactive, QPalette::Window), QColor(1, 2, 3));
    // In "4;x;6;7" the x reads as 0 and the fourth number does not become alpha, so the result is
    // opaque (4, 0, 6).
    EXPECT_EQ(read.color(QPalette::Disabled, QPalette::Window), QColor(4, 0, 6)) << "a non-number is 0";
    EXPECT_EQ(read.color(QPalette::Active, QPalette::Button), QColor(9, 8, 0)) << "found at any depth";
    // The Button element gives only an active list; the inactive group becomes black rather than
    // keeping base's colour.
    EXPECT_EQ(read.color(QPalette::Inactive, QPalette::Button), QColor(0, 0, 0)) << "missing list is black";
    // The element named "base" matches no role, so Base keeps the green set in base.
    EXPECT_EQ(read.color(QPalette::Active, QPalette::Base), QColor(Qt::green)) << "names are case-sensitive";
    // The file format stops at ToolTipText; newer roles keep what the base had.
    EXPECT_EQ(read.color(QPalette::Active, QPalette::PlaceholderText),
              base.color(QPalette::Active, QPalette::PlaceholderText));
}

TEST(PaletteFile, ExtendedColorsNeedThreeOrFourNumbersAndTheLastEntryWins)
{
    // Entries try, in order: three numbers, five numbers, the same role given twice, the name
    // None, a name that is no extended role, and a name with a leading space.
    const ExtendedPalette read = readExtended(document(QStringLiteral(
        "<color name=\"ChartPen\" active=\"1;2;3\"/>"
        "<color name=\"ChartGrid\" active=\"1;2;3;4;5\"/>"
        "<color name=\"Layers1\" active=\"1;2;3;4\"/>"
        "<color name=\"Layers1\" active=\"9;9;9;9\"/>"
        "<color name=\"None\" active=\"1;2;3\"/>"
        "<color name=\"TabTextColor\" active=\"1;2;3\"/>"
        "<color name=\" IndicatorArrowHidhlight\" active=\"7;7;7;7\"/>")));
    // Three numbers give an alpha of 255.
    EXPECT_EQ(read.value(ChartPen), qRgba(1, 2, 3, 255));
    // Five numbers are rejected, so the role is not stored at all.
    EXPECT_FALSE(read.contains(ChartGrid));
    // With a role given twice, the later entry replaces the earlier one.
    EXPECT_EQ(read.value(Layers1), qRgba(9, 9, 9, 9));
    // A leading space in the name does not stop the match.
    EXPECT_EQ(read.value(IndicatorArrowHidhlight), qRgba(7, 7, 7, 7));
    // The three stored entries are ChartPen, Layers1 and IndicatorArrowHidhlight.
    EXPECT_EQ(read.size(), 3) << "None and unknown names are skipped";
}

TEST(PaletteFile, DocumentTypeMustBePaletteButMayBeMissing)
{
    const QString colors = QStringLiteral("<color name=\"ChartPen\" active=\"1;2;3\"/>");
    // A doctype other than palette makes the reader throw std::runtime_error; FAIL() catches the
    // case where no exception comes.
    try {
        readExtended(document(colors, QStringLiteral("<!DOCTYPE palettes>")));
        FAIL() << "a palettes document was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Type of document is not a palette");
    }
    // With no doctype at all the document is read normally.
    EXPECT_EQ(readExtended(document(colors, QString())).value(ChartPen), qRgba(1, 2, 3, 255));
}

TEST(PaletteFile, TruncatedDocumentGivesTheBaseNotAHalfReadOne)
{
    TestApplication::ensure();
    QPalette base;
    base.setColor(QPalette::Window, Qt::red);
    const QString full = document(QStringLiteral(
        "<color name=\"Window\" active=\"1;1;1\" inactive=\"1;1;1\" disabled=\"1;1;1\"/>"
        "<color name=\"Text\" active=\"2;2;2\" inactive=\"2;2;2\" disabled=\"2;2;2\"/>"));
    // The cut falls 12 characters into the Text element, just after "<color name=", so the Window
    // element is complete; still the whole result is base, with Window red, not (1, 1, 1).
    const QPalette read = readStandard(full.left(full.indexOf(QLatin1String("<color name=\"Text\"")) + 12), base);
    EXPECT_EQ(read.color(QPalette::Active, QPalette::Window), QColor(Qt::red));
    // A palette root that is never closed, with no declaration, gives an empty palette instead of
    // a ChartPen entry.
    EXPECT_TRUE(readExtended(QStringLiteral("<palette><color name=\"ChartPen\" active=\"1;2;3\"/>")).isEmpty());
}

TEST(PaletteFile, UnreadableFilesAreReportedAndDefaulted)
{
    TestApplication::ensure();
    QTemporaryDir dir;
    // The file is well-formed XML but declares the colours doctype, so only the type check rejects
    // it.
    const QString wrongType = dir.filePath(QStringLiteral("Wrong.palette"));
    QFile file(wrongType);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document(QStringLiteral("<color name=\"Window\" active=\"1;1;1\"/>"),
                        QStringLiteral("<!DOCTYPE colours>")).toUtf8());
    file.close();
    const QString missing = dir.filePath(QStringLiteral("Missing.palette"));

    // Collects the messages reported while it lives, here by the two loads below.
    const MessageCapture messages;
    // A file that fails to parse yields a default QPalette, not the one colour it gives.
    EXPECT_EQ(loadStandardPaletteFile(wrongType), QPalette());
    // A missing file yields an empty extended palette.
    EXPECT_TRUE(loadExtendedPaletteFile(missing).isEmpty());
    // Exactly one message per failed load, in the order of the calls, each quoting the file's
    // path.
    ASSERT_EQ(messages.lines().size(), 2);
    EXPECT_EQ(messages.lines()[0], QStringLiteral("Can not parse standard palette file: \"%1\"").arg(wrongType));
    EXPECT_EQ(messages.lines()[1], QStringLiteral("Can not find standard palette file: \"%1\"").arg(missing));
}

} // namespace
} // namespace Pelqa::Style
