#pragma once

// Song files: the text the music and the sound effects are written in.
//
// One statement a line; a '#' at the start of a word starts a comment (so
// F#3 is a note, not a comment). A line that begins with one of the
// keywords below is a directive, any other line continues the notes of the
// track opened last. A later directive overrides an earlier one, so a song
// can change what an included file set.
//
//   tempo 96              quarter notes per minute
//   time 4/4              meter (beats per bar / note value of a beat),
//                         before the first track
//   bars 16               declared length; every track must fill it exactly.
//                         Required for loops.
//   loop                  the piece repeats: notes and echoes that ring past
//                         the end are wrapped onto its start
//   tail 1.5              one-shot pieces: seconds of ring-out after the end
//   loudness -18          integrated loudness to normalise to, in LUFS
//   swing 0.6             share of each beat given to its first eighth
//                         (0.5 plays straight)
//   reverb time=2 damp=0.5 predelay=0.02 size=1 lowcut=150
//   delay beats=0.75 feedback=0.3 tone=2500
//   include lounge.inc    reads another file at this point, resolved next to
//                         the file that names it (instruments shared by songs)
//   instrument NAME WAVE key=value ...
//                         WAVE is pulse, triangle, saw, sine, fm or noise; the
//                         keys are listed with music::Instrument
//   track NAME INSTRUMENT key=value ...
//                         keys: gain (dB), reverb and delay (send 0..1),
//                         vel (default velocity 0..1), swing, humanize (ms)
//
// Notes, separated by blanks:
//
//   C4:q  F#3:e.  Bb2:h+e   pitch:duration. Pitches run C, C#/Db .. B with
//                           an octave from 0 to 8; A4 is 440 Hz.
//   [F3 A3 C4 E4]:w         a chord
//   r:q                     a rest
//   x:e                     a hit at the instrument's own pitch (drums)
//   C4:e@0.6                a velocity (0..1) for this note only
//   C4:q~ C4:e              a tie: the two notes sound as one
//   ( C4:e D4:e )x4         a group played 4 times; groups nest and may span
//                           lines
//   |                       bar line: checks that a bar ends exactly here
//
// Durations: w h q e s (whole to sixteenth), a '3' after the letter makes it
// a triplet (e3 is a third of a beat), each trailing '.' adds half again;
// a plain number counts beats (1.5, 3/4); terms join with '+'. A note
// without a duration takes the one written before it in the same track.
//
// Every mistake is reported as "file:line: what is wrong".

#include <filesystem>
#include <stdexcept>
#include <string>

#include "tools/music/Song.h"

namespace music {

class SongError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SongParser {
 public:
  // Reads a song file; the song is named after the file's stem.
  static Song ParseFile(const std::filesystem::path& path);
  // Parses text as if read from fileName; includes resolve next to fileName.
  static Song ParseText(const std::string& text, const std::string& fileName);
};

}  // namespace music
