/*
 * Runs plain-text scripts that play the game through its input queue and check what it shows. Load
 * reads the file and hands it to Parse, which checks the syntax of the whole text and stores typed
 * commands, so a misspelt line is reported before a frame has run. Run then works through them in
 * order, turning clicks, taps, drags and keys into input events and stepping the engine so that
 * the next command meets the result. Targets are found by path in the scene or by label among the
 * visible buttons, while the text checks read the last drawn frame. Errors carry the file name and
 * line number, and the first failure ends the run.
 */
#include "engine/app/AutomationScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/core.h>

#include "engine/app/Engine.h"
#include "engine/assets/ResourceStore.h"
#include "engine/core/Strings.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Accepts a string only if the whole of it is one finite number: "1.5" passes, "1.5x" and "" do
// not. Except for the empty case, *out is written even when the answer is false, so callers must
// look at the result first.
bool ParseNumber(std::string_view s, float* out) {
  s = TrimWhitespace(s);
  if (s.empty()) return false;
  // from_chars for floats is not everywhere the game builds; strtof on a
  // copy, rejecting anything left over.
  std::string copy(s);
  char* end = nullptr;
  *out = std::strtof(copy.c_str(), &end);
  // strtof also reads "inf" and "nan", and turns an overflowing value such as 1e50 into infinity;
  // isfinite refuses all of these.
  return end == copy.c_str() + copy.size() && std::isfinite(*out);
}

// Keeps a text with line breaks or tabs on one line of a report. Backslashes already in the text
// are not doubled, so the result is for reading and cannot be reliably turned back.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

// "Name[2]" -> Name, 2; "Name" -> Name, 0.
bool SplitIndex(std::string_view segment, std::string_view* name, int* index) {
  *index = 0;
  *name = segment;
  if (segment.empty() || segment.back() != ']') return true;
  size_t open = segment.rfind('[');
  if (open == std::string_view::npos) return false;
  // The digits lie between the brackets: for "Name[2]" open is 4 and the size 7, so one character
  // is taken from position 5.
  std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *index);
  // The digits must be used up entirely, which refuses "Name[2x]" and "Name[]"; from_chars reads a
  // minus sign for an int, hence the separate test for negatives.
  if (ec != std::errc() || p != digits.data() + digits.size() || *index < 0) return false;
  *name = segment.substr(0, open);
  return true;
}

// The returned views point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = text.find_first_not_of(" \t", pos);
    if (start == std::string_view::npos) break;
    size_t end = text.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    pos = end;
  }
  return words;
}

// The object's name or the complete text of an enabled label must match exactly, case included;
// part of a label is not enough.
bool Labelled(Button* button, std::string_view text) {
  if (button->sceneObject()->name() == text) return true;
  for (Text* label : button->sceneObject()->GetComponentsInChildren<Text>())
    if (label->enabled() && label->text == text) return true;
  return false;
}

// Names a button for an error message by its first enabled label with text, falling back to the
// object's name for a button without one.
std::string ButtonName(Button* button) {
  for (Text* label : button->sceneObject()->GetComponentsInChildren<Text>())
    if (label->enabled() && !label->text.empty()) return fmt::format("'{}'", Escape(label->text));
  return fmt::format("'{}'", button->sceneObject()->name());
}
}  // namespace

