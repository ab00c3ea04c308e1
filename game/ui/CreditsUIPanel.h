#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "korvane/presentation/UIPanel.h"

class StartGameUIPanel;

// The credits, shown over the title.
class CreditsUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(CreditsUIPanel, "CreditsUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Button> backToTitle;
  // Before the first frame.
  engine::Ref<StartGameUIPanel> startGameUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;

  void onClickBackButton();
};
