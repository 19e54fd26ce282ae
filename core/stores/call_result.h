#pragma once

namespace tolvane {

// What a store operation that runs one at a time tells its caller. `alreadyRunning`: another run
// of it (or of an operation sharing its busy flag) was in flight, so this one sent nothing.
enum class CallResult { done, failed, alreadyRunning };

} // namespace tolvane
