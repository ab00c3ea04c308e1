#pragma once

#include <cstdint>

#include "engine/core/Vector2.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/UIPanel.h"

class LaptopUIPanel;
class OfficeUIPanel;
class PauseMenuUIPanel;
class PhoneUIPanel;
class PopupUIPanel;
namespace Korvane {
class SettingsManager;
}

// The coach marks of a profile's first game, one at a time and in the order
// the player meets what they point at: the phone, the laptop, a card's
// patience meter once the laptop lists one, the confirmation's "Arrange
// match", then the card with the match's result. Each waits until what it
// points at is in front, and sits beside it, never over it nor over the
// card the player goes to next (the list's next client); any tap dismisses
// it; nothing in
// the panel is a raycast target, so that tap still reaches what is below
// (a tap on the phone opens the phone). The settings' "show tips" flag says
// whether tips are still to be shown, so the settings' switch reads "on"
// while they are: it is cleared, and saved, once the game's tips are over
// (the last one dismissed, or the game left after one had appeared). The
// switch turned off during the game ends its tips at once; turned on, it
// brings them back for the next game.
class TipsUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(TipsUIPanel, "TipsUIPanel")

 public:
  enum class Tip { None, Phone, Laptop, Patience, Confirmation, Result };

  // Editor-set.
  engine::Ref<engine::RectTransform> tip;      // the card, placed beside its element
  engine::Ref<engine::Text> tipText;
  engine::Ref<engine::RectTransform> pointer;  // the stem from the card to the element
  float gap = 28;                              // between the card and its element
  float margin = 24;                           // kept free at the screen's edges
  // How long an element is in front before its tip appears: the tap that
  // dismissed the last tip has done its work by then.
  float settleSeconds = 0.4f;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

  // A new game has begun: its tips start when the tips are still to be shown.
  void StartGame();
  // The game is left (for the title, or at its end): its tips are over.
  void LeaveGame();

  // The tip waiting for its element or shown now (None: no more this game).
  Tip pending() const { return pending_; }
  bool tipShown() const { return tip && tip->sceneObject()->activeSelf(); }

 private:
  // The element the pending tip points at, when it is in front now.
  engine::SceneObject* Target() const;
  // What the tip must leave in view beside its element: the card after the
  // one whose meter it points at (nullptr: nothing).
  engine::SceneObject* NextCard(const engine::SceneObject* target) const;
  // Shows the pending tip beside its element, when there is room for it.
  void ShowTip(engine::SceneObject* target);
  // Places the card and its stem; false when it cannot help covering its
  // element or the next card.
  bool PlaceBeside(engine::SceneObject* target);
  // The card's height to its text.
  void FitToText();
  void Dismiss();
  // Clears and saves the settings' flag: the tips have been seen.
  void TipsSeen();
  Korvane::SettingsManager& settings() const;

  Tip pending_ = Tip::None;
  bool anyShown_ = false;  // a tip of this game has appeared
  float inFrontFor_ = 0;
  uint64_t pointerSubscription_ = 0;
  engine::Ref<OfficeUIPanel> office_;
  engine::Ref<PhoneUIPanel> phone_;
  engine::Ref<LaptopUIPanel> laptop_;
  engine::Ref<PopupUIPanel> popup_;
  engine::Ref<PauseMenuUIPanel> pauseMenu_;
};
