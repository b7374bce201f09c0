/*
 * Checks the two return types for calls that can fail: a Status is true on success and false with
 * a reason, even an empty one, and a Result holds a value or a failed Status.
 */
#include "messages/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace yule {
namespace {

TEST(Status, ASuccessHasNoReasonAndAFailureKeepsItsOwn) {
  const Status done;
  EXPECT_TRUE(done);
  EXPECT_EQ(done.reason(), "");
  // A failure without words is still a failure.
  for (const char* why : {"cannot write end.png: No space left on device", ""}) {
    const Status failed = Status::failure(why);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.reason(), why);
  }
}

TEST(Status, AResultHoldsItsValueOrWhyThereIsNone) {
  Result<std::unique_ptr<int>> made(std::make_unique<int>(7));
  ASSERT_TRUE(made);
  // The first star gives the unique_ptr held, the second its int.
  EXPECT_EQ(**made, 7);
  const Result<std::unique_ptr<int>> refused(Status::failure("no module"));
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.reason(), "no module");
  EXPECT_FALSE(refused.status());
}

}  // namespace
}  // namespace yule