// The previous script is dropped before anything is checked, so a failed parse does not leave it
// in place. The error pointer may be null.
bool AutomationScript::Parse(std::string_view text, std::string fileName, std::string* error) {
  file_ = std::move(fileName);
  commands_.clear();
  // Editors that save a byte-order mark or a binary file given by mistake
  // would otherwise show up as an "unknown command" nobody can see.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    if (error) *error = file_ + ":1: the script starts with a UTF-8 byte-order mark (bytes EF BB BF); save it without one";
    return false;
  }
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    const size_t lineStart = text.rfind('\n', nul);
    const size_t line = size_t(std::count(text.begin(), text.begin() + long(nul), '\n')) + 1;
    const size_t column = nul - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    if (error) *error = fmt::format("{}:{}: a NUL byte at column {}; a script is plain text", file_, line, column);
    return false;
  }
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank lines and comments are counted too, so that the numbers in messages match the file.
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = TrimWhitespace(raw);
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    Command c;
    c.line = lineNo;
    size_t space = line.find_first_of(" \t");
    c.verb = std::string(line.substr(0, space));
    std::string_view arg = space == std::string_view::npos ? std::string_view() : TrimWhitespace(line.substr(space));
    c.argument = std::string(arg);
    auto bad = [&](const std::string& what) {
      if (error) *error = fmt::format("{}:{}: {}", file_, lineNo, what);
      return false;
    };
    if (c.verb == "click" || c.verb == "try-click") {
      // Run looks at the first character of the argument to spot an @path, so an empty one must
      // not get past here.
      if (arg.empty()) return bad(c.verb + " needs a button's text or @path");
    } else if (c.verb == "expect") {
      // An empty string is found in every text, so such a check would pass on any visible text.
      if (arg.empty()) return bad("expect needs the text to look for");
    } else if (c.verb == "tap" && !arg.empty() && arg.front() == '@') {
      std::vector<std::string_view> words = Words(arg);
      // Only the path is kept as the argument, because Run takes everything after the '@' as the
      // path. The words still point into the script's text, so this assignment does not disturb
      // them.
      c.argument = std::string(words[0]);
      // Without fractions the tap goes to the middle of the object.
      c.x = c.y = 0.5f;
      if (words[0].size() < 2 || (words.size() != 1 && words.size() != 3) ||
          (words.size() == 3 && (!ParseNumber(words[1], &c.x) || !ParseNumber(words[2], &c.y))))
        return bad("tap @PATH takes a path and, if anything, two fractions FX FY, got '" + std::string(arg) + "'");
    } else if (c.verb == "tap") {
      // Everything after the first gap must parse as a single number, so "10 20 30" is refused:
      // "20 30" leaves characters over.
      size_t gap = arg.find_first_of(" \t");
      if (gap == std::string_view::npos || !ParseNumber(arg.substr(0, gap), &c.x) ||
          !ParseNumber(arg.substr(gap), &c.y))
        return bad("tap needs two numbers, X and Y, or @PATH, got '" + c.argument + "'");
    } else if (c.verb == "drag") {
      std::vector<std::string_view> words = Words(arg);
      if (words.size() != 5 || !ParseNumber(words[0], &c.x) || !ParseNumber(words[1], &c.y) ||
          !ParseNumber(words[2], &c.x2) || !ParseNumber(words[3], &c.y2) || !ParseNumber(words[4], &c.seconds) ||
          c.seconds < 0)
        return bad("drag needs X1 Y1 X2 Y2 SECONDS (seconds 0 or more), got '" + c.argument + "'");
    } else if (c.verb == "wait") {
      // The seconds of a wait are kept in x, the field that holds a coordinate for tap and drag.
      if (!ParseNumber(arg, &c.x) || c.x < 0) return bad("wait needs seconds (0 or more), got '" + c.argument + "'");
    } else if (c.verb == "key") {
      if (!KeyNamed(arg, &c.key))
        return bad("key needs a key's name (Tab, Shift+Tab, Enter, Space, Escape, Up, Down, Left, Right), got '" +
                   c.argument + "'");
    } else if (c.verb == "screen") {
      if (!arg.empty()) return bad("screen takes nothing after it");
    } else {
      return bad("unknown command '" + c.verb + "' (commands: click, try-click, tap, drag, key, wait, screen, expect)");
    }
    commands_.push_back(std::move(c));
    if (end == text.size()) break;
  }
  return true;
}

bool AutomationScript::Load(const std::string& path, std::string* error) {
  // The asset store's reader tells a missing script from an unreadable one
  // or a directory.
  const fs::path file(path);
  // A bare file name has no parent path, so the current folder stands in for it.
  ResourceStore folder(file.parent_path().empty() ? "." : file.parent_path().string());
  FileRead read = folder.Read(file.filename().string());
  if (!read) {
    // The store's message is cut after its first ": " and the script's path as given is put in
    // front instead.
    if (error) *error = "cannot read the script " + path + ": " + read.problem.substr(read.problem.find(": ") + 2);
    return false;
  }
  return Parse(read.bytes, path, error);
}

