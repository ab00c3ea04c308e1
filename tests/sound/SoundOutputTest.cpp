// The game's sound as a player hears it: the real program with the SDL
// backend, no display (SDL_VIDEODRIVER=dummy) and SDL's disk audio driver
// writing the mixed output to a named pipe, played through the scripts here.
// The recording of tests/sound/match.script must hold the title music from
// its first sample, a click for every tap on a button, the match sound once,
// when the match is made, and never a sample at or beyond full scale; that
// of tests/sound/volumes.script must follow the volumes set on the way.
//
// Unpaced, the driver writes some sixty seconds of sound for every second
// of the game, so a recording's seconds are not the player's: a thread of
// the game held up a millisecond at start-up (a loaded machine) is most of
// a second of it. What is measured in time (when the music starts, when
// the match sound comes) is measured paced; unpaced recordings are only
// counted (one match sound, a click a tap, no clipping).

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/app/AutomationScript.h"
#include "engine/assets/ResourceStore.h"
#include "engine/audio/AudioClip.h"
#include "tests/sound/ClipLocator.h"

namespace fs = std::filesystem;
using soundcheck::ClipLocator;

namespace {

// Everything is compared at a quarter of the output's 44.1 kHz: plenty for
// telling a chime from the music, and four times less to correlate.
constexpr int kRate = 11025;
constexpr int kOutputRate = 44100;
// A clip scoring this or more is there; what else plays scores far less
// (about 0.1 for the match sounds against the music).
constexpr double kPresent = 0.6;

std::string Assets() {
  const char* dir = std::getenv("MM_TEST_ASSETS");
  return dir ? dir : "assets";
}
std::string SoundDir() { return MM_SOUND_DIR; }

// A clip of the staged assets as the game decodes it, mono at kRate.
std::vector<float> Clip(const std::string& name) {
  engine::ResourceStore store(Assets());
  std::string problem;
  engine::AudioClip* clip = store.Load<engine::AudioClip>("audio/" + name, &problem);
  if (!clip) throw std::runtime_error(problem);
  if (!clip->PrepareAll()) throw std::runtime_error(clip->decodeProblem());
  const std::string file = clip->path();
  if (clip->sampleRate() % kRate != 0)
    throw std::runtime_error(fmt::format("{}: {} Hz is not a multiple of {} Hz", file, clip->sampleRate(), kRate));
  std::vector<float> mono(size_t(clip->frames()));
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (int c = 0; c < clip->channels(); ++c) sum += float(clip->samples()[i * size_t(clip->channels()) + size_t(c)]);
    mono[i] = sum / (32768.0f * float(clip->channels()));
  }
  return ClipLocator::Decimate(mono, clip->sampleRate() / kRate);
}

struct Recording {
  int status = -1;
  std::string log;
  std::vector<float> samples;  // mono, kRate
  float peak = 0;               // the largest magnitude of any sample, before mixing down
  double seconds() const { return double(samples.size()) / kRate; }
};

// Plays the script in the real game with SDL's disk audio driver. Paced:
// the driver writes in real time (its default); otherwise as fast as the
// mixer goes (SDL_DISKAUDIODELAY=0), so the sound runs far ahead of the game
// (some ten minutes of it, 250-350 MB, for the script's few seconds). The
// driver writes into a named pipe that is read here as it comes, keeping
// only the mono quarter-rate signal: nothing of the sound lands on disk.
Recording Play(const std::string& name, const std::string& scriptName, bool paced) {
  const fs::path dir = fs::path(MM_SOUND_OUT);
  fs::create_directories(dir);
  const fs::path pipe = dir / (name + ".pipe"), log = dir / (name + ".log"), data = dir / (name + "-data");
  fs::remove_all(data);
  fs::remove(pipe);
  Recording r;
  if (mkfifo(pipe.c_str(), 0600) != 0) {
    r.log = "cannot make the pipe " + pipe.string() + ": " + std::strerror(errno);
    return r;
  }
  // Opened before the game starts and without waiting for a writer; poll
  // then waits for the game's sound. The shell opens the pipe once more
  // after the game, so the reading ends even if the game never opened it.
  const int in = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  const std::string command = fmt::format(
      "env {} SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='{}' '{}' --seed 7 --data-dir '{}' "
      "--assets '{}' --script '{}' >'{}' 2>&1; status=$?; : 3<>'{}'; exit $status",
      paced ? "-u SDL_DISKAUDIODELAY" : "SDL_DISKAUDIODELAY=0", pipe.string(), MM_GAME, data.string(), Assets(),
      SoundDir() + "/" + scriptName, log.string(), pipe.string());
  FILE* game = popen(command.c_str(), "r");

  constexpr int kFactor = kOutputRate / kRate;
  constexpr size_t kChunkFrames = size_t(kFactor) * 65536;
  std::vector<float> chunk(2 * kChunkFrames);
  size_t filled = 0;  // bytes of chunk
  auto keep = [&](size_t frames) {
    for (size_t i = 0; i < 2 * frames; ++i) r.peak = std::max(r.peak, std::fabs(chunk[i]));
    std::vector<float> piece = ClipLocator::Decimate(ClipLocator::Mono(chunk.data(), frames), kFactor);
    r.samples.insert(r.samples.end(), piece.begin(), piece.end());
  };
  const size_t chunkBytes = chunk.size() * sizeof(float);
  while (in >= 0 && game) {
    pollfd ready{in, POLLIN, 0};
    if (poll(&ready, 1, -1) < 0 && errno != EINTR) break;
    const ssize_t got = read(in, reinterpret_cast<char*>(chunk.data()) + filled, chunkBytes - filled);
    if (got == 0) break;  // the game closed its end
    if (got < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      break;
    }
    filled += size_t(got);
    if (filled == chunkBytes) {
      keep(kChunkFrames);
      filled = 0;
    }
  }
  keep(filled / (2 * sizeof(float)));
  if (in >= 0) close(in);
  const int status = game ? pclose(game) : -1;
  r.status = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream logIn(log);
  r.log.assign(std::istreambuf_iterator<char>(logIn), std::istreambuf_iterator<char>());
  fs::remove(pipe);
  fs::remove_all(data);
  return r;
}

