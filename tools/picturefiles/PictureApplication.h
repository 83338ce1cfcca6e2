#pragma once
// The application object of a tool that reads and writes pictures. Qt's SVG reader draws a
// document's text through the font database, which only a GUI application has; the tools draw
// no window, so theirs runs on Qt's offscreen platform and needs no display. The platform is
// named on the application's own command line, not in the environment, so that the programs a
// tool starts (a plug-in's child program) still choose their own.

#include <QGuiApplication>

namespace Pelqa::PictureFiles {

class PictureApplication {
public:
    // programName is the tool's argv[0]; the tool's own arguments are left to the tool, which
    // reads them from its argv: none of them is taken for Qt's (-platform, -display, ...).
    explicit PictureApplication(const char* programName);
    PictureApplication(const PictureApplication&) = delete;
    PictureApplication& operator=(const PictureApplication&) = delete;

private:
    // Qt keeps the count and the strings for the application's lifetime; they come before it.
    char* argv_[4];
    int argc_ = 3;
    QGuiApplication app_;
};

} // namespace Pelqa::PictureFiles
