#pragma once

// The in-memory form of one song file (see SongParser.h for the text format).
// Times are kept in ticks, an exact grid of Song::kTicksPerBeat per quarter
// note, so bar checks and loop lengths never suffer from rounding.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace music {

enum class Waveform { Pulse, Triangle, Saw, Sine, Fm, Noise };

// One voice design. Every field can be set from a song file as key=value;
// the names in the comments are the keys.
struct Instrument {
  std::string name;
  Waveform wave = Waveform::Sine;
  double gainDb = 0.0;        // gain
  // Envelope. Decay and release are the seconds to fall to 1% (-40 dB).
  double attack = 0.005;      // attack
  double decay = 0.4;         // decay
  double sustain = 0.7;       // sustain (level 0..1)
  double release = 0.25;      // release
  double legato = 0.95;       // legato: share of the written length held
  double width = 0.5;         // width: pulse duty cycle
  int unison = 1;             // unison: detuned copies of the oscillator
  double detune = 0.0;        // detune: cents between outermost copies
  double cutoff = 18000.0;    // cutoff: low-pass, Hz
  double resonance = 0.707;   // resonance: filter Q
  bool steep = false;         // slope=24 (dB per octave) instead of slope=12
  double filterEnv = 0.0;     // fenv: octaves added to the cutoff at note start
  double filterDecay = 0.3;   // fdecay: seconds for that boost to fall to 1/e
  double keyTrack = 0.0;      // keytrack: 1 moves the cutoff with the pitch
  double hipass = 0.0;        // hipass: high-pass, Hz (0 = off)
  double vibrato = 0.0;       // vibrato: depth in cents
  double vibratoRate = 5.0;   // vibrate: Hz
  double vibratoDelay = 0.3;  // vibdelay: seconds before vibrato has faded in
  double drop = 0.0;          // drop: semitones above the note at its start
  double dropTime = 0.05;     // droptime: seconds for the drop to fall to 1/e
  double ratio = 1.0;         // ratio: FM modulator / carrier frequency
  double index = 0.0;         // index: FM modulation index at note start
  double indexDecay = 0.5;    // idecay: seconds for the index to fall to 1/e
  double indexFloor = 0.0;    // ifloor: share of the index that never decays
  double noise = 0.0;         // noise: white noise mixed in at note start
  double noiseDecay = 0.02;   // noisedecay: seconds for that noise to fall to 1/e
  int pitch = 60;             // pitch: the note an 'x' hit sounds, as a name (A1)
  double maxLength = 8.0;     // maxlength: seconds after which a voice fades out
};

struct NoteEvent {
  std::int64_t start = 0;    // ticks from the start of the song
  std::int64_t length = 0;   // ticks
  std::vector<int> pitches;  // MIDI notes, several for a chord
  double velocity = 0.8;
  int line = 0;              // where it was written, for messages
};

struct Track {
  std::string name;
  Instrument instrument;
  double gainDb = 0.0;
  double reverbSend = 0.0;
  double delaySend = 0.0;
  double velocity = 0.8;  // default for notes written without @
  double swing = -1.0;    // negative: use the song's swing
  double humanize = 0.0;  // milliseconds of timing jitter, either way
  std::int64_t length = 0;  // ticks written, rests included
  std::vector<NoteEvent> notes;
  std::string file;
  int line = 0;
};

struct ReverbSettings {
  double time = 2.0;       // seconds to decay by 60 dB
  double damp = 0.5;       // 0 bright .. 1 dark
  double predelay = 0.02;  // seconds
  double size = 1.0;       // scales the delay lines
  double lowcut = 150.0;   // Hz, keeps the bass out of the tail
};

struct DelaySettings {
  double beats = 0.75;     // echo time in quarter notes
  double feedback = 0.3;
  double tone = 2500.0;    // Hz, low-pass inside the feedback loop
};

struct Song {
  static constexpr std::int64_t kTicksPerBeat = 960;

  std::string name;  // file name without extension; names the output
  std::string file;
  double tempo = 0.0;  // quarter notes per minute
  int beatsPerBar = 4;
  int beatUnit = 4;
  int bars = 0;  // 0: not declared
  bool loop = false;
  double tail = 1.0;  // seconds after the last note, one-shot pieces only
  double loudness = -18.0;  // LUFS
  double swing = 0.5;
  ReverbSettings reverb;
  DelaySettings delay;
  std::map<std::string, Instrument> instruments;
  std::vector<Track> tracks;

  std::int64_t TicksPerBar() const { return kTicksPerBeat * 4 * beatsPerBar / beatUnit; }
  // Ticks the piece spans: the declared bars, or else its longest track.
  std::int64_t LengthInTicks() const;
};

}  // namespace music
