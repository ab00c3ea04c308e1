#pragma once

#include <functional>
#include <string>

namespace engine {

// Hands a short text to the player's device to pass on. The window's
// platform says how: the browser's share sheet where it has one and its
// clipboard otherwise, the desktop's clipboard. Without one (headless, the
// text mode) the text is printed on standard output, for the player or the
// script to take.
class TextShare {
 public:
  enum class Outcome {
    Shared,   // a share sheet took it
    Copied,   // it is on the clipboard, to paste
    Printed,  // it went to standard output
    Failed,   // the platform would not take it (the log says why)
  };
  using Handler = std::function<Outcome(const std::string& text)>;

  // The platform's way, set when its window opens; an empty one puts the
  // printing back.
  static void SetHandler(Handler handler);
  static Outcome Share(const std::string& text);
};

}  // namespace engine
