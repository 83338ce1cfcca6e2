#pragma once
// What every stand-in child program shares: it speaks the slave side of the channel, records
// each request's payload into "<n>-<type>.bin" in $PELQA_STUB_RECORD (its command line into
// "argv-<pid>.txt", one file per launch), and answers the requests whose answers never differ
// between the plug-ins. Each program adds its own render and whatever its plug-in asks beyond.
//
// $PELQA_STUB_MODE "bad-handshake": the handshake is answered with S2M_Ok.
// $PELQA_STUB_DESCRIPTION / $PELQA_STUB_CHANGES: files whose text answers M2S_ParamsSetup /
// M2S_ParamChanged (a built-in description and an empty change text otherwise).

#include "channel/Broker.h"
#include "channel/Message.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Pelqa::StubChild {

// The variable's value, or fallback when it is not set.
std::string env(const char* name, const char* fallback = "");
// The whole file, or nothing when it cannot be read.
std::string readFile(const std::string& path);
// The text of the file the variable names; empty when the variable is not set.
std::string answerFile(const char* variable);

// A file in $PELQA_STUB_RECORD (nothing without it), written whole or not at all.
void writeRecord(const std::string& name, const void* data, size_t size);
// The request's payload as the next "<n>-<type>.bin".
void record(const Pelqa::VRPC::Message& m);
// The command line as "argv-<pid>.txt".
void recordLaunch(int argc, char** argv);

// A pause of 0 to below - 1 ms, drawn anew each call from any thread, so that the replies of
// requests served side by side overtake each other.
int randomPauseMs(int below);

void reply(const Pelqa::VRPC::Message& request, int32_t type, const void* data, int32_t size);
// Answers the handshake, the parameter description and changes, the dialog and quitting; false
// for any other request.
bool answerCommon(Pelqa::VRPC::Message& m);

// Serves the channel named baseName with handler until asked to quit; the exit code.
int serve(const char* baseName, Pelqa::VRPC::MessageHandler handler);

} // namespace Pelqa::StubChild
