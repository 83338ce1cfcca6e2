#pragma once
// The child program's entry and what runs on its main (GUI) thread.

namespace Pelqa::Child {

// argv[1] the channel's base name, argv[2] the channel trace log, argv[3] the application log
// (either log path may be empty). With fewer arguments only the About box is shown.
// Returns 0 after a normal run, 1 in About-only mode, 2 when the channel cannot be opened (or
// start-up fails otherwise) and kExitProtocolError (4) when the master sent a message outside the
// protocol. A display platform that cannot start ends the process with kExitNoPlatform (3), and
// a font configuration that cannot be read (appkit/FontConfiguration.h) with
// kExitFontConfiguration, before the application starts.
int VMain(int argc, char** argv);

// Exit status of a child whose font configuration cannot be read (the plug-in reports it): the
// application's style asks for a font as it starts, and fontconfig would read such a file for good.
constexpr int kExitFontConfiguration = 5;

// Creates the application object with its style unless one exists. Main thread only.
void createApplication();
void destroyApplication();

// Shows the About box modally. With watchMaster the box closes itself once the channel is shut
// down or the master process is gone, so that it never keeps an orphaned child alive.
void showAboutBox(bool watchMaster);

// The main thread's side of the dialog hand-off: shows the box when the master asked for it and
// answers every request raised meanwhile once it is closed.
void serveDialogRequest();

} // namespace Pelqa::Child
