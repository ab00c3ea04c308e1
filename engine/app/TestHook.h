#pragma once

#include <string>

namespace engine {

// What a test of the browser build asks the running game (the page's
// window.matchmaker), as text the page parses. Any platform could answer
// the same; only the browser exports them.
class TestHook {
 public:
  // The visible texts, as the automation's `screen` prints them.
  static std::string Screen();
  // The buttons a finger can reach now, with their path, label and
  // rectangle in window points (CSS pixels): a JSON array.
  static std::string Buttons();
  // How many frames ran and how many of them drew: a JSON object.
  static std::string Frames();
};

}  // namespace engine
