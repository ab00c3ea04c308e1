// The music generator: song parsing and its messages, the loops' lengths
// and seams, loudness and limiting, and the Ogg Vorbis files the engine loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/music/Loudness.h"
#include "tools/music/Renderer.h"
#include "tools/music/SongParser.h"
#include "engine/audio/AudioClip.h"
#include "tools/music/VorbisWriter.h"

namespace fs = std::filesystem;
using music::Renderer;
using music::Song;
using music::SongError;
using music::SongParser;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Scratch paths of their own, so test runs of several build trees at once
// never share files.
fs::path ScratchPath(const std::string& name) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return fs::temp_directory_path() / (name + "_" + std::to_string(stamp));
}

fs::path MusicSourceDir() {
  if (const char* root = std::getenv("MM_SOURCE_DIR")) return fs::path(root) / "tools" / "music";
  return MM_MUSIC_SOURCE_DIR;
}

std::string ParseError(const std::string& text, const std::string& file = "bad.song") {
  try {
    SongParser::ParseText(text, file);
  } catch (const SongError& e) {
    return e.what();
  }
  return "(parsed without error)";
}

const char* const kHeader =
    "tempo 96\n"                                  // line 1
    "bars 2\n"                                    // line 2
    "instrument lead pulse cutoff=1200\n";        // line 3

std::vector<float> Sine(double hz, double amplitude, double seconds, double sampleRate) {
  std::vector<float> out(static_cast<size_t>(seconds * sampleRate));
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(i) / sampleRate));
  return out;
}

float Peak(const std::vector<float>& x) {
  float p = 0.0f;
  for (float v : x) p = std::max(p, std::fabs(v));
  return p;
}

}  // namespace

// ---------------------------------------------------------------- parsing

