/*
 * Turns the text of a song into a Song and throws a SongError at the first thing it cannot accept.
 * Each line is cut into words; a directive takes effect at once, while other words are gathered
 * for the open track. Those words become notes only when the next track starts or the text ends,
 * because a repeat group may span lines. Included files pass through the same line loop and share
 * the same parser state, so they act as if written in place. Rules about the whole song are
 * checked last, since tempo, bars, loop and tail may stand after the tracks.
 */
#include "tools/music/SongParser.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace music {

// Declared bars win over the written tracks. With no bars line the tracks may differ in length and
// the longest one counts; without tracks the result is 0.
std::int64_t Song::LengthInTicks() const {
  if (bars > 0) return bars * TicksPerBar();
  std::int64_t longest = 0;
  for (const Track& t : tracks) longest = std::max(longest, t.length);
  return longest;
}

namespace {

// The top text has depth 0, so a file at depth 8 can still be read but cannot include another.
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxRepeat = 256;

// One word of the song with the place it was written. Copies made by repeat groups keep that
// place, so messages about any repetition point at the source line.
struct Token {
  std::string text;
  const std::string* file;  // points into Parser::files_, stable for the parse
  int line;
};

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// "1.5", "-18", "3/4"; nothing else, not even trailing letters.
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  const size_t slash = text.find('/');
  // A fraction is parsed by calling this function on both sides of the first slash, so 3/4 gives
  // 0.75. A missing side is an empty string and fails, and a zero denominator is refused before
  // the division.
  if (slash != std::string::npos) {
    double num = 0, den = 0;
    if (!ParseNumber(text.substr(0, slash), num) || !ParseNumber(text.substr(slash + 1), den) ||
        den == 0)
      return false;
    out = num / den;
    return true;
  }
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end pointer must reach the end of
  // the text. It also reads "inf" and "nan", which isfinite turns away; NaN would otherwise slip
  // through the callers' range tests.
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// Parses C4, F#3, Bb2 ... into a MIDI note; -1 if it is not a pitch.
int ParsePitch(const std::string& text) {
  // Semitones above C, indexed from the letter A. Octaves begin at C, which is why A and B hold
  // the largest values.
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return -1;
  int note = kSemitone[text[0] - 'A'];
  size_t i = 1;
  // Accidentals stand before the octave and add up. F#3 gives 5 + 1 + 12 * 4 = 54, and B#3 gives
  // 12 + 48 = 60, the same note as C4.
  while (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
    note += text[i] == '#' ? 1 : -1;
    ++i;
  }
  // Exactly one digit must remain, so a missing octave, a two-digit one or trailing text makes the
  // word no pitch.
  if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
  const int octave = text[i] - '0';
  if (octave > 8) return -1;
  return 12 * (octave + 1) + note;
}

std::string PitchName(int midi) {
  static const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  // The double modulo keeps the index in 0..11 for negative notes too. Names are spelled with
  // sharps, so a note written as Bb2 is reported as A#2.
  return fmt::format("{}{}", kNames[((midi % 12) + 12) % 12], midi / 12 - 1);
}

// Splits a length into whole bars and a rest in quarter notes, whatever the meter's beat unit. In
// 4/4 a bar is 3840 ticks, so 4800 ticks read "1 bar and 1 beat".
std::string DescribeLength(std::int64_t ticks, std::int64_t ticksPerBar) {
  const std::int64_t bars = ticks / ticksPerBar;
  const double beats = static_cast<double>(ticks % ticksPerBar) / Song::kTicksPerBeat;
  std::string text = fmt::format("{} bar{}", bars, bars == 1 ? "" : "s");
  if (beats > 0) text += fmt::format(" and {:g} beat{}", beats, beats == 1 ? "" : "s");
  return text;
}

// Holds the state of one parse and serves a single Run, which moves the finished song out of it.
class Parser {
 public:
  Song Run(const std::string& text, const std::string& fileName) {
    song_.file = fileName;
    song_.name = std::filesystem::path(fileName).stem().string();
    ParseLines(text, fileName, 0);
    // No further track line follows the last track, so it must be closed here, before Finish looks
    // at the list of tracks.
    CloseTrack();
    Finish();
    return std::move(song_);
  }

