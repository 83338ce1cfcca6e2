// The stored language reaches the host: the OpenFX plug-in, driven by the test host, lists the
// child's parameters in the language of "LangNo" in a private settings location.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

struct Listing {
    int code = -1;
    std::string text;
};

// `ofx-render --list` with the user settings of organisation "PELQA", application "Grafel Video"
// under `configHome` holding "LangNo" = `language`.
Listing listParameters(const QTemporaryDir& configHome, const char* language)
{
    QDir(configHome.path()).mkpath(QStringLiteral("PELQA"));
    QFile settings(configHome.filePath(QStringLiteral("PELQA/Grafel Video.conf")));
    EXPECT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    settings.write(QByteArray("[General]\nLangNo=") + language + "\n");
    settings.close();

    std::string command = "XDG_CONFIG_HOME='" + configHome.path().toStdString() + "' ";
#ifdef PELQA_TSAN
    command += "TSAN_OPTIONS=\"$TSAN_OPTIONS:suppressions=" TSAN_SUPPRESSIONS "\" ";
#endif
    // The tool names the module after the bundle, so it wants the bundle's own path.
    const std::string bundle = std::filesystem::weakly_canonical(OFX_MODULE_DIR "/../..").string();
    command += std::string(OFX_RENDER) + " --bundle '" + bundle + "' --list --timeout 120 2>&1";
    Listing listing;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return listing;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        listing.text.append(buffer, n);
    const int status = ::pclose(pipe);
    listing.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return listing;
}

TEST(TranslatedListing, LabelsGroupsAndChooserFollowTheStoredLanguage)
{
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());

    const Listing german = listParameters(configHome, "de");
    ASSERT_EQ(german.code, 0) << german.text;
    for (const char* line : {"P_1  Group  \"Weichzeichnen\"", "P_2  Boolean  \"Bild vorab weichzeichnen\"",
                             "P_11  Double  \"Max. Strichlänge\"", "P_31  Choice  \"Vorgabe\""})
        EXPECT_NE(german.text.find(line), std::string::npos) << line << "\n" << german.text;
    // The chooser's own items are translated, the presets' names are not.
    EXPECT_NE(german.text.find("{1: Benutzerdefiniert | 2: Standard | 3: PELQA "), std::string::npos) << german.text;
    EXPECT_EQ(german.text.find("\"Blur\""), std::string::npos) << german.text;

    const Listing english = listParameters(configHome, "en");
    ASSERT_EQ(english.code, 0) << english.text;
    EXPECT_NE(english.text.find("P_1  Group  \"Blur\""), std::string::npos) << english.text;
    EXPECT_NE(english.text.find("{1: Custom | 2: Default | 3: PELQA "), std::string::npos) << english.text;
}

} // namespace
