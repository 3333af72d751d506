// The end of a run: the three ways that it stops and the exit status each one leaves.

#include "core/fatal.h"
#include "core/messages.h"
#include "driver/report.h"
#include "driver/run.h"
#include "test_context.h"

#include <gtest/gtest.h>

#include <new>

namespace quendrix {
namespace {

using testing::TestContext;

TEST(RunSteps, StepsThatFinishLeaveStatusZero) {
    TestContext t;
    // Status 0 alone would not show that the callable was run.
    bool ran = false;
    EXPECT_EQ(run_steps(t.ctx, [&] { ran = true; }), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(t.errors(), "");
}

TEST(RunSteps, AFatalErrorStopsTheStepsWithItsOwnMessage) {
    TestContext t;
    bool after = false;
    EXPECT_EQ(run_steps(t.ctx,
                        [&] {
                            // This call must not return: control leaves the lambda here, so
                            // `after` stays false and run_steps gives 1.
                            fatal_error(t.ctx, msg::CANT_OPEN_INPUT);
                            after = true;
                        }),
              1);
    EXPECT_FALSE(after);
    EXPECT_EQ(t.errors(), "Can't open initial input file\n");
}

TEST(RunSteps, MemoryRunningOutIsReportedAsSuch) {
    TestContext t;
    t.ctx.where = {"main.s", 3};
    EXPECT_EQ(run_steps(t.ctx,
                        [&] {
                            // An ordinary error returns, so the lambda goes on to the throw. Its
                            // message carries the position set in `where`, while the out-of-memory
                            // message that follows has none. Both must be in the output, in that
                            // order.
                            report_error(t.ctx, msg::INVALID_EXPRESSION);
                            throw std::bad_alloc();
                        }),
              1);
    EXPECT_EQ(t.errors(), "main.s, line 3: Invalid expression\nOut of memory\n");
}

} // namespace
} // namespace quendrix
