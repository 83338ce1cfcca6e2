/*
 * Both hooks ignore their context and return at once.
 */
#include "engines/common/pool/ThreadHooks.h"

namespace Pelqa {

void threadBeginHook(void*) noexcept {}

void threadEndHook(void*) noexcept {}

} // namespace Pelqa
