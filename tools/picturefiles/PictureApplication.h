#pragma once
// The application object of a tool that reads and writes pictures, started only when a picture
// needs it. Qt's SVG reader draws a document's text through the font database, which only a GUI
// application has; the tools draw no window, so theirs runs on Qt's offscreen platform and needs
// no display. Every other picture is read without one (Qt finds its image plug-ins without an
// application object), so that --help, a refused command line and the drawing of any other
// picture need neither a platform plug-in nor the system's fonts, whose configuration a GUI
// application reads as it closes. The platform is named on the application's own command line,
// not in the environment, so that the programs a tool starts (a plug-in's child program) still
// choose their own.

#include <QGuiApplication>

#include <memory>
#include <string>
#include <thread>

namespace Pelqa::PictureFiles {

class PictureApplication {
public:
    // Made by a tool's main once its command line is accepted, on its main thread; starts
    // nothing yet. programName is the tool's argv[0]; toolName begins the line that refuses a
    // picture when the application cannot start. The tool's own arguments are left to the tool:
    // none of them is taken for Qt's (-platform, -display, ...).
    PictureApplication(const char* programName, std::string toolName);
    ~PictureApplication();
    PictureApplication(const PictureApplication&) = delete;
    PictureApplication& operator=(const PictureApplication&) = delete;

private:
    friend void needFonts(const std::string& path);
    void start(const std::string& path);

    // Qt keeps the count and the strings for the application's lifetime.
    char* argv_[4];
    int argc_ = 3;
    std::string toolName_;
    std::thread::id mainThread_;
    std::unique_ptr<QGuiApplication> app_;
};

// Called before a picture that is drawn with fonts (an SVG document) is decoded: starts the
// tool's application the first time. Throws std::runtime_error "cannot read the picture <path>:
// <reason>" when the font configuration cannot be read (FONTCONFIG_FILE naming no regular file
// or a huge one), or when it is called first off the tool's main thread. A platform that cannot
// start ends the tool at once with one line and status 1: Qt ends a program whose platform fails
// and it cannot be undone. Does nothing where no tool made a PictureApplication or where a GUI
// application stands already.
void needFonts(const std::string& path);

} // namespace Pelqa::PictureFiles
