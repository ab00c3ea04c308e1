// The mix as the player hears it at the default volumes: every clip the
// music generator renders, measured against its loudness target. The
// music sits at about -20 LUFS once the music volume (80% at first) is
// applied; the match sounds sit 3 to 6 dB above it at their loudest moment,
// so they are heard over the music without jumping out of it; the click
// stays under the music.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvane/presentation/SettingsData.h"
#include "tools/music/Loudness.h"
#include "tools/music/Renderer.h"
#include "tools/music/SongParser.h"

namespace {

namespace fs = std::filesystem;

fs::path MusicDir() {
  if (const char* root = std::getenv("MM_SOURCE_DIR")) return fs::path(root) / "tools" / "music";
  return MM_MUSIC_SOURCE_DIR;
}

double VolumeDb(int percent) { return 20.0 * std::log10(percent / 100.0); }

struct Clip {
  const char* name;
  bool music;  // played as music (the music volume), or as an effect
  double low, high;  // the target as heard: LUFS for music, dB above the music for effects
};

TEST(SoundMix, EveryClipMeetsItsLoudnessTargetAsHeardAtTheDefaultVolumes) {
  const Korvane::SettingsData defaults;
  const music::Renderer renderer;
  const double rate = renderer.SampleRate();
  // The music: integrated loudness, steady over its loop; the jingles of
  // the end screen play as music too.
  const Clip clips[] = {
      {"bgm", true, -21, -19},        {"bgmLow", true, -21, -19},     {"bgmMid", true, -21, -19},
      {"bgmHigh", true, -21, -19},    {"win", true, -21, -19},        {"lose", true, -21, -19},
      {"sfx_success", false, 3, 6},   {"sfx_fail", false, 3, 6},      {"sfx_click", false, -14, 0},
  };
  double musicHeard = 0;
  int musicClips = 0;
  for (const Clip& c : clips) {
    if (!c.music) continue;
    const std::vector<float> samples = renderer.Render(music::SongParser::ParseFile(MusicDir() / (std::string(c.name) + ".song")));
    const double heard = music::Loudness::Integrated(samples, rate) + VolumeDb(defaults.musicVolume);
    std::printf("%-12s %6.1f LUFS as heard (music at %d%%)\n", c.name, heard, defaults.musicVolume);
    EXPECT_GE(heard, c.low) << c.name;
    EXPECT_LE(heard, c.high) << c.name;
    musicHeard += heard;
    ++musicClips;
  }
  musicHeard /= musicClips;
  for (const Clip& c : clips) {
    if (c.music) continue;
    const std::vector<float> samples = renderer.Render(music::SongParser::ParseFile(MusicDir() / (std::string(c.name) + ".song")));
    // A short sound is heard at its loudest moment: the momentary loudness.
    const double heard = music::Loudness::MaxWindowed(samples, rate, 0.4) + VolumeDb(defaults.effectsVolume);
    std::printf("%-12s %6.1f LUFS momentary as heard, %+5.1f dB over the music\n", c.name, heard, heard - musicHeard);
    EXPECT_GE(heard - musicHeard, c.low) << c.name;
    EXPECT_LE(heard - musicHeard, c.high) << c.name;
  }
}

}  // namespace
