// Compiles the support headers once on their own, so a fault in one of them shows here rather
// than in every test; it also gives the support library an object to carry the tests'
// precompiled header.
#include "tests/support/await.h"
#include "tests/support/client_fixture.h"
#include "tests/support/wait.h"