std::string Describe(const std::vector<ClipLocator::Match>& found) {
  std::string out;
  for (auto& m : found) out += fmt::format(" {:.2f} s (score {:.2f})", double(m.offset) / kRate, m.score);
  return found.empty() ? " none" : out;
}

engine::AutomationScript Script(const std::string& name) {
  engine::AutomationScript script;
  std::string problem;
  if (!script.Load(SoundDir() + "/" + name, &problem)) throw std::runtime_error(problem);
  return script;
}

// Engine seconds from the first frame to the script's last click, at the
// least: the waits before it (each click adds two frames).
double MatchTime() {
  engine::AutomationScript script = Script("match.script");
  double waited = 0, beforeLastClick = 0;
  for (auto& c : script.commands()) {
    if (c.verb == "wait") waited += c.x;
    if (c.verb == "click") beforeLastClick = waited;
  }
  return beforeLastClick;
}

// How loud the recording plays the clip at that offset, as a share of the
// clip itself (least squares).
double GainAt(const std::vector<float>& recording, const std::vector<float>& clip, size_t offset, size_t from,
              size_t length) {
  double dot = 0, norm = 0;
  for (size_t i = from; i < from + length; ++i) {
    const double c = clip[i % clip.size()];
    dot += double(recording[offset + i]) * c;
    norm += c * c;
  }
  return dot / norm;
}

// Where the title music starts in a recording that opens with it: within
// `within` seconds of the recording's start.
size_t MusicStart(const Recording& r, const std::vector<float>& bgm, double within = 4) {
  std::vector<float> opening(bgm.begin(), bgm.begin() + 2 * kRate);
  const size_t searched = std::min(r.samples.size(), size_t((within + 2) * kRate));
  auto music = ClipLocator(opening).Find(std::vector<float>(r.samples.begin(), r.samples.begin() + long(searched)), 0.9);
  if (music.empty()) throw std::runtime_error(fmt::format("the recording does not open with the title music "
                                                          "(none in its first {} s)", within));
  return music.front().offset;
}

// The recording with the title music taken out, from `from` on, at the
// level it plays there: what is left is the effects. A click is short and
// soft, so under the music it would hardly stand out.
std::vector<float> WithoutMusic(const Recording& r, const std::vector<float>& bgm, size_t start, size_t from,
                                size_t length) {
  const double gain = GainAt(r.samples, bgm, start, from, kRate / 2);
  std::vector<float> rest(r.samples.begin() + long(start + from), r.samples.begin() + long(start + from + length));
  for (size_t i = 0; i < rest.size(); ++i) rest[i] -= float(gain * bgm[(from + i) % bgm.size()]);
  return rest;
}

