// Must fail: a test program that crashes. Registered with WILL_FAIL, it proves
// that a crash under Wine is reported as a failure and not as a pass.
#include <gtest/gtest.h>

namespace {

TEST(CrashGuard, CrashFailsTheProgram) {
    volatile int* nowhere = nullptr;
    *nowhere = 1; // NOLINT(clang-analyzer-core.NullDereference): the point of the test
}

} // namespace
