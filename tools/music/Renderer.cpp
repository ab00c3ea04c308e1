/*
 * Renders each track into a scratch buffer, then adds it by gain and sends to three buses: dry,
 * echo and room. The echo must run before the reverb, because part of its output feeds the room.
 * The summed mix is high-passed, faded out if the piece does not loop, and scaled until its
 * limited form is close to the target loudness. All these buffers share one length, which for a
 * loop is also the ring its notes wrap around.
 */
#include "tools/music/Renderer.h"

#include <algorithm>
#include <cmath>

#include "tools/music/FeedbackDelay.h"
#include "tools/music/Limiter.h"
#include "tools/music/Loudness.h"
#include "tools/music/Reverb.h"
#include "tools/music/Rng.h"
#include "tools/music/Svf.h"
#include "tools/music/Voice.h"

namespace music {

namespace {

constexpr double kRumbleCut = 25.0;   // Hz, master high-pass
constexpr double kShortestFade = 0.03;  // seconds, end of one-shot pieces
constexpr double kLongestFade = 0.5;
constexpr double kEchoIntoRoom = 0.3; // share of the echo that also reverberates
constexpr int kMaxWarmUpLaps = 8;

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Runs a stateful effect over a buffer in place. On a loop, warm-up laps
// first feed it the piece as it sounds just before the seam.
template <class Effect>
void RunEffect(std::vector<float>& buffer, bool loop, int warmUpLaps, Effect&& effect) {
  // Warm-up output is thrown away and the buffer left untouched, so every lap feeds the same input
  // and only the effect's state moves on.
  if (loop)
    for (int lap = 0; lap < warmUpLaps; ++lap)
      for (float v : buffer) effect(v);
  for (float& v : buffer) v = effect(v);
}

}  // namespace

// Eight beats at tempo 120 last 4 s, so at 22050 Hz a loop has 88200 samples; a one-shot piece
// with a 2 s tail has 132300.
std::int64_t Renderer::LengthInSamples(const Song& song) const {
  const double seconds = static_cast<double>(song.LengthInTicks()) / Song::kTicksPerBeat * 60.0 / song.tempo;
  return std::llround((seconds + (song.loop ? 0.0 : song.tail)) * sampleRate_);
}

double Renderer::SecondsAt(const Song& song, const Track& track, std::int64_t tick) const {
  // A negative track swing means the song's value applies. With 0.5 the beat stays even; with 0.6
  // its midpoint moves to 0.6 and its three-quarter point to 0.8.
  const double swing = track.swing >= 0.0 ? track.swing : song.swing;
  const double beat = static_cast<double>(tick / Song::kTicksPerBeat);
  const double f = static_cast<double>(tick % Song::kTicksPerBeat) / Song::kTicksPerBeat;
  // Swing stretches the first half of every beat and squeezes the second.
  const double swung = f < 0.5 ? f * 2.0 * swing : swing + (f - 0.5) * 2.0 * (1.0 - swing);
  return (beat + swung) * 60.0 / song.tempo;
}

void Renderer::AddTrack(const Song& song, const Track& track, std::vector<float>& out) const {
  const std::int64_t length = static_cast<std::int64_t>(out.size());
  const Instrument& inst = track.instrument;
  Rng jitter(Rng::Hash(track.name, Rng::Hash(song.name)));
  for (size_t j = 0; j < track.notes.size(); ++j) {
    const NoteEvent& note = track.notes[j];
    const double start = SecondsAt(song, track, note.start);
    const double end = SecondsAt(song, track, note.start + note.length);
    // Drawn once per note, in milliseconds, so the pitches of a chord shift together and the note
    // keeps its length.
    const double offset = track.humanize / 1000.0 * jitter.NextBipolar();
    std::int64_t first = std::llround((start + offset) * sampleRate_);
    if (!song.loop) first = std::max<std::int64_t>(0, first);
    // A half-second note with legato 0.8 is released after 8820 samples at 22050 Hz. The minimum
    // of 1 lets even the shortest note sound one sample before its release.
    const std::int64_t gate = std::max<std::int64_t>(1, std::llround((end - start) * inst.legato * sampleRate_));
    for (int pitch : note.pitches) {
      Voice voice(inst, pitch, note.velocity, sampleRate_,
                  Rng::Hash(track.name, static_cast<std::uint32_t>(j * 131 + pitch)));
      for (std::int64_t i = 0; !voice.Finished(); ++i) {
        if (i == gate) voice.Release();
        const float v = voice.Next();
        std::int64_t at = first + i;
        if (song.loop) {
          // The remainder keeps the sign of its left side, so a note shifted to -100 on a ring of
          // 88200 lands at 88100. A voice longer than the loop wraps repeatedly and adds onto
          // itself.
          at %= length;
          if (at < 0) at += length;
        } else if (at >= length) {
          break;
        }
        out[at] += v;
      }
    }
  }
}

std::vector<float> Renderer::Render(const Song& song) const {
  const size_t length = static_cast<size_t>(LengthInSamples(song));
  std::vector<float> dry(length, 0.0f), room(length, 0.0f), echo(length, 0.0f);
  std::vector<float> track(length);
  for (const Track& t : song.tracks) {
    std::fill(track.begin(), track.end(), 0.0f);
    AddTrack(song, t, track);
    const float gain = static_cast<float>(DbToGain(t.gainDb));
    // Sends are taken after the track gain, so turning a track down lowers its echo and reverb
    // with it.
    const float toRoom = gain * static_cast<float>(t.reverbSend);
    const float toEcho = gain * static_cast<float>(t.delaySend);
    for (size_t i = 0; i < length; ++i) {
      dry[i] += gain * track[i];
      room[i] += toRoom * track[i];
      echo[i] += toEcho * track[i];
    }
  }

  // Enough laps for the longest ring-out (reverb, or echoes falling 60 dB)
  // to have died away within the warm-up.
  const double seconds = static_cast<double>(length) / sampleRate_;
  const double echoSeconds = song.delay.beats * 60.0 / song.tempo;
  // Counts the repeats until the feedback has fallen to a thousandth: at 0.5 that is about 10, so
  // echoes 0.375 s apart need some 3.7 s. Zero feedback leaves a single echo and has no usable
  // logarithm.
  const double echoDecay =
      song.delay.feedback > 0.0 ? echoSeconds * std::log(1e-3) / std::log(song.delay.feedback) : echoSeconds;
  const double ringOut = 2.0 * song.reverb.time + echoDecay + song.reverb.predelay;
  // A 9 s ring-out over a 4 s loop takes 3 laps. The upper bound limits the work for very short
  // loops.
  const int laps = std::clamp(static_cast<int>(std::ceil(ringOut / seconds)), 1, kMaxWarmUpLaps);

  FeedbackDelay delay(echoSeconds, song.delay.feedback, song.delay.tone, sampleRate_);
  // The delay returns only the delayed signal, so adding the echo bus to the mix does not double
  // the dry sound.
  RunEffect(echo, song.loop, laps, [&](float v) { return delay.Process(v); });
  for (size_t i = 0; i < length; ++i) room[i] += static_cast<float>(kEchoIntoRoom) * echo[i];
  Reverb reverb(song.reverb, sampleRate_);
  RunEffect(room, song.loop, laps, [&](float v) { return reverb.Process(v); });

  std::vector<float> mix(length);
  for (size_t i = 0; i < length; ++i) mix[i] = dry[i] + echo[i] + room[i];
  Svf rumble;
  rumble.Set(kRumbleCut, 0.707, sampleRate_);
  // Runs before the fade, so the filter's own ringing is faded too and the last sample stays at
  // zero.
  RunEffect(mix, song.loop, 1, [&](float v) { return rumble.HighPass(v); });

  if (!song.loop) {
    // Fade over the second half of the tail, so a cut reverb never ends
    // with a jump to silence.
    const double fadeSeconds = std::clamp(song.tail * 0.5, kShortestFade, kLongestFade);
    const size_t fade = std::min(length, static_cast<size_t>(fadeSeconds * sampleRate_));
    for (size_t i = 0; i < fade; ++i) {
      const double x = static_cast<double>(i) / static_cast<double>(fade);
      // Counts back from the end: the last sample is multiplied by 0, the middle of the fade by
      // 0.5, and its earliest samples by nearly 1.
      mix[length - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(3.14159265358979 * x));
    }
  }

  // Normalise, then limit; limiting lowers the loudness a little when it
  // acts, so aim again from the limited result.
  const double measured = Loudness::Integrated(mix, sampleRate_);
  // Without a finite loudness the gain would be infinite, so such a mix is returned as it is.
  if (!std::isfinite(measured)) return mix;
  double gainDb = song.loudness - measured;
  std::vector<float> out;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each attempt starts from the unlimited mix, so limiting never piles up. With a target of -16
    // and a measured -22 the first gain is 6 dB; if limiting leaves -16.4, the next try uses 6.4.
    // After four attempts the last result stands, even if it is still more than 0.1 off.
    out = mix;
    const float g = static_cast<float>(DbToGain(gainDb));
    for (float& v : out) v *= g;
    Limiter::Apply(out, kCeiling, sampleRate_, song.loop);
    const double miss = song.loudness - Loudness::Integrated(out, sampleRate_);
    if (std::fabs(miss) < 0.1) break;
    gainDb += miss;
  }
  return out;
}

}  // namespace music
