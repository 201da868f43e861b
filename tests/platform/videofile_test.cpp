/*
 * Checks IsVideoFileName against a table of names, where only the last extension counts, whatever
 * its letter case.
 */
#include "platform/core/videofile.h"

#include <gtest/gtest.h>

TEST(VideoFile, ExtensionTable) {
  const struct {
    const char* name;
    bool video;
  } cases[] = {
      {"/m/clip.avi", true},       {"/m/CLIP.AVI", true},      {"clip.DivX", true},
      {"/m/a.b/clip.mkv", true},   {"/m/clip.avi.txt", false}, {"/m/clip", false},
      {"/m/clip.avi/", false},     {"/m.avi/clip", false},     {"/m/clip.mp4", false},
      {"/m/clip.mpeg", true},      {"/m/clip.", false},        {"", false},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(mevane::IsVideoFileName(c.name), c.video) << c.name;
}