TEST(SoundOutput, TheMatchSoundPlaysOnceEveryTapClicksAndNothingClips) {
  Recording r = Play("fast", "match.script", false);
  ASSERT_EQ(r.status, 0) << r.log;
  ASSERT_GT(r.seconds(), 3.0) << "the recording is too short to hold a game:\n" << r.log;

  auto success = ClipLocator(Clip("sfx_success")).Find(r.samples, kPresent);
  auto fail = ClipLocator(Clip("sfx_fail")).Find(r.samples, kPresent);
  EXPECT_EQ(success.size(), 1u) << "the successful match's sound, in " << r.seconds() << " s:" << Describe(success);
  EXPECT_TRUE(fail.empty()) << "a failed match's sound, though the match worked:" << Describe(fail);

  // Every button the script presses clicks.
  size_t taps = 0;
  const engine::AutomationScript script = Script("match.script");
  for (auto& c : script.commands()) taps += c.verb == "click" ? 1 : 0;
  // The tap that makes the match clicks under the match's chime, so the
  // chime is taken out as well as the music.
  const std::vector<float> bgm = Clip("bgm");
  const size_t musicStart = MusicStart(r, bgm, 60);
  std::vector<float> effects = WithoutMusic(r, bgm, musicStart, 0, r.samples.size() - musicStart);
  if (success.size() == 1 && success.front().offset >= musicStart) {
    const std::vector<float> chime = Clip("sfx_success");
    const size_t at = success.front().offset - musicStart;
    double dot = 0, norm = 0;
    for (size_t i = 0; i < chime.size() && at + i < effects.size(); ++i) {
      dot += double(effects[at + i]) * chime[i];
      norm += double(chime[i]) * chime[i];
    }
    for (size_t i = 0; i < chime.size() && at + i < effects.size(); ++i)
      effects[at + i] -= float(dot / norm * chime[i]);
  }
  auto clicks = ClipLocator(Clip("sfx_click")).Find(effects, kPresent);
  EXPECT_EQ(clicks.size(), taps) << "clicks for " << taps << " taps:" << Describe(clicks);

  // The mix never clips, not even where the match sound meets the music.
  EXPECT_LT(r.peak, 1.0f);
}

TEST(SoundOutput, TheMusicAndTheEffectsFollowTheVolumesSetInTheSettings) {
  Recording r = Play("volumes", "volumes.script", true);
  ASSERT_EQ(r.status, 0) << r.log;
  ASSERT_GT(r.seconds(), 5.0) << r.log;
  const std::vector<float> bgm = Clip("bgm");
  const size_t start = MusicStart(r, bgm);
  // The title plays its music at 0.6; the player's default is 80% of that.
  // After the settings (1.5 s in), 40%: half as loud, and the music goes on
  // in step.
  EXPECT_NEAR(GainAt(r.samples, bgm, start, kRate / 5, kRate / 2), 0.6 * 0.8, 0.03);
  EXPECT_NEAR(GainAt(r.samples, bgm, start, size_t(3.5 * kRate), kRate / 2), 0.6 * 0.4, 0.03);
  // One click, on the Settings button; with the effects at 0 the taps that
  // follow (Close, Start, OK) are silent.
  const ClipLocator click(Clip("sfx_click"));
  auto before = click.Find(WithoutMusic(r, bgm, start, kRate / 10, size_t(1.3 * kRate)), kPresent);
  auto after = click.Find(WithoutMusic(r, bgm, start, size_t(1.8 * kRate), r.samples.size() - start - size_t(1.8 * kRate)),
                          kPresent);
  EXPECT_EQ(before.size(), 1u) << Describe(before);
  EXPECT_TRUE(after.empty()) << Describe(after);
  EXPECT_LT(r.peak, 1.0f);
}


TEST(SoundOutput, TheMusicPlaysFromTheFirstSampleAndTheMatchSoundWhenTheMatchIsMade) {
  const double match = MatchTime();
  Recording r = Play("paced", "match.script", true);
  ASSERT_EQ(r.status, 0) << r.log;

  // The title starts the music in the first frame, and the device starts
  // with that frame: the recording opens with the music's first notes.
  const size_t music = MusicStart(r, Clip("bgm"));
  EXPECT_LT(double(music) / kRate, 0.05) << "the music starts " << double(music) / kRate << " s late";

  auto success = ClipLocator(Clip("sfx_success")).Find(r.samples, kPresent);
  ASSERT_EQ(success.size(), 1u) << "the successful match's sound, in " << r.seconds() << " s:" << Describe(success);
  // The device runs on the wall clock from the first frame, the script on
  // engine time, which follows it (a frame's time is capped only after a
  // stall), so the sound may come later than the waits add up to but never
  // before. Later is bounded by the recording itself: the game ends a
  // moment after the match, and the whole clip must fit before that.
  const double at = double(success.front().offset) / kRate;
  EXPECT_GT(at, match - 0.2) << "the match sound comes before the match (" << match << " s into the game)";
}

}  // namespace
