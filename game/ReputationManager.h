#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class InGameUIPanel;
namespace Korvane::Audio {
class AudioManager;
}

// The agency's reputation, the game's score. Every change shows on the
// heads-up display; crossing into another band swaps the music (low up to
// 33, mid 34 to 66, high from 67), and a reduction to 0 or below ends the
// game. Nothing clamps the value.
class ReputationManager : public engine::Component {
  ENGINE_TYPE(ReputationManager, "ReputationManager")

  static constexpr int kStartingReputation = 50;

  // Looked up before the first frame.
  engine::Ref<Korvane::Audio::AudioManager> audioManager;
  engine::Ref<InGameUIPanel> inGameUIPanel;

  void OnStart() override;

  int reputation() const { return reputation_; }
  // 50, shown, with no music swap.
  void ResetReputation();
  // A change below 1 is refused with a warning.
  void AddReputation(int reputationChange);
  void ReduceReputation(int reputationChange);

  // The band music the reputation chose last; empty since the last reset.
  const std::string& music() const { return music_; }
  // A saved game's value, shown, and its band music swapped in (none when
  // `music` is empty, as after a reset).
  void RestoreReputation(int reputation, const std::string& music);

 private:
  void ReputationChanged(int oldValue, int newValue);
  void SwapMusic(const char* key);

  int reputation_ = 0;
  std::string music_;
};
