#pragma once

#include <cstddef>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/GameReplay.h"

class GameManager;

// Plays a kept game again on the game controller: the game is dealt from
// the replay's seed and each recorded action is carried out in turn at a
// steady pace, so it ends on the same end screen, with the same log lines,
// as the game that was played. After every action the game must stand
// where the recorded one stood; the first action after which it does not is
// where the replay parted from it, and the watching stops there, saying so.
//
// Started by the Records' Watch buttons, or by the program's --replay FILE
// (--replay-speed X); a headless run of that quits when the replay ends,
// with status 1 when it parted.
class ReplayPlayer : public engine::Component {
  ENGINE_TYPE(ReplayPlayer, "ReplayPlayer")

 public:
  // Editor-set: seconds between actions at speed 1.
  float secondsPerAction = 1.0f;
  // Before the first frame.
  engine::Ref<GameManager> gameManager;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnStart() override;
  void OnUpdate() override;

  // Starts watching. Speed multiplies the pace; 0 plays an action a frame.
  void Watch(const GameReplay& replay, float speed = 1.0f);
  // Carries out every action left at once and ends the watching.
  void RunToEnd();
  bool active() const { return active_; }
  // How the last watching ended, in a line: played out as recorded, or
  // where it parted. Empty while it runs.
  const std::string& verdict() const { return verdict_; }
  bool parted() const { return parted_; }

  // A replay file at any path, as --replay names it.
  static bool ReadFile(const std::string& path, GameReplay& out, std::string& problem);

 private:
  void StartFromCommandLine();
  // One action; false once the watching has ended.
  bool Advance();
  void Finish(bool parted, std::string verdict);

  GameReplay replay_;
  size_t next_ = 0;
  float speed_ = 1.0f;
  float waited_ = 0.0f;
  bool active_ = false;
  bool parted_ = false;
  bool quitAtEnd_ = false;
  bool commandLineChecked_ = false;
  std::string verdict_;
};
