#include "game/ReputationManager.h"

#include "engine/core/Log.h"
#include "game/GameManager.h"
#include "game/ui/InGameUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/UIManager.h"

namespace {

// The bands meet at 66 and 67, so every value has exactly one band.
constexpr int kLowBandTop = 33;
constexpr int kHighBandBottom = 67;

bool InMidBand(int value) { return value > kLowBandTop && value < kHighBandBottom; }

}  // namespace

void ReputationManager::OnStart() {
  engine::Ref<Korvane::Toolbox> toolbox = Korvane::Toolbox::Instance();
  inGameUIPanel = toolbox->GetManager<Korvane::UIManager>()->GetPanel<InGameUIPanel>();
  audioManager = toolbox->GetManager<Korvane::Audio::AudioManager>();
}

void ReputationManager::ResetReputation() {
  reputation_ = kStartingReputation;
  music_.clear();
  // The same value twice crosses no band, so this only refreshes the display.
  ReputationChanged(reputation_, reputation_);
}

void ReputationManager::AddReputation(int reputationChange) {
  if (reputationChange < 1) {
    engine::Log::Warning("Wrong usage of add reputation!");
    return;
  }
  const int old = reputation_;
  reputation_ += reputationChange;
  ReputationChanged(old, reputation_);
}

void ReputationManager::ReduceReputation(int reputationChange) {
  if (reputationChange < 1) {
    engine::Log::Warning("Wrong usage of reduce reputation!");
    return;
  }
  const int old = reputation_;
  reputation_ -= reputationChange;
  ReputationChanged(old, reputation_);
  // Comes last, so the final value is already shown. Further reductions at or below 0 call EndGame
  // again.
  if (reputation_ <= 0) GameManager::instance()->EndGame();
}

void ReputationManager::RestoreReputation(int reputation, const std::string& music) {
  reputation_ = reputation;
  music_ = music;
  inGameUIPanel->SetReputation(reputation_);
  if (!music_.empty())
    audioManager->PlayAudioClip(music_, Korvane::Audio::AudioManager::ClipType::SwapBGM);
}

void ReputationManager::ReputationChanged(int oldValue, int newValue) {
  // A gain counts up on the bar; a loss, and a new game's start, show at once.
  if (newValue > oldValue) inGameUIPanel->CountReputationTo(newValue);
  else inGameUIPanel->SetReputation(newValue);
  // Only a crossing into another band swaps the music; a jump from low to
  // high, or back, goes straight to the new band's piece.
  if (oldValue > kLowBandTop && newValue <= kLowBandTop) SwapMusic("bgmLow");
  else if (oldValue < kHighBandBottom && newValue >= kHighBandBottom) SwapMusic("bgmHigh");
  else if (InMidBand(newValue) && !InMidBand(oldValue)) SwapMusic("bgmMid");
}

void ReputationManager::SwapMusic(const char* key) {
  // Remembered so that music() can give it to a saved game.
  music_ = key;
  audioManager->PlayAudioClip(key, Korvane::Audio::AudioManager::ClipType::SwapBGM);
}