// Returns false in every case, so that Run can report and stop in one statement.
bool AutomationScript::Fail(const Command& c, const std::string& what, std::string* error) const {
  if (error) *error = fmt::format("{}:{}: {} {}: {}", file_, c.line, c.verb, c.argument, what);
  return false;
}

// Names are matched whole and with their case: "tab" is unknown, and Shift is accepted only with
// Tab. *key is left alone when nothing matches.
bool AutomationScript::KeyNamed(std::string_view name, InputEvent* key) {
  using Key = InputEvent::KeyCode;
  static constexpr struct {
    std::string_view name;
    Key key;
    bool shift;
  } kKeys[] = {{"Tab", Key::Tab, false},    {"Shift+Tab", Key::Tab, true}, {"Enter", Key::Enter, false},
               {"Space", Key::Space, false}, {"Escape", Key::Back, false},  {"Up", Key::Up, false},
               {"Down", Key::Down, false},   {"Left", Key::Left, false},    {"Right", Key::Right, false}};
  for (const auto& k : kKeys) {
    if (k.name != name) continue;
    *key = InputEvent{};
    key->kind = InputEvent::Kind::Key;
    key->key = k.key;
    key->shift = k.shift;
    return true;
  }
  return false;
}

// The first segment picks a root, the rest is looked up below it. "Card[1]/Label" takes the second
// live root named Card and searches it for Label.
SceneObject* AutomationScript::FindPath(std::string_view path) {
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash), name;
  int index = 0;
  if (!SplitIndex(first, &name, &index)) return nullptr;
  SceneObject* root = nullptr;
  int seen = 0;
  for (SceneObject* r : World::Current().roots()) {
    // Destroyed roots are passed over before counting, so they do not shift the index of the live
    // ones.
    if (r->IsDestroyed() || r->name() != name) continue;
    if (seen++ == index) {
      root = r;
      break;
    }
  }
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

// The first match in the order of VisibleButtons wins, so an earlier button whose object has this
// name is chosen over a later one with this label.
Button* AutomationScript::FindButton(std::string_view text) {
  for (Button* b : UIModule::Current().VisibleButtons())
    if (Labelled(b, text)) return b;
  return nullptr;
}

std::string AutomationScript::Screen() {
  std::string out = "screen:\n";
  for (const DrawnElement& e : UIModule::Current().frame().elements) {
    // Elements with nothing left of their visible rect are skipped, as they are by expect.
    if (e.kind != DrawnElement::Kind::Text || e.visibleRect().empty()) continue;
    // The frame holds ids, not pointers, so the object is looked up again; "?" is printed if no
    // live scene object answers to the id.
    auto* object = dynamic_cast<SceneObject*>(Object::FindLive(e.objectId));
    std::string path = object ? object->GetPath() : std::string("?");
    out += "text: " + path + ": " + Escape(e.text) + "\n";
  }
  return out;
}

// Press and release go in separate frames, so the game runs one step with the pointer held down. A
// tap therefore moves the game on by two frames.
void AutomationScript::Tap(Engine& engine, Vector2 at) {
  InputEvent down;
  down.kind = InputEvent::Kind::PointerDown;
  down.position = at;
  engine.PushInput(down);
  engine.Step();
  InputEvent up = down;
  up.kind = InputEvent::Kind::PointerUp;
  engine.PushInput(up);
  engine.Step();
}

void AutomationScript::Drag(Engine& engine, Vector2 from, Vector2 to, float seconds) {
  InputEvent e;
  e.kind = InputEvent::Kind::PointerDown;
  e.position = from;
  engine.PushInput(e);
  engine.Step();
  // One move is sent per fixed step: 0.5 seconds at a step of 1/60 makes 30 moves, and 32 frames
  // with the press and release. A drag of 0 seconds still gets one move, straight to the end
  // point.
  const int moves = std::max(1, int(std::lround(seconds / engine.options().fixedStep)));
  e.kind = InputEvent::Kind::PointerMove;
  for (int i = 1; i <= moves; ++i) {
    float t = float(i) / float(moves);
    e.position = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
    engine.PushInput(e);
    engine.Step();
  }
  e.kind = InputEvent::Kind::PointerUp;
  e.position = to;
  engine.PushInput(e);
  engine.Step();
}

