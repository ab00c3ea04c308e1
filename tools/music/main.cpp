// mm_music SOURCE_DIR OUTPUT_DIR
//
// Renders every *.song in SOURCE_DIR to OUTPUT_DIR/<name>.ogg (Ogg Vorbis,
// mono, 22050 Hz) and prints length, loudness, peak and size of each. Fails, naming the
// file and line, on any error in a song, and when the loops differ in tempo,
// meter or length: the game swaps between them at the same playback
// position, so they must line up sample for sample.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "tools/music/Loudness.h"
#include "tools/music/Renderer.h"
#include "tools/music/SongParser.h"
#include "tools/music/VorbisWriter.h"

namespace fs = std::filesystem;

namespace {

int Run(const fs::path& sourceDir, const fs::path& outDir) {
  if (!fs::is_directory(sourceDir)) {
    fmt::print(stderr, "mm_music: song folder '{}' does not exist\n", sourceDir.string());
    return 1;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(sourceDir))
    if (e.is_regular_file() && e.path().extension() == ".song") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    fmt::print(stderr, "mm_music: no .song files in '{}'\n", sourceDir.string());
    return 1;
  }

  std::vector<music::Song> songs;
  int failures = 0;
  for (const fs::path& f : files) {
    try {
      songs.push_back(music::SongParser::ParseFile(f));
    } catch (const music::SongError& e) {
      fmt::print(stderr, "{}\n", e.what());
      ++failures;
    }
  }
  if (failures) return 1;

  const music::Renderer renderer;
  const music::Song* firstLoop = nullptr;
  for (const music::Song& s : songs) {
    if (!s.loop) continue;
    if (!firstLoop) {
      firstLoop = &s;
      continue;
    }
    if (s.tempo != firstLoop->tempo || s.beatsPerBar != firstLoop->beatsPerBar ||
        s.beatUnit != firstLoop->beatUnit || renderer.LengthInSamples(s) != renderer.LengthInSamples(*firstLoop)) {
      fmt::print(stderr,
                 "{}: this loop ({} BPM, {}/{}, {} bars) does not line up with {} ({} BPM, {}/{}, {} bars); "
                 "the loops must match to be swapped at the same position\n",
                 s.file, s.tempo, s.beatsPerBar, s.beatUnit, s.bars, firstLoop->file, firstLoop->tempo,
                 firstLoop->beatsPerBar, firstLoop->beatUnit, firstLoop->bars);
      return 1;
    }
  }

  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    fmt::print(stderr, "mm_music: cannot create '{}': {}\n", outDir.string(), ec.message());
    return 1;
  }
  for (const music::Song& s : songs) {
    const std::vector<float> samples = renderer.Render(s);
    const fs::path out = outDir / (s.name + ".ogg");
    try {
      music::VorbisWriter::Write(out, samples, renderer.SampleRate());
    } catch (const std::exception& e) {
      fmt::print(stderr, "mm_music: {}\n", e.what());
      return 1;
    }
    // A WAV of the same name, left by a build from before the music was
    // compressed, would be loaded in place of the new file.
    fs::remove(outDir / (s.name + ".wav"), ec);
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    fmt::print("{:<18} {:>7} samples {:>7.3f} s  {:>6.1f} LUFS  peak {:>5.1f} dBFS  {:>7} bytes{}\n",
               s.name + ".ogg", samples.size(), static_cast<double>(samples.size()) / renderer.SampleRate(),
               music::Loudness::Integrated(samples, renderer.SampleRate()), 20.0 * std::log10(peak),
               fs::file_size(out, ec), s.loop ? "  (loop)" : "");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fmt::print(stderr, "usage: mm_music SONG_DIR OUTPUT_DIR\n");
    return 2;
  }
  try {
    return Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    fmt::print(stderr, "mm_music: {}\n", e.what());
    return 1;
  }
}
