#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/core/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameReplay.h"
#include "korvane/presentation/UIPanel.h"

class PlayerRecords;
struct GameReplay;

// The player's records over all games, opened from the title: the
// statistics as "Label: N" rows, the daily games (played, the run of days,
// the best result and the last seven days as a row of marks), the kept
// games with a Watch button each, and the achievements with their progress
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
  // Optional, editor-set: the daily games' rows are made in dailyList (with
  // statisticRowTemplate); dailyMarks holds seven marks, oldest day first,
  // each an Image with a Text child; a kept game's row (replayRowTemplate:
  // summaryText and watchButton) is made in replayList.
  engine::Ref<engine::SceneObject> dailyList;
  engine::Ref<engine::SceneObject> dailyMarks;
  engine::Ref<engine::SceneObject> replayList;
  std::string replayRowTemplate;
  engine::Color playedMarkColor = engine::Color::FromHex("#F5A623").value();
  engine::Color missedMarkColor = engine::Color::FromHex("#F6ECE2").value();
  // At creation.
  engine::Ref<PlayerRecords> playerRecords;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;

  // Brings every row up to date, then shows the panel.
  void ShowPanel() override;
  void onClickBackButton();
  // Leaves the records and the title for a kept game played again.
  void Watch(const GameReplay& replay);
  // "2 Jan 2027, 17:30\n1 heart, 3 matches\nday 30, daily, the best"
  static std::string Summary(const GameReplay& replay, int hearts, bool best);

 private:
  struct AchievementRowTexts {
    engine::Ref<engine::Text> progress;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> reached;
  };
  // Makes the rows the first time.
  void MakeRows();
  void Refresh();
  void RefreshDaily();
  void RefreshReplays();

  std::vector<engine::Ref<engine::Text>> statisticTexts_;
  std::vector<AchievementRowTexts> achievementTexts_;
  std::vector<engine::Ref<engine::Text>> dailyTexts_;
  struct ReplayRow {
    engine::Ref<engine::SceneObject> row;
    engine::Ref<engine::Text> summary;
    engine::Ref<engine::Button> watch;
  };
  std::vector<ReplayRow> replayRows_;
  std::vector<GameReplay> shownReplays_;  // what each row's Watch plays
};