bool AutomationScript::Run(Engine& engine, const std::function<void(std::string_view)>& print,
                           std::string* error) const {
  // The first frame lays out and draws what the scene shows.
  engine.Step();
  int lastRun = 0;
  for (const Command& c : commands_) {
    if (engine.quitRequested()) {
      // What the rest would have checked is not known: a script that
      // expects something after the game ended has failed.
      for (const Command& rest : commands_)
        if (rest.line > lastRun && rest.verb == "expect")
          return Fail(rest, fmt::format("the game quit (after line {}) before this could be checked", lastRun), error);
      return true;
    }
    // Set before the command runs, so a quit caused by this command counts it as done, and only
    // expects on later lines fail the script.
    lastRun = c.line;
    UIModule* ui = &UIModule::Current();
    if (c.verb == "click" || c.verb == "try-click") {
      Button* button = nullptr;
      if (c.argument.front() == '@') {
        std::string path = c.argument.substr(1);
        SceneObject* object = FindPath(path);
        if (!object) {
          // try-click passes over a missing, buttonless or hidden target without stepping a frame.
          if (c.verb == "try-click") continue;
          return Fail(c, "no object at '" + path + "'", error);
        }
        button = object->GetComponent<Button>();
        if (!button) {
          if (c.verb == "try-click") continue;
          return Fail(c, "'" + path + "' has no button", error);
        }
        bool shown = false;
        if (ui)
          for (Button* b : ui->VisibleButtons()) shown = shown || b == button;
        // Having a Button component is not enough: a tap at the place of one that is hidden or
        // disabled could not press it.
        if (!shown) {
          if (c.verb == "try-click") continue;
          return Fail(c, "the button at '" + path + "' is not visible or not interactable", error);
        }
      } else {
        button = FindButton(c.argument);
        if (!button) {
          if (c.verb == "try-click") continue;
          std::string seen;
          int count = 0;
          if (ui)
            for (Button* b : ui->VisibleButtons()) {
              // Lists at most twelve buttons; a thirteenth is replaced by the dots.
              if (count++ == 12) {
                seen += ", ...";
                break;
              }
              seen += (seen.empty() ? "" : ", ") + ButtonName(b);
            }
          return Fail(c,
                      "no visible, interactable button labelled or named '" + c.argument + "'" +
                          (seen.empty() ? std::string(" (no button is visible)") : " (visible buttons: " + seen + ")"),
                      error);
        }
      }
      // The button is pressed with pointer events rather than by calling its handler, so whatever
      // handles input on the way is exercised too.
      Tap(engine, ui->VisibleRectOf(button->sceneObject()).center());
    } else if (c.verb == "tap" && c.argument.front() == '@') {
      std::string path = c.argument.substr(1);
      SceneObject* object = FindPath(path);
      if (!object) return Fail(c, "no object at '" + path + "'", error);
      Rect r = ui ? ui->VisibleRectOf(object) : Rect{};
      if (r.empty()) return Fail(c, "the object at '" + path + "' is not visible", error);
      // The fractions run across the visible rect from its x and y: with x 100, width 200 and FX
      // 0.25 the tap lands at 150.
      Tap(engine, {r.x + r.width * c.x, r.y + r.height * c.y});
    } else if (c.verb == "tap") {
      Tap(engine, {c.x, c.y});
    } else if (c.verb == "drag") {
      Drag(engine, {c.x, c.y}, {c.x2, c.y2}, c.seconds);
    } else if (c.verb == "key") {
      engine.PushInput(c.key);
      engine.Step();
    } else if (c.verb == "wait") {
      // A wait of 0 runs no frame at all.
      if (c.x > 0) engine.RunFor(c.x);
    } else if (c.verb == "screen") {
      print(Screen());
    } else if (c.verb == "expect") {
      // Looks for the argument as a part of one element's text, with case, so words spread over
      // two elements do not match. No frame is stepped here: the check reads what the previous
      // command left drawn, and a slow change needs a wait before it.
      bool found = false;
      if (ui)
        for (const DrawnElement& e : ui->frame().elements)
          found = found || (e.kind == DrawnElement::Kind::Text && !e.visibleRect().empty() &&
                            e.text.find(c.argument) != std::string::npos);
      if (!found) return Fail(c, "no visible text contains '" + c.argument + "'", error);
    }
  }
  return true;
}

}  // namespace engine