 private:
  [[noreturn]] void Fail(const std::string& file, int line, const std::string& what) const {
    throw SongError(fmt::format("{}:{}: {}", file, line, what));
  }
  [[noreturn]] void Fail(const Token& at, const std::string& what) const {
    Fail(*at.file, at.line, what);
  }

  void ParseLines(const std::string& text, const std::string& fileName, int depth) {
    // Tokens keep a pointer to this string. Includes add to files_ during the parse, and the
    // vector may then move its elements, but the separately allocated strings stay where they are.
    files_.push_back(std::make_unique<std::string>(fileName));
    const std::string* file = files_.back().get();
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
      ++line;
      // '#' starts a comment only at the start of a word: F#3 is a note.
      for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(raw[i - 1])))) {
          raw.erase(i);
          break;
        }
      std::vector<Token> tokens = Tokenize(raw, file, line);
      if (tokens.empty()) continue;
      // Directives are tried first, so a line starting with a directive word is never read as
      // notes. Other directives do not end the open track; only another track line or the end of
      // the text does.
      if (!Directive(tokens, depth)) {
        if (!track_) Fail(*file, line, fmt::format("'{}' is neither a directive nor inside a track", tokens[0].text));
        body_.insert(body_.end(), tokens.begin(), tokens.end());
      }
    }
  }

  // Splits a line into words; a chord in brackets stays one word, and
  // '(', '|' and ')xN' are words of their own even when written attached.
  std::vector<Token> Tokenize(const std::string& line, const std::string* file, int lineNo) const {
    std::vector<Token> out;
    std::string cur;
    auto flush = [&] {
      if (!cur.empty()) out.push_back({cur, file, lineNo});
      cur.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        flush();
      } else if (c == '(' || c == '|') {
        flush();
        out.push_back({std::string(1, c), file, lineNo});
      } else if (c == ')') {
        flush();
        // The parenthesis starts a new word instead of standing alone, so that the count behind it
        // joins it: ")x2" becomes one token.
        cur = ")";
      } else if (c == '[') {
        const size_t close = line.find(']', i);
        if (close == std::string::npos)
          Fail(*file, lineNo, fmt::format("chord '{}' has no closing ']' on this line", Trim(line.substr(i))));
        // Blanks inside a chord are kept as single spaces.
        std::string chord;
        for (size_t k = i; k <= close; ++k) {
          const bool blank = std::isspace(static_cast<unsigned char>(line[k]));
          if (!blank || (!chord.empty() && chord.back() != ' ')) chord += blank ? ' ' : line[k];
        }
        // The chord is added to the current word, not flushed, so a suffix stays with it: "[C4
        // E4]:q" becomes the single word "[C4 E4]:q".
        cur += chord;
        // Jumps to the bracket; the loop's own increment then steps past it.
        i = close;
      } else {
        cur += c;
      }
    }
    flush();
    return out;
  }

  // Handles a directive line; false if the line is not one.
  bool Directive(const std::vector<Token>& t, int depth) {
    const std::string& word = t[0].text;
    auto want = [&](size_t n, const char* usage) {
      if (t.size() != n) Fail(t[0], fmt::format("expected '{}'", usage));
    };
    // Reads a number and checks it against lo..hi, both ends included.
    auto number = [&](const Token& tok, double lo, double hi, const char* what) {
      double v = 0;
      if (!ParseNumber(tok.text, v)) Fail(tok, fmt::format("{} '{}' is not a number", what, tok.text));
      if (v < lo || v > hi) Fail(tok, fmt::format("{} {} is outside {:g}..{:g}", what, tok.text, lo, hi));
      return v;
    };
    if (word == "tempo") {
      want(2, "tempo BPM");
      song_.tempo = number(t[1], 20, 300, "tempo");
    } else if (word == "time") {
      want(2, "time 4/4");
      // Bar lines are checked against the meter when a track closes, so a later change would leave
      // earlier tracks checked against the old one. Testing track_ covers the first track while it
      // is still open and not yet in the list.
      if (!song_.tracks.empty() || track_) Fail(t[0], "'time' must come before the first track");
      const std::string& v = t[1].text;
      // The two halves are parsed apart because ParseNumber would turn 4/4 into 1. With a unit of
      // 2, 4, 8 or 16 a bar is a whole number of ticks: 6/8 gives 3840 * 6 / 8 = 2880.
      const size_t slash = v.find('/');
      double n = 0, d = 0;
      if (slash == std::string::npos || !ParseNumber(v.substr(0, slash), n) ||
          !ParseNumber(v.substr(slash + 1), d) || n < 1 || n > 16 || n != std::floor(n) ||
          (d != 2 && d != 4 && d != 8 && d != 16))
        Fail(t[1], fmt::format("meter '{}' is not like 4/4 or 6/8", v));
      song_.beatsPerBar = static_cast<int>(n);
      song_.beatUnit = static_cast<int>(d);
    } else if (word == "bars") {
      want(2, "bars N");
      const double n = number(t[1], 1, 1000, "bar count");
      if (n != std::floor(n)) Fail(t[1], "bar count must be whole");
      song_.bars = static_cast<int>(n);
    } else if (word == "loop") {
      want(1, "loop");
      song_.loop = true;
      loopLine_ = t[0];
    } else if (word == "tail") {
      want(2, "tail SECONDS");
      song_.tail = number(t[1], 0, 30, "tail");
      // Finish needs to know that a tail was written, which the value alone cannot tell because
      // song_.tail has a default.
      tailLine_ = t[0];
    } else if (word == "loudness") {
      want(2, "loudness LUFS");
      song_.loudness = number(t[1], -60, -3, "loudness");
    } else if (word == "swing") {
      want(2, "swing SHARE");
      song_.swing = number(t[1], 0.3, 0.8, "swing");
    } else if (word == "reverb") {
      ReverbSettings& r = song_.reverb;
      KeyValues(t, 1, {{"time", &r.time, 0.1, 20}, {"damp", &r.damp, 0, 1},
                       {"predelay", &r.predelay, 0, 0.5}, {"size", &r.size, 0.2, 3},
                       {"lowcut", &r.lowcut, 0, 2000}});
    } else if (word == "delay") {
      DelaySettings& d = song_.delay;
      KeyValues(t, 1, {{"beats", &d.beats, 1.0 / 16, 8}, {"feedback", &d.feedback, 0, 0.95},
                       {"tone", &d.tone, 200, 11000}});
    } else if (word == "include") {
      want(2, "include FILE");
      // Depth counts nesting, not the number of includes, so a file may include many others side
      // by side. A file that includes itself ends here.
      if (depth >= kMaxIncludeDepth) Fail(t[0], "includes nest too deep (does a file include itself?)");
      // The path is taken relative to the file holding the include line, not to the working
      // directory.
      const std::filesystem::path path = std::filesystem::path(*t[0].file).parent_path() / t[1].text;
      std::ifstream in(path, std::ios::binary);
      if (!in) Fail(t[1], fmt::format("cannot read included file '{}'", path.string()));
      std::ostringstream text;
      text << in.rdbuf();
      ParseLines(text.str(), path.string(), depth + 1);
    } else if (word == "instrument") {
      DefineInstrument(t);
    } else if (word == "track") {
      OpenTrack(t);
    } else {
      return false;
    }
    return true;
  }

  // One accepted key: where its value goes and the inclusive range it must lie in. The target must
  // stay alive until KeyValues returns.
  struct Key {
    const char* name;
    double* target;
    double lo, hi;
  };

  // Reads the words from index `from` on as key=value and writes each value through its key's
  // pointer. Keys left out keep the target's default, and a repeated key takes its last value.
  // t[0] is used to name the directive in messages.
  void KeyValues(const std::vector<Token>& t, size_t from, std::initializer_list<Key> keys) {
    for (size_t i = from; i < t.size(); ++i) {
      const std::string& kv = t[i].text;
      const size_t eq = kv.find('=');
      if (eq == std::string::npos) Fail(t[i], fmt::format("'{}' is not key=value", kv));
      const std::string key = kv.substr(0, eq), value = kv.substr(eq + 1);
      const Key* found = nullptr;
      for (const Key& k : keys)
        if (key == k.name) found = &k;
      // The list of known keys is built from the same table that is searched, so a key added there
      // also appears in the message.
      if (!found) {
        std::string known;
        for (const Key& k : keys) known += fmt::format("{}{}", known.empty() ? "" : ", ", k.name);
        Fail(t[i], fmt::format("unknown key '{}' for '{}' (known: {})", key, t[0].text, known));
      }
      double v = 0;
      if (!ParseNumber(value, v)) Fail(t[i], fmt::format("value of '{}' is not a number: '{}'", key, value));
      if (v < found->lo || v > found->hi)
        Fail(t[i], fmt::format("{}={} is outside {:g}..{:g}", key, value, found->lo, found->hi));
      *found->target = v;
    }
  }

  void DefineInstrument(const std::vector<Token>& t) {
    if (t.size() < 3) Fail(t[0], "expected 'instrument NAME WAVE key=value ...'");
    const std::string& name = t[1].text;
    if (song_.instruments.count(name)) Fail(t[1], fmt::format("instrument '{}' is defined twice", name));
    Instrument inst;
    inst.name = name;
    static const std::pair<const char*, Waveform> kWaves[] = {
        {"pulse", Waveform::Pulse}, {"triangle", Waveform::Triangle}, {"saw", Waveform::Saw},
        {"sine", Waveform::Sine},   {"fm", Waveform::Fm},             {"noise", Waveform::Noise}};
    bool known = false;
    for (const auto& [word, wave] : kWaves)
      if (t[2].text == word) {
        inst.wave = wave;
        known = true;
      }
    if (!known)
      Fail(t[2], fmt::format("unknown wave '{}' (pulse, triangle, saw, sine, fm, noise)", t[2].text));

    // Three keys are not plain numbers; pull them out first.
    std::vector<Token> rest(t.begin(), t.begin() + 3);
    // `rest` begins with the three leading words, so KeyValues still finds the directive at index
    // 0 and starts at index 3. The remaining numeric settings go there unchanged. rfind with
    // position 0 tests for a prefix.
    for (size_t i = 3; i < t.size(); ++i) {
      const std::string& kv = t[i].text;
      if (kv.rfind("unison=", 0) == 0) {
        double n = 0;
        if (!ParseNumber(kv.substr(7), n) || n != std::floor(n) || n < 1 || n > 7)
          Fail(t[i], fmt::format("unison must be a whole number 1..7, not '{}'", kv.substr(7)));
        inst.unison = static_cast<int>(n);
      } else if (kv.rfind("slope=", 0) == 0) {
        const std::string v = kv.substr(6);
        if (v != "12" && v != "24") Fail(t[i], fmt::format("slope must be 12 or 24 (dB per octave), not '{}'", v));
        inst.steep = v == "24";
      } else if (kv.rfind("pitch=", 0) == 0) {
        const int p = ParsePitch(kv.substr(6));
        if (p < 0) Fail(t[i], fmt::format("pitch '{}' is not a note name like C4 or F#2", kv.substr(6)));
        inst.pitch = p;
      } else {
        rest.push_back(t[i]);
      }
    }
    KeyValues(rest, 3,
              {{"gain", &inst.gainDb, -60, 24},
               {"attack", &inst.attack, 0, 10},
               {"decay", &inst.decay, 0.001, 20},
               {"sustain", &inst.sustain, 0, 1},
               {"release", &inst.release, 0.001, 20},
               {"legato", &inst.legato, 0.05, 1},
               {"width", &inst.width, 0.05, 0.95},
               {"detune", &inst.detune, 0, 100},
               {"cutoff", &inst.cutoff, 20, 20000},
               {"resonance", &inst.resonance, 0.5, 10},
               {"fenv", &inst.filterEnv, -6, 6},
               {"fdecay", &inst.filterDecay, 0.001, 20},
               {"keytrack", &inst.keyTrack, 0, 1},
               {"hipass", &inst.hipass, 0, 10000},
               {"vibrato", &inst.vibrato, 0, 200},
               {"vibrate", &inst.vibratoRate, 0.1, 20},
               {"vibdelay", &inst.vibratoDelay, 0, 10},
               {"drop", &inst.drop, -48, 48},
               {"droptime", &inst.dropTime, 0.001, 5},
               {"ratio", &inst.ratio, 0.01, 32},
               {"index", &inst.index, 0, 30},
               {"idecay", &inst.indexDecay, 0.001, 20},
               {"ifloor", &inst.indexFloor, 0, 1},
               {"noise", &inst.noise, 0, 4},
               {"noisedecay", &inst.noiseDecay, 0.001, 5},
               {"maxlength", &inst.maxLength, 0.05, 30}});
    song_.instruments.emplace(name, inst);
  }

  void OpenTrack(const std::vector<Token>& t) {
    // The previous track must be in song_.tracks before the search for a duplicate name below, or
    // two neighbours with the same name would go unnoticed.
    CloseTrack();
    if (t.size() < 3) Fail(t[0], "expected 'track NAME INSTRUMENT key=value ...'");
    const std::string& name = t[1].text;
    for (const Track& other : song_.tracks)
      if (other.name == name) Fail(t[1], fmt::format("track '{}' is defined twice", name));
    auto inst = song_.instruments.find(t[2].text);
    if (inst == song_.instruments.end())
      Fail(t[2], fmt::format("track '{}' uses instrument '{}', which is not defined above it", name, t[2].text));
    Track track;
    track.name = name;
    // The track takes its own copies of the instrument and the file name, because the file names
    // in files_ are gone once the parser is.
    track.instrument = inst->second;
    track.file = *t[0].file;
    track.line = t[0].line;
    // A written swing lies in 0.3..0.8, so it cannot be confused with the negative default that
    // means the song's swing.
    KeyValues(t, 3, {{"gain", &track.gainDb, -60, 24}, {"reverb", &track.reverbSend, 0, 1},
                     {"delay", &track.delaySend, 0, 1}, {"vel", &track.velocity, 0, 1},
                     {"swing", &track.swing, 0.3, 0.8}, {"humanize", &track.humanize, 0, 50}});
    track_ = std::make_unique<Track>(std::move(track));
  }

  // Replaces every group with its repeated contents.
  size_t Flatten(const std::vector<Token>& in, size_t i, const Token* open, std::vector<Token>& out) const {
    // Copies tokens from index i to `out` and calls itself for each '('. `open` is the parenthesis
    // being filled, or null at the top. "( C4 ( D4 )x2 )x3" yields C4 D4 D4 three times, nine
    // tokens.
    while (i < in.size()) {
      const Token& tok = in[i];
      if (tok.text == "(") {
        std::vector<Token> inner;
        i = Flatten(in, i + 1, &tok, inner);
        // The inner call returns the index just after its ')xN' word, so the word before that
        // index carries the count.
        const Token& close = in[i - 1];
        double count = 0;
        if (close.text.size() < 3 || close.text[1] != 'x' || !ParseNumber(close.text.substr(2), count) ||
            count != std::floor(count) || count < 1 || count > kMaxRepeat)
          Fail(close, fmt::format("group end '{}' needs a repeat count like ')x2' (1..{})", close.text, kMaxRepeat));
        for (int k = 0; k < static_cast<int>(count); ++k) out.insert(out.end(), inner.begin(), inner.end());
        continue;
      }
      if (tok.text[0] == ')') {
        if (!open) Fail(tok, "')' without a '(' before it");
        return i + 1;
      }
      // Bar lines are copied along with the notes, so each repetition has its bars checked at its
      // own position in the track.
      out.push_back(tok);
      ++i;
    }
    if (open) Fail(*open, "group '(' is never closed");
    return i;
  }

  std::int64_t ParseDuration(const Token& tok, const std::string& text) const {
    // Adds up the terms between plus signs: "h+e" is 1920 + 480 = 2400 ticks.
    std::int64_t total = 0;
    size_t pos = 0;
    // The test uses <= so that an empty text or a trailing plus gives one more, empty term, which
    // is then refused. After a proper last term pos is one past the size and the loop ends.
    while (pos <= text.size()) {
      size_t plus = text.find('+', pos);
      if (plus == std::string::npos) plus = text.size();
      const std::string term = text.substr(pos, plus - pos);
      pos = plus + 1;
      if (term.empty()) Fail(tok, fmt::format("note '{}' has an empty duration term", tok.text));
      if (std::isdigit(static_cast<unsigned char>(term[0]))) {
        double beats = 0;
        const double ticks = ParseNumber(term, beats) ? beats * Song::kTicksPerBeat : -1;
        // The small tolerance absorbs floating-point error, then the value is rounded to whole
        // ticks. 1/3 of a beat is 320 ticks and passes; 1/7 would be about 137.14 and is refused.
        if (ticks <= 0 || std::fabs(ticks - std::round(ticks)) > 1e-6)
          Fail(tok, fmt::format("duration '{}' in '{}' is not a positive number of beats on a 1/{} beat grid",
                                term, tok.text, Song::kTicksPerBeat));
        total += std::llround(ticks);
        continue;
      }
      std::int64_t base = 0;
      switch (term[0]) {
        case 'w': base = 4 * Song::kTicksPerBeat; break;
        case 'h': base = 2 * Song::kTicksPerBeat; break;
        case 'q': base = Song::kTicksPerBeat; break;
        case 'e': base = Song::kTicksPerBeat / 2; break;
        case 's': base = Song::kTicksPerBeat / 4; break;
        default:
          Fail(tok, fmt::format("unknown duration '{}' in '{}' (use w h q e s, a '3' for triplets, dots, or beats)",
                                term, tok.text));
      }
      size_t k = 1;
      if (k < term.size() && term[k] == '3') {
        // A triplet note lasts two thirds of the plain one: e3 is 480 * 2 / 3 = 320 ticks, and
        // three of them fill a quarter. The division is exact for all five letters.
        base = base * 2 / 3;
        ++k;
      }
      // Each dot adds half of what was added before: q. is 960 + 480 = 1440 ticks and q.. is 1680.
      std::int64_t value = base, add = base;
      for (; k < term.size() && term[k] == '.'; ++k) {
        add /= 2;
        value += add;
      }
      if (k != term.size())
        Fail(tok, fmt::format("unknown duration '{}' in '{}' (use w h q e s, a '3' for triplets, dots, or beats)",
                              term, tok.text));
      total += value;
    }
    return total;
  }

  // Turns the collected words of the open track into notes.
  void CloseTrack() {
    // With no open track there is nothing to do; this happens at the first track line and for a
    // text without tracks.
    if (!track_) return;
    Track& track = *track_;
    std::vector<Token> flat;
    // The whole body is flattened at once, so a group may start on one line and end on a later
    // one.
    Flatten(body_, 0, nullptr, flat);
    body_.clear();

    const std::int64_t ticksPerBar = song_.TicksPerBar();
    // A note or rest without a length takes that of the one before it, and the first takes a
    // quarter. This applies after flattening: in "( C4 D4:e )x2" the first C4 is a quarter, but
    // the second is an eighth.
    std::int64_t now = 0, lastLength = Song::kTicksPerBeat;
    bool tiePending = false;
    for (const Token& tok : flat) {
      if (tok.text == "|") {
        // A bar line only checks that the time so far is a multiple of a bar; it adds no time. It
        // also leaves tiePending alone, so a tie may cross it.
        if (now % ticksPerBar != 0)
          Fail(tok, fmt::format("bar line after {}: the notes before it do not fill whole bars",
                                DescribeLength(now, ticksPerBar)));
        continue;
      }
      std::string text = tok.text;
      bool tie = false;
      if (!text.empty() && text.back() == '~') {
        tie = true;
        text.pop_back();
      }
      double velocity = track.velocity;
      const size_t at = text.find('@');
      if (at != std::string::npos) {
        if (!ParseNumber(text.substr(at + 1), velocity) || velocity < 0 || velocity > 1)
          Fail(tok, fmt::format("velocity in '{}' must be a number 0..1", tok.text));
        text.erase(at);
      }
      const size_t colon = text.rfind(':');
      std::int64_t length = lastLength;
      if (colon != std::string::npos) {
        length = ParseDuration(tok, text.substr(colon + 1));
        text.erase(colon);
      }
      lastLength = length;

      std::vector<int> pitches;
      // A rest leaves `pitches` empty, so it makes no note but still moves `now` forward.
      if (text == "r") {
        if (tie) Fail(tok, "a rest cannot be tied");
      } else if (text == "x") {
        pitches.push_back(track.instrument.pitch);
      } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        std::istringstream names(text.substr(1, text.size() - 2));
        std::string name;
        while (names >> name) {
          const int p = ParsePitch(name);
          if (p < 0) Fail(tok, fmt::format("'{}' in chord '{}' is not a note like C4, F#3 or Bb2", name, tok.text));
          pitches.push_back(p);
        }
        if (pitches.empty()) Fail(tok, "empty chord");
      } else {
        const int p = ParsePitch(text);
        if (p < 0) Fail(tok, fmt::format("'{}' is not a note like C4, F#3 or Bb2, a rest 'r' or a hit 'x'", text));
        pitches.push_back(p);
      }

      if (tiePending) {
        // A pending tie means a note exists, since rests cannot be tied. The tied word lengthens
        // that note and its own velocity is dropped: "C4:q~ C4~ C4" is one note of 2880 ticks.
        // Chord pitches must match in written order, and a rest after a tie fails here.
        NoteEvent& prev = track.notes.back();
        if (prev.pitches != pitches) {
          const std::string from = PitchName(prev.pitches[0]);
          Fail(tok, fmt::format("tie from {} to '{}': a tie joins two equal notes", from, tok.text));
        }
        prev.length += length;
      } else if (!pitches.empty()) {
        track.notes.push_back({now, length, pitches, velocity, tok.line});
      }
      tiePending = tie;
      now += length;
    }
    if (tiePending) Fail(flat.back(), "the track ends on a tie with nothing to tie to");
    track.length = now;
    // The move empties the object behind track_, so it is reset right after; a null track_ then
    // means that no track is open.
    song_.tracks.push_back(std::move(track));
    track_.reset();
  }

  // Tempo and bars start at 0, a value their directives refuse, so 0 here means that the line was
  // never written.
  void Finish() {
    const std::string& file = song_.file;
    if (song_.tempo <= 0) throw SongError(fmt::format("{}: no 'tempo' line", file));
    if (song_.tracks.empty()) throw SongError(fmt::format("{}: no tracks", file));
    if (song_.loop && song_.bars == 0)
      Fail(loopLine_, "a loop needs a 'bars' line, so that its length is stated and checked");
    if (song_.loop && tailLine_.file) Fail(tailLine_, "a loop has no tail: its ring-out wraps onto its start");
    if (song_.bars > 0) {
      // Every track must fill the declared bars exactly, rests included. Eight bars of 4/4 need 8
      // * 3840 = 30720 ticks, and a track with no notes has length 0 and fails.
      const std::int64_t want = song_.bars * song_.TicksPerBar();
      for (const Track& t : song_.tracks)
        if (t.length != want)
          Fail(t.file, t.line, fmt::format("track '{}' lasts {}, but the song has {} bars", t.name,
                                           DescribeLength(t.length, song_.TicksPerBar()), song_.bars));
    }
  }

  Song song_;
  // Set from a track line until CloseTrack; while it is null, lines that are not directives are
  // refused.
  std::unique_ptr<Track> track_;
  // Words of the open track, with its groups not yet expanded.
  std::vector<Token> body_;
  std::vector<std::unique_ptr<std::string>> files_;
  // The file pointer stays null until the directive is seen.
  Token loopLine_{"", nullptr, 0};
  Token tailLine_{"", nullptr, 0};
};

}  // namespace

Song SongParser::ParseText(const std::string& text, const std::string& fileName) {
  // Each call gets a fresh parser, so nothing carries over between songs. The file name also gives
  // the song its name and is the base for relative includes.
  return Parser().Run(text, fileName);
}

Song SongParser::ParseFile(const std::filesystem::path& path) {
  // Binary mode leaves carriage returns in the text; the tokenizer treats them as blanks, so both
  // kinds of line ending work.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SongError(fmt::format("{}: cannot read the file", path.string()));
  std::ostringstream text;
  text << in.rdbuf();
  return ParseText(text.str(), path.string());
}

}  // namespace music
