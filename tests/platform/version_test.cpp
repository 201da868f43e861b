#include "platform/core/version.h"

#include <gtest/gtest.h>

#include <regex>

TEST(Version, BuiltInResource) {
  mevane::TVersionInfo info;
  ASSERT_TRUE(mevane::ReadVersionInfo(info));
  EXPECT_EQ(info.ProductName, "Lumaro");
  EXPECT_TRUE(std::regex_match(info.FileVersion, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << info.FileVersion;
  EXPECT_NE(info.FileDescription, "Unknown");
}
