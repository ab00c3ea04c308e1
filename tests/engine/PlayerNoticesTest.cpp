// Notices for the player reach the listeners once each, in the order
// posted, at the start of the next frame; those posted before anyone
// listens wait for a listener.

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PlayerNotices.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::PlayerNotice;
using engine::PlayerNotices;
using Notices = std::vector<PlayerNotice>;

class PlayerNoticesTest : public testsupport::EngineTest {
 protected:
  void Listen() {
    PlayerNotices::Delivered().Subscribe([this](const Notices& notices) { heard.push_back(notices); });
  }
  std::vector<Notices> heard;  // one entry per delivery
};

TEST_F(PlayerNoticesTest, EachNoticeIsDeliveredOnceInTheOrderPostedAtTheNextFrame) {
  const PlayerNotice notRead{PlayerNotice::Kind::FileNotRead, "statistics.dat"};
  const PlayerNotice notSaved{PlayerNotice::Kind::FileNotSaved, "savedgame.dat"};
  const PlayerNotice otherFile{PlayerNotice::Kind::FileNotSaved, "settings.dat"};
  const PlayerNotice leftAlone{PlayerNotice::Kind::FileLeftAlone, "settings.dat", PlayerNotice::Why::NewerVersion};
  // Posted while nobody listens (the scene is still being made): they wait.
  PlayerNotices::Post(notRead);
  PlayerNotices::Post(notSaved);
  PlayerNotices::Post(notRead);
  engine().Step();
  Listen();
  EXPECT_TRUE(heard.empty()) << "delivered when a frame starts, not when a listener comes";
  engine().Step();
  EXPECT_EQ(heard, (std::vector<Notices>{{notRead, notSaved}}));
  engine().Step();
  EXPECT_EQ(heard.size(), 1u) << "nothing new, nothing delivered";
  // A save that fails again later in the run is not told again; the same
  // file with another problem is.
  PlayerNotices::Post(notSaved);
  PlayerNotices::Post(otherFile);
  PlayerNotices::Post(leftAlone);
  EXPECT_EQ(heard.size(), 1u);
  engine().Step();
  EXPECT_EQ(heard, (std::vector<Notices>{{notRead, notSaved}, {otherFile, leftAlone}}));
}

}  // namespace
