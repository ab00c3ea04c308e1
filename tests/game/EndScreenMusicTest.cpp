// The end screen keeps its music: the end's jingle plays out, then the
// music goes on for as long as the screen shows.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/GameManager.h"
#include "korvane/presentation/AudioManager.h"
#include "tests/game/PlayFixture.h"

namespace {

class EndScreenMusicTest : public playtest::PlayTest {};

TEST_F(EndScreenMusicTest, TheMusicGoesOnAfterTheJingle) {
  Click("Start");
  CloseCard();
  GameManager& game = *GameManager::instance();
  game.EndGame();
  auto* audio = Korvane::Toolbox::Instance()->GetManager<Korvane::Audio::AudioManager>();
  const engine::AudioSource& music = *audio->bgmAudioSource;
  ASSERT_NE(music.clip(), nullptr);
  EXPECT_EQ(music.clip()->name(), "win");
  engine().RunFor(1);
  EXPECT_EQ(music.clip()->name(), "win") << "the jingle is heard out";
  engine().RunFor(8);
  ASSERT_NE(music.clip(), nullptr);
  EXPECT_EQ(music.clip()->name(), "bgm");
  EXPECT_TRUE(music.isPlaying());
  EXPECT_TRUE(music.loop());
  // Back on the title the music is the title's, and nothing restarts it.
  Click("Back to title");
  engine().RunFor(1);
  EXPECT_TRUE(music.isPlaying());
}

}  // namespace
