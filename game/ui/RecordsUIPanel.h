#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "korvane/presentation/UIPanel.h"

class PlayerRecords;

// The player's records over all games, opened from the title: the
// statistics as "Label: N" rows and the achievements with their progress
// ("Ten matches: 4/10"), the reached ones marked.
class RecordsUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(RecordsUIPanel, "RecordsUIPanel")

 public:
  // One statistic row: its label and the statistic it shows.
  struct StatisticRow {
    std::string label;      // "Games played"
    std::string statistic;  // "gamesPlayed"
    void DeclareFields(engine::FieldVisitor& v);
  };

  // Editor-set.
  engine::Ref<engine::Button> backButton;
  engine::Ref<engine::SceneObject> statisticList;    // the statistic rows are made here
  engine::Ref<engine::SceneObject> achievementList;  // and the achievement rows here
  std::string statisticRowTemplate;    // a template with a Text
  std::string achievementRowTemplate;  // a template with progressText, descriptionText and reachedText
  std::vector<StatisticRow> statisticRows;
  // At creation.
  engine::Ref<PlayerRecords> playerRecords;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // Brings every row up to date, then shows the panel.
  void ShowPanel() override;
  void onClickBackButton();

 private:
  struct AchievementRowTexts {
    engine::Ref<engine::Text> progress;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> reached;
  };
  // Makes the rows the first time.
  void MakeRows();
  void Refresh();

  std::vector<engine::Ref<engine::Text>> statisticTexts_;
  std::vector<AchievementRowTexts> achievementTexts_;
};
