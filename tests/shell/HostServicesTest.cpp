#include <gtest/gtest.h>

#include "shell/HostServices.h"

using namespace quor;

// The text of a failure may be made only when the call failed.
TEST(CheckTest, MakesTheTextOfAFailureOnlyWhenTheCallFailed) {
  int made = 0;
  const auto what = [&] {
    ++made;
    return std::string("Could not add parameter X");
  };
  EXPECT_NO_THROW(Check(host::S_Ok, what));
  EXPECT_EQ(made, 0);
  try {
    Check(host::E_Fail, what);
    FAIL() << "a failure status must raise";
  } catch (const EHostError& error) {
    EXPECT_STREQ(error.what(), "Could not add parameter X");
  }
  EXPECT_EQ(made, 1);
  EXPECT_THROW(Check(host::E_Fail, "Could not read a name"), EHostError);
}
