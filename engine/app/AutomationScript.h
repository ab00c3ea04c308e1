#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Vector2.h"

namespace engine {

class Button;
class Engine;

// An automation script (--script FILE): one command a line, '#' starts a
// comment, blank lines are skipped.
//   click TEXT     press and release (one frame each) at the centre of the
//                  topmost visible, interactable button whose label text or
//                  object name is TEXT, through normal input routing
//   click @PATH    the same for the button at that object path
//                  ("UIRoot/PhoneUIPanel/Home/Interview", "[i]" picks the
//                  i-th of same-named siblings, from 0)
//   try-click TEXT as click, but nothing happens when there is no such button
//   tap X Y        press and release at reference coordinates
//   tap @PATH [FX FY]
//                  press and release at a point of the visible element at
//                  that object path, FX and FY fractions of its rectangle
//                  (0 0 top left, 1 1 bottom right; the centre by default)
//   drag X1 Y1 X2 Y2 SECONDS
//                  press at X1 Y1, move in a straight line to X2 Y2 over
//                  that many seconds of frames, release there
//   key NAME       a key pressed in one frame: Tab, Shift+Tab, Enter, Space,
//                  Escape, Up, Down, Left or Right (keyboard play; Escape is
//                  the back key)
//   wait SECONDS   run frames for that long
//   screen         print "screen:" and each visible text, in drawing order,
//                  as "text: PATH: TEXT" (line breaks and tabs as \n and \t)
//   expect TEXT    fail unless some visible text contains TEXT
// A failing command stops the script with a message naming the file, the
// line and what failed.
class AutomationScript {
 public:
  struct Command {
    int line = 0;
    std::string verb;
    std::string argument;
    float x = 0, y = 0;  // tap (fractions for tap @PATH); wait uses x
    float x2 = 0, y2 = 0, seconds = 0;  // drag
    InputEvent key;  // key
  };

  // False with the problem ("file:line: ...") when a line is not a command.
  bool Parse(std::string_view text, std::string fileName, std::string* error);
  bool Load(const std::string& path, std::string* error);

  // Runs every command against the engine (which has its scene loaded);
  // `print` gets what goes to standard output. False with the problem when
  // a command fails. Stops early, successfully, when the game quits.
  bool Run(Engine& engine, const std::function<void(std::string_view)>& print, std::string* error) const;

  const std::vector<Command>& commands() const { return commands_; }

  // A finger's press and release at reference coordinates: down in one
  // frame, up in the next, through normal input routing.
  static void Tap(Engine& engine, Vector2 at);
  // A finger pressed at `from`, moved to `to` over that many seconds of
  // frames (at least one move), and lifted there.
  static void Drag(Engine& engine, Vector2 from, Vector2 to, float seconds);

  // A key's event from its name in a script ("Shift+Tab"); false when
  // there is no such key.
  static bool KeyNamed(std::string_view name, InputEvent* key);

  // The visible texts of the last frame, as `screen` prints them.
  static std::string Screen();
  // The topmost visible, interactable button labelled or named so.
  static Button* FindButton(std::string_view text);
  // The object at a path from a root ("UIRoot/Panel/Button[1]").
  static class SceneObject* FindPath(std::string_view path);

 private:
  bool Fail(const Command& c, const std::string& what, std::string* error) const;
  std::string file_;
  std::vector<Command> commands_;
};

}  // namespace engine