struct ErrorCase {
  const char* what;
  std::string body;       // follows kHeader, so its first line is line 4
  const char* location;   // "bad.song:N:"
  const char* mentions;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

class MusicSongParserErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MusicSongParserErrors, NameFileAndLine) {
  const ErrorCase& c = GetParam();
  const std::string message = ParseError(kHeader + c.body);
  EXPECT_EQ(message.rfind(c.location, 0), 0u) << message;
  EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    BadSongs, MusicSongParserErrors,
    ::testing::Values(
        ErrorCase{"unknown pitch", "track a lead\n  C4:w |\n  D4:h H4:h |\n", "bad.song:6:", "'H4' is not a note"},
        ErrorCase{"unknown duration", "track a lead\n  C4:w C4:z\n", "bad.song:5:", "unknown duration 'z'"},
        ErrorCase{"octave out of range", "track a lead\n  C9:w C4:w\n", "bad.song:5:", "'C9' is not a note"},
        ErrorCase{"bar line inside a bar", "track a lead\n  C4:h. | C4:q C4:w\n", "bad.song:5:",
                  "after 0 bars and 3 beats"},
        ErrorCase{"track shorter than the song", "\ntrack a lead\n  C4:w D4:h\n", "bad.song:5:",
                  "track 'a' lasts 1 bar and 2 beats, but the song has 2 bars"},
        ErrorCase{"undefined instrument", "track a piano\n  C4:w C4:w\n", "bad.song:4:", "'piano'"},
        ErrorCase{"group never closed", "track a lead\n  C4:w\n  ( C4:q\n  D4:q\n", "bad.song:6:",
                  "never closed"},
        ErrorCase{"group without count", "track a lead\n  ( C4:w ) C4:w\n", "bad.song:5:", "')x2'"},
        ErrorCase{"unknown instrument key", "instrument pad saw cutof=300\n", "bad.song:4:",
                  "unknown key 'cutof'"},
        ErrorCase{"value out of range", "instrument pad saw sustain=2\n", "bad.song:4:", "sustain=2"},
        ErrorCase{"tie between different notes", "track a lead\n  C4:h~ D4:h C4:w\n", "bad.song:5:",
                  "tie from C4"},
        ErrorCase{"notes before any track", "  C4:w\n", "bad.song:4:", "inside a track"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(MusicSongParser, LoopMustDeclareItsBars) {
  const std::string message = ParseError("tempo 96\nloop\ninstrument l sine\ntrack a l\n  C4:w\n");
  EXPECT_EQ(message.rfind("bad.song:2:", 0), 0u) << message;
  EXPECT_NE(message.find("bars"), std::string::npos) << message;
}

TEST(MusicSongParser, ErrorInAnIncludedFileNamesThatFile) {
  const fs::path dir = ScratchPath("mm_synth_include");
  fs::create_directories(dir);
  {
    std::ofstream(dir / "band.inc") << "# voices\ninstrument lead pulse\ninstrument bass triangle widht=3\n";
    std::ofstream(dir / "song.song") << "tempo 96\ninclude band.inc\ninclude missing.inc\n";
  }
  std::string message;
  try {
    SongParser::ParseFile(dir / "song.song");
  } catch (const SongError& e) {
    message = e.what();
  }
  EXPECT_EQ(message.rfind((dir / "band.inc").string() + ":3:", 0), 0u) << message;
  EXPECT_NE(message.find("widht"), std::string::npos) << message;

  std::ofstream(dir / "band.inc", std::ios::trunc) << "instrument lead pulse\n";
  message.clear();
  try {
    SongParser::ParseFile(dir / "song.song");
  } catch (const SongError& e) {
    message = e.what();
  }
  EXPECT_EQ(message.rfind((dir / "song.song").string() + ":3:", 0), 0u) << message;
  EXPECT_NE(message.find("missing.inc"), std::string::npos) << message;
  fs::remove_all(dir);
}

TEST(MusicSongParser, ExpandsGroupsChordsTiesAndDefaultDurations) {
  const Song song = SongParser::ParseText(
      "tempo 96\n"
      "time 3/4\n"
      "instrument k fm pitch=G1\n"
      "track a k vel=0.5\n"
      "  ( C4:e D4 )x2 E4:e3 F#4 Gb4 |   # sharps are not comments\n"
      "  [C3 E3 G3]:q.@0.9 Bb3:e~ Bb3:q |\n"
      "  x:s+e. r:h\n",
      "ok.song");
  ASSERT_EQ(song.tracks.size(), 1u);
  const music::Track& t = song.tracks[0];
  struct Want {
    std::int64_t start, length;
    std::vector<int> pitches;
    double velocity;
  };
  const std::vector<Want> want = {
      {0, 480, {60}, 0.5},      {480, 480, {62}, 0.5},  {960, 480, {60}, 0.5},
      {1440, 480, {62}, 0.5},   {1920, 320, {64}, 0.5}, {2240, 320, {66}, 0.5},
      {2560, 320, {66}, 0.5},   {2880, 1440, {48, 52, 55}, 0.9},
      {4320, 1440, {58}, 0.5},  {5760, 960, {31}, 0.5}};
  ASSERT_EQ(t.notes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(t.notes[i].start, want[i].start) << "note " << i;
    EXPECT_EQ(t.notes[i].length, want[i].length) << "note " << i;
    EXPECT_EQ(t.notes[i].pitches, want[i].pitches) << "note " << i;
    EXPECT_DOUBLE_EQ(t.notes[i].velocity, want[i].velocity) << "note " << i;
  }
  EXPECT_EQ(t.length, 5760 + 960 + 1920);
}

// ------------------------------------------------------- the game's pieces

// The game swaps between the band pieces at the same playback position, so
// they must match sample for sample; win and lose are short stings.
TEST(MusicPieces, PiecesHaveTheirLengths) {
  const Renderer renderer;
  struct Piece {
    const char* name;
    bool loop;
    double minSeconds, maxSeconds;
  };
  const Piece pieces[] = {{"bgm", true, 40, 40},     {"bgmLow", true, 40, 40}, {"bgmMid", true, 40, 40},
                          {"bgmHigh", true, 40, 40}, {"win", false, 3, 4},     {"lose", false, 3, 4},
                          {"sfx_success", false, 0.2, 2}, {"sfx_fail", false, 0.2, 2}};
  for (const Piece& p : pieces) {
    SCOPED_TRACE(p.name);
    const Song song = SongParser::ParseFile(MusicSourceDir() / (std::string(p.name) + ".song"));
    EXPECT_EQ(song.loop, p.loop);
    EXPECT_DOUBLE_EQ(song.tempo, 96.0);
    EXPECT_EQ(song.beatsPerBar, 4);
    EXPECT_EQ(song.beatUnit, 4);
    const double seconds = static_cast<double>(renderer.LengthInSamples(song)) / renderer.SampleRate();
    EXPECT_GE(seconds, p.minSeconds);
    EXPECT_LE(seconds, p.maxSeconds);
    if (p.loop) {
      EXPECT_EQ(song.bars, 16);
      EXPECT_EQ(renderer.LengthInSamples(song), 40 * Renderer::kSampleRate);
    }
  }
}

// ------------------------------------------------------------- rendering

namespace {

// A one-bar figure whose last note, echo and reverb ring past the bar.
std::string Figure(const char* form) {
  return std::string("tempo 120\nswing 0.5\nloudness -20\n") + form +
         "reverb time=1.5\ndelay beats=0.75 feedback=0.4\n"
         "instrument bell fm ratio=2 index=1 attack=0.002 decay=1.5 sustain=0 release=0.8\n"
         "track a bell reverb=0.5 delay=0.4\n";
}

double Correlation(const float* a, const float* b, size_t n) {
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += static_cast<double>(a[i]) * b[i];
    aa += static_cast<double>(a[i]) * a[i];
    bb += static_cast<double>(b[i]) * b[i];
  }
  return ab / std::sqrt(aa * bb);
}

}  // namespace

// A loop must sound exactly like one pass of the figure played over and
// over: the tails of its end are heard at its start, and the seam is
// invisible.
TEST(MusicRenderer, LoopSoundsLikeTheFigureRepeated) {
  const Renderer renderer;
  const Song loop = SongParser::ParseText(Figure("bars 1\nloop\n") + "  r:h C5:e E5:e G5:q |\n", "loop.song");
  const Song repeated =
      SongParser::ParseText(Figure("tail 0\n") + "  ( r:h C5:e E5:e G5:q | )x4\n", "repeated.song");
  const std::vector<float> ring = renderer.Render(loop);
  const std::vector<float> line = renderer.Render(repeated);
  const size_t bar = 2 * Renderer::kSampleRate;
  ASSERT_EQ(ring.size(), bar);
  ASSERT_EQ(line.size(), 4 * bar);

  // The first half bar holds nothing but what rang on from the bar before.
  EXPECT_GT(Peak(std::vector<float>(ring.begin(), ring.begin() + bar / 4)), 0.02f);
  // Bar 3 of the repeated figure has been through the same history.
  EXPECT_GT(Correlation(ring.data(), line.data() + 2 * bar, bar), 0.9999);
  // Across the seam: the loop's end followed by its start against bars 3 and 4.
  std::vector<float> seam(ring.end() - 256, ring.end());
  seam.insert(seam.end(), ring.begin(), ring.begin() + 256);
  EXPECT_GT(Correlation(seam.data(), line.data() + 3 * bar - 256, 512), 0.9999);
}

// The target is met by scaling while the peaks have room; a target beyond
// that is approached by limiting, and no sample ever passes the ceiling.
TEST(MusicRenderer, HitsTheLoudnessTargetAndStaysBelowTheCeiling) {
  const Renderer renderer;
  auto render = [&](int target) {
    const Song song = SongParser::ParseText(
        "tempo 96\nbars 1\nloop\nloudness " + std::to_string(target) +
            "\ninstrument lead pulse attack=0.001 sustain=1 cutoff=6000\n"
            "instrument kick sine drop=24 droptime=0.02 decay=0.3 sustain=0 pitch=A1\n"
            "track a lead\n  ( [C4 E4 G4]:e r )x2 ( [D4 F4 A4]:e r )x2\n"
            "track k kick gain=12\n  ( x:q )x4\n",
        "loud.song");
    return renderer.Render(song);
  };
  const std::vector<float> moderate = render(-18), loud = render(-6);
  const double moderateLufs = music::Loudness::Integrated(moderate, renderer.SampleRate());
  EXPECT_NEAR(moderateLufs, -18.0, 0.2);
  EXPECT_LE(Peak(moderate), Renderer::kCeiling);
  EXPECT_LE(Peak(loud), Renderer::kCeiling);
  EXPECT_GT(music::Loudness::Integrated(loud, renderer.SampleRate()), moderateLufs + 6.0);
}

// -------------------------------------------------------------- loudness

TEST(MusicLoudness, KWeightingAt48kHzMatchesThePublishedFilters) {
  const music::Biquad shelf = music::Loudness::ShelfStage(48000.0);
  EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-9);
  EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-9);
  EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-9);
  EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-9);
  EXPECT_NEAR(shelf.a2, 0.73248077421585, 1e-9);
  const music::Biquad highPass = music::Loudness::HighPassStage(48000.0);
  EXPECT_NEAR(highPass.a1, -1.99004745483398, 1e-9);
  EXPECT_NEAR(highPass.a2, 0.99007225036621, 1e-9);
}

