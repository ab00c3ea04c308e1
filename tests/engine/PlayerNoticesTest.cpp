// Notices for the player are handed over once each, in the order posted.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PlayerNotices.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::PlayerNotice;
using engine::PlayerNotices;

class PlayerNoticesTest : public testsupport::EngineTest {};

TEST_F(PlayerNoticesTest, EachNoticeIsHandedOverOnceInTheOrderPosted) {
  const PlayerNotice notRead{PlayerNotice::Kind::FileNotRead, "statistics.dat"};
  const PlayerNotice notSaved{PlayerNotice::Kind::FileNotSaved, "savedgame.dat"};
  const PlayerNotice otherFile{PlayerNotice::Kind::FileNotSaved, "settings.dat"};
  PlayerNotices::Post(notRead);
  PlayerNotices::Post(notSaved);
  PlayerNotices::Post(notRead);
  EXPECT_EQ(PlayerNotices::Take(), (std::vector<PlayerNotice>{notRead, notSaved}));
  EXPECT_TRUE(PlayerNotices::Take().empty());
  // A save that fails again later in the run is not told again.
  PlayerNotices::Post(notSaved);
  PlayerNotices::Post(otherFile);
  EXPECT_EQ(PlayerNotices::Take(), (std::vector<PlayerNotice>{otherFile}));
}

}  // namespace
