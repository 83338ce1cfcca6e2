#pragma once
// Reading parameter values texts (sent by the plug-ins) and writing change texts (sent back),
// for every edition.
//
// A values text is an INFO tree whose root holds one child per parameter with at least "id"
// and "value"; a change text has the same form with "id", "value" and, for entries the plug-in
// must apply unconditionally, "force" true. Numbers are read and written in the classic "C"
// form whatever the process locale is, so "0.5" never reads as 0 under a German locale.
// All functions are safe to call from any thread on trees that thread owns.

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <string>

namespace Pelqa::Params {

using Tree = boost::property_tree::ptree;

// The entry of a values text whose "id" equals id (children are visited in order whatever their
// key; a child without a readable "id" never matches), or nullptr.
const Tree* findParam(const Tree& values, int32_t id);

// The entry's "value" as float, bool or int32: 0 or false when the key is missing or its text
// does not convert ("12.7" is no int32). A missing id is logged ("getValue() -- not found id
// %d\n" and its two sister lines) and reads as 0 or false.
float getValue(const Tree& values, int32_t id);
bool getBoolValue(const Tree& values, int32_t id);
int32_t getIntValue(const Tree& values, int32_t id);

// The change entry of that id: the first root child whose "id" equals id, else a new "param"
// child holding only "id". So every id is written at most once per change text.
Tree& findOrAddParam(Tree& changes, int32_t id);
// Set the entry's "value" and mark it "force" true.
void forceBoolValue(Tree& changes, int32_t id, bool value);
void forceIntValue(Tree& changes, int32_t id, int32_t value);
// Set the entry's "value" without "force": the plug-in applies it only when it differs.
void putIntValue(Tree& changes, int32_t id, int32_t value);

// The answer to M2S_UpdateUI in every edition: nothing is ever hidden or disabled by the child,
// so the answer is the empty change text whatever the values are.
std::string onUpdateUI(const std::string& values);

} // namespace Pelqa::Params