TEST(MusicLoudness, FullScaleToneReadsMinusThreeAtEveryRate) {
  for (double rate : {22050.0, 44100.0, 48000.0}) {
    SCOPED_TRACE(rate);
    EXPECT_NEAR(music::Loudness::Integrated(Sine(997.0, 1.0, 5.0, rate), rate), -3.01, 0.05);
  }
}

// Twice as much silence as tone would read 4.8 LU quieter without the
// gates; only the few blocks that straddle the tone's end still count.
TEST(MusicLoudness, SilenceIsGatedOut) {
  const double rate = 22050.0;
  std::vector<float> tone = Sine(997.0, 0.1, 3.0, rate);
  const double alone = music::Loudness::Integrated(tone, rate);
  tone.resize(tone.size() * 3, 0.0f);
  EXPECT_NEAR(music::Loudness::Integrated(tone, rate), alone, 0.3);
  EXPECT_EQ(music::Loudness::Integrated(std::vector<float>(22050, 0.0f), rate),
            -std::numeric_limits<double>::infinity());
}

// ------------------------------------------------------ Ogg Vorbis files

namespace {

// What the game hears of an encoded file: decoded by the engine's loader.
std::vector<float> DecodeAsTheGame(const std::string& bytes) {
  std::string problem;
  std::unique_ptr<engine::AudioClip> clip = engine::AudioClip::OpenVorbis(bytes, "audio/test.ogg", &problem);
  if (!clip) throw std::runtime_error(problem);
  if (!clip->PrepareAll()) throw std::runtime_error(clip->decodeProblem());
  std::vector<float> out(size_t(clip->frames()));
  for (size_t i = 0; i < out.size(); ++i) out[i] = float(clip->samples()[i]) / 32768.0f;
  return out;
}

// Root-mean-square of a - b over 64 samples from `at`, wrapping around.
double ErrorAround(const std::vector<float>& a, const std::vector<float>& b, size_t at) {
  double sum = 0;
  for (size_t i = at; i < at + 64; ++i) {
    const double d = double(a[i % a.size()]) - double(b[i % b.size()]);
    sum += d * d;
  }
  return std::sqrt(sum / 64);
}

}  // namespace

