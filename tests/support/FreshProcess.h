#pragma once

// Checks of what a process has loaded (which shared libraries, say) hold only in a process where
// nothing else ran first. gtest's "threadsafe" death-test style starts this test binary afresh
// with only the current test selected, so the statement runs in a new process whatever ran
// before it in this one, and whatever order the tests are shuffled into.

#include <gtest/gtest.h>

#include <cstdlib>

#define SW_EXPECT_IN_FRESH_PROCESS(statement)                             \
  do {                                                                    \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                       \
    EXPECT_EXIT(                                                          \
        {                                                                 \
          statement;                                                      \
          std::exit(::testing::Test::HasFailure() ? 1 : 0);               \
        },                                                                \
        ::testing::ExitedWithCode(0), "")                                 \
        << "the check failed in its fresh process (its output is above)"; \
  } while (0)
