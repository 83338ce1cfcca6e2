#pragma once
// How ofx-render, ae-render and child-render meet a limit on what they write. A limit on the size
// of the files the process writes (`ulimit -f`) that its standard error or a picture runs into
// makes the write fail with EFBIG, and the run ends with its own status and reason instead of
// being ended by SIGXFSZ without one.

namespace Pelqa::ToolCommandLine {

enum class BrokenPipe {
    // A write to a pipe whose reader has gone ends the tool by SIGPIPE, as command-line tools
    // conventionally end.
    Ends,
    // It fails with EPIPE: for a tool that writes progress lines in every run, so that the frames
    // are still drawn and written when the pipeline its standard error led into has ended.
    Fails,
};

// For a tool's main, before anything is written.
void meetWriteLimitsWithErrors(BrokenPipe brokenPipe);

} // namespace Pelqa::ToolCommandLine
