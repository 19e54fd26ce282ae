#pragma once

// The program's window fixture lives with the tests' support, shared with the walks of other
// folders.

#include "tests/support/program_window_fixture.h"
