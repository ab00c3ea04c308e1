#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/UIPanel.h"

struct AchievementEntry;
namespace engine {
struct PlayerNotice;
}

// A small note that slides in near the top of the screen when an achievement
// is reached, or when a saved file could not be read, saved or used (the
// engine's player notices, which it hears of as the engine delivers them),
// stays a moment and slides out; several wait their turn, one at a time.
// It never covers what a finger may want: it waits while a popup card is
// open (the card that tells of a match is the moment to read, and the note
// comes when it closes), and it takes the highest place on the screen that
// meets no button, slider or coach mark in reach, looked at again every
// frame, so a screen that opens under it moves it out of the way, or sends
// it back to wait when there is no room. Nothing in it is a raycast target,
// so a tap on it still goes through to whatever is below.
class ToastUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(ToastUIPanel, "ToastUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::SceneObject> toast;  // shown with its animator's "show" clip
  engine::Ref<engine::Animator> animator;  // its "hide" trigger slides it out and deactivates it
  engine::Ref<engine::Text> headingText;
  engine::Ref<engine::Text> nameText;
  float holdSeconds = 2.5f;  // time in full view
  float margin = 16;         // kept free at the screen's edges

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

  // Queues the note of one reached achievement.
  void ShowAchievement(const AchievementEntry& entry);
  // Queues the notes of problems with the player's data or storage: one
  // note for the notices of one delivery that say the same, naming the
  // first thing and how many more.
  void ShowPlayerNotices(const std::vector<engine::PlayerNotice>& notices);
  // Queues a note of the game's own ("Copied", and what it was).
  void ShowNote(std::string heading, std::string subject) { Queue(std::move(heading), std::move(subject)); }
  // The words of a notice: what happened and why, and to what, named as
  // the player knows it ("Your records"), never by its file.
  static std::pair<std::string, std::string> Wording(const engine::PlayerNotice& notice);
  bool showing() const { return toast && toast->activeSelf(); }

 private:
  void Queue(std::string heading, std::string subject);
  void ShowNext();
  // Whether a popup card is open: notes wait for it to close.
  bool CardOpen() const;
  // The top of the highest place clear of everything a finger may want,
  // from the screen's top; negative when there is none.
  float ClearTop() const;
  // The note's own rectangle at rest (its shadow included) with its top at y.
  engine::Rect RestRect(float y) const;

  std::deque<std::pair<std::string, std::string>> waiting_;  // heading, name
  std::pair<std::string, std::string> shown_;
  float shownFor_ = 0;
  bool hiding_ = false;
  uint64_t noticesSubscription_ = 0;
};
