// The game's sound as a player hears it: the real program with the SDL
// backend, no display (SDL_VIDEODRIVER=dummy) and SDL's disk audio driver
// writing the mixed output to a named pipe, played through
// tests/sound/match.script.
// The recording must hold the title music from its first sample and the
// match sound once, when the match is made.

#include <cerrno>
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
  double seconds() const { return double(samples.size()) / kRate; }
};

// Plays the script in the real game with SDL's disk audio driver. Paced:
// the driver writes in real time (its default); otherwise as fast as the
// mixer goes (SDL_DISKAUDIODELAY=0), so the sound runs far ahead of the game
// (some ten minutes of it, 250-350 MB, for the script's few seconds). The
// driver writes into a named pipe that is read here as it comes, keeping
// only the mono quarter-rate signal: nothing of the sound lands on disk.
Recording Play(const std::string& name, bool paced) {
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
      SoundDir() + "/match.script", log.string(), pipe.string());
  FILE* game = popen(command.c_str(), "r");

  constexpr int kFactor = kOutputRate / kRate;
  constexpr size_t kChunkFrames = size_t(kFactor) * 65536;
  std::vector<float> chunk(2 * kChunkFrames);
  size_t filled = 0;  // bytes of chunk
  auto keep = [&](size_t frames) {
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

// Engine seconds from the first frame to the script's last click, at the
// least: the waits before it (each click adds two frames).
double MatchTime() {
  engine::AutomationScript script;
  std::string problem;
  if (!script.Load(SoundDir() + "/match.script", &problem)) throw std::runtime_error(problem);
  double waited = 0, beforeLastClick = 0;
  for (auto& c : script.commands()) {
    if (c.verb == "wait") waited += c.x;
    if (c.verb == "click") beforeLastClick = waited;
  }
  return beforeLastClick;
}

TEST(SoundOutput, TheMusicPlaysFromTheFirstSampleAndTheMatchSoundOnce) {
  Recording r = Play("fast", false);
  ASSERT_EQ(r.status, 0) << r.log;
  ASSERT_GT(r.seconds(), 3.0) << "the recording is too short to hold a game:\n" << r.log;

  // The title starts the music in the first frame, and the device starts
  // with that frame: the recording opens with the music's first notes.
  std::vector<float> opening = Clip("bgm");
  opening.resize(2 * kRate);
  const std::vector<float> start(r.samples.begin(), r.samples.begin() + 4 * kRate);
  auto music = ClipLocator(opening).Find(start, 0.9);
  ASSERT_FALSE(music.empty()) << "the recording does not open with the title music";
  EXPECT_LT(double(music.front().offset) / kRate, 0.05) << "the music starts late:" << Describe(music);

  auto success = ClipLocator(Clip("sfx_success")).Find(r.samples, kPresent);
  auto fail = ClipLocator(Clip("sfx_fail")).Find(r.samples, kPresent);
  EXPECT_EQ(success.size(), 1u) << "the successful match's sound, in " << r.seconds() << " s:" << Describe(success);
  EXPECT_TRUE(fail.empty()) << "a failed match's sound, though the match worked:" << Describe(fail);
}

TEST(SoundOutput, TheMatchSoundComesWhenTheMatchIsMade) {
  const double match = MatchTime();
  Recording r = Play("paced", true);
  ASSERT_EQ(r.status, 0) << r.log;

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
