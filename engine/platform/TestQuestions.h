#pragma once

#include <functional>
#include <string>

namespace engine {

// What a test of a build may ask the running game, as text the test parses.
// The engine's program side answers (engine/app/TestHook.cpp: the visible
// texts, the buttons a finger can reach, the frame counts); a platform with
// a way in for tests (the browser's page, window.matchmaker) passes the
// questions on. The answers sit above the platforms, so they are handed
// down here rather than called.
class TestQuestions {
 public:
  // By number too (the browser's page asks by number).
  enum class Question { Screen = 0, Buttons = 1, Frames = 2 };
  using Answerer = std::function<std::string()>;

  static void SetAnswerer(Question question, Answerer answerer);
  // "" while nobody answers it, or for a number that is no question.
  static std::string Ask(Question question);
};

}  // namespace engine
