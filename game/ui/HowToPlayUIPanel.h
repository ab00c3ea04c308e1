#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "korvane/presentation/UIPanel.h"

// How to play, in the game: the day, interviews, "?", what makes a match
// and its points, patience and the hearts, as short as the README's section
// and drawn from the same rules. Opened from the title and from the pause
// menu, over whichever of them opened it; "Back" leads back there.
class HowToPlayUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(HowToPlayUIPanel, "HowToPlayUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::ScrollRect> details;  // the page's text, opened at its top

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void ShowPanel() override;
  void onClickBackButton();
};
