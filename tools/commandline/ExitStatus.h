#pragma once
// The exit statuses of ofx-render, ae-render and child-render: one table for the three, printed
// by their --help and written out in tools/README.md.

namespace Pelqa::ToolCommandLine {

enum ExitStatus : int {
    // The pictures were drawn and written, or --list or --help printed what they print.
    kDone = 0,
    // What was given cannot be used, found before anything is drawn (the command line, a
    // parameter or value, the bundle or child program, a picture that cannot be read, an output
    // name or folder that cannot be written), or the drawing could not be written afterwards.
    kRefused = 1,
    // The plug-in or child program failed: its set-up, a change or a render failed, or no
    // drawing came back.
    kFailed = 2,
    // --strict: the plug-in broke its protocol (ofx-render, ae-render).
    kViolations = 3,
    // --timeout: the frames took longer (ofx-render).
    kTimedOut = 4,
};

} // namespace Pelqa::ToolCommandLine
