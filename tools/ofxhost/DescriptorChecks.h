#pragma once
// Consistency checks of what a plug-in declared in its describe actions: values a host cannot
// make sense of are reported as violations.

namespace Pelqa::OfxTestHost {

class Effect;
class ProtocolLog;

// After the describe action: contexts, pixel depths, thread safety.
void checkEffectDescriptor(Effect& descriptor, ProtocolLog& log);
// After a describe-in-context action: the context's mandatory clips, clip components and every
// parameter's default, range, options and parent group.
void checkContextDescriptor(Effect& descriptor, ProtocolLog& log);

} // namespace Pelqa::OfxTestHost
