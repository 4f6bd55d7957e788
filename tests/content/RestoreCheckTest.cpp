// A restart gives back what was bought: the shipped campus (or the content folder named by
// MAGICSCHOOL_CHECK_CONTENT, so a designer can check theirs) played purchase by purchase, each
// state compared with a fresh start on its save (game/Level/RestoreCheck.h).

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Log.h"
#include "game/Level/RestoreCheck.h"

TEST(RestoreCheck, EveryStateReachedInTheContentComesBackAfterARestart) {
  game::RestoreCheckOptions options;
  if (const char* folder = std::getenv("MAGICSCHOOL_CHECK_CONTENT"); folder && *folder) options.contentRoot = folder;
  engine::LogCapture quiet;  // the worlds' own log lines are not the check's
  const game::RestoreCheckResult result = game::CheckRestore(options);
  ASSERT_TRUE(result.error.empty()) << result.Describe();
  EXPECT_FALSE(result.raises.empty()) << "nothing was bought or raised: the check compared nothing";
  EXPECT_TRUE(result.mismatches.empty()) << result.Describe();
}