// The encoder adds no priming at the start and no padding at the end: the
// game gets exactly the rendered samples back, in step, so a loop keeps its
// length and its loop point. Across the seam the coding error is that of
// anywhere else in the piece, so wrapping around adds no click.
TEST(MusicVorbisWriter, DecodesToTheRenderedLoopInLengthStepAndSeam) {
  const Renderer renderer;
  const Song loop = SongParser::ParseText(
      Figure("bars 2\nloop\n") + "  C5:e E5:e G5:q C6:h | B5:q G5:q E5:h |\n", "loop.song");
  const std::vector<float> rendered = renderer.Render(loop);
  const std::vector<float> decoded = DecodeAsTheGame(music::VorbisWriter::Encode(rendered, renderer.SampleRate()));
  ASSERT_EQ(decoded.size(), rendered.size());

  // In step: no other offset matches nearly as well.
  const size_t n = rendered.size() - 64;
  const double inStep = Correlation(rendered.data() + 32, decoded.data() + 32, n - 32);
  EXPECT_GT(inStep, 0.99);
  for (int shift : {1, 2, 8, 64})
    EXPECT_LT(Correlation(rendered.data() + 32, decoded.data() + 32 + shift, n - 32), inStep - 0.01) << shift;

  std::vector<double> errors;
  for (size_t at = 64; at + 128 <= rendered.size(); at += 64) errors.push_back(ErrorAround(rendered, decoded, at));
  std::sort(errors.begin(), errors.end());
  const double seam = ErrorAround(rendered, decoded, rendered.size() - 32);
  EXPECT_LE(seam, errors[errors.size() * 99 / 100]) << "median error " << errors[errors.size() / 2];
}

TEST(MusicVorbisWriter, WritesTheSameBytesForTheSameSamples) {
  const std::vector<float> tone = Sine(440, 0.5, 0.5, 22050);
  const std::string bytes = music::VorbisWriter::Encode(tone, 22050);
  EXPECT_EQ(music::VorbisWriter::Encode(tone, 22050), bytes) << "a rebuilt site would change for nothing";

  const fs::path path = ScratchPath("mm_synth") += ".ogg";
  music::VorbisWriter::Write(path, tone, 22050);
  std::ifstream in(path, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(path);
  EXPECT_EQ(written, bytes);
  EXPECT_FALSE(fs::exists(fs::path(path) += ".part"));
  EXPECT_EQ(DecodeAsTheGame(bytes).size(), tone.size());
}
