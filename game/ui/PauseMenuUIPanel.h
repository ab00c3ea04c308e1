#pragma once

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "korvane/presentation/UIPanel.h"

// The pause menu over a running game, opened by the heads-up display's menu
// button and by the back key in the office: go on playing, change the
// settings, read How to play (over the menu, where the menu has its
// button), or leave for the title (the game stays saved, so Continue picks
// it up). The back key closes it like Resume.
class PauseMenuUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(PauseMenuUIPanel, "PauseMenuUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Button> resumeButton;
  engine::Ref<engine::Button> settingsButton;
  engine::Ref<engine::Button> titleButton;
  engine::Ref<engine::Button> howToPlayButton;  // optional: How to play, over the menu

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  void OnClickResumeButton();
  void OnClickSettingsButton();
  void OnClickTitleButton();
  void OnClickHowToPlayButton();
};
