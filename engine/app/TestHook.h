#pragma once

#include <string>

namespace engine {

// The answers to what a test of a build asks the running game
// (TestQuestions): any platform could pass the questions on; the browser's
// page does (window.matchmaker).
class TestHook {
 public:
  // The visible texts, as the automation's `screen` prints them.
  static std::string Screen();
  // The buttons a finger can reach now, with their path, label and
  // rectangle in window points (CSS pixels), and whether the keyboard's
  // focus ring is on it: a JSON array.
  static std::string Buttons();
  // How many frames ran and how many of them drew: a JSON object.
  static std::string Frames();
};

}  // namespace engine
