#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "korvane/presentation/UIPanel.h"

class StartGameUIPanel;
class OfficeUIPanel;
class PlayerRecords;
namespace Korvane::Audio {
class AudioManager;
}

// The results of a finished game, and the way back to the title.
class EndGameUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(EndGameUIPanel, "EndGameUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Button> backToTitle;
  // Optional, editor-set: shown for a daily game (and its practice), to pass
  // on the result as a line of text.
  engine::Ref<engine::Button> shareButton;
  engine::Ref<engine::Text> dayText;
  engine::Ref<engine::Text> reputationText;
  engine::Ref<engine::Text> successfulMatchText;
  // Optional, editor-set: how it went. The heading tells a game that ran
  // its days from one that ran out of reputation, the verdict and the
  // rating say so in words, and the last action's result is shown here,
  // since that action's card closes when the game ends.
  engine::Ref<engine::Text> headingText;
  engine::Ref<engine::Text> verdictText;
  engine::Ref<engine::Text> ratingText;
  engine::Ref<engine::Text> lastActionText;
  engine::Ref<engine::SceneObject> newBestBadge;  // "New best!", shown when the game beat a best
  // Optional, editor-set: the game's hearts, one picture each, in the
  // earned colour up to the hearts earned and the missing one after; the
  // rating says the count in words too, for who cannot tell the colours.
  std::vector<engine::Ref<engine::UIImage>> heartImages;
  engine::Color earnedHeartColor = engine::Color::White();
  engine::Color missingHeartColor = engine::Color::Clear();
  // Before the first frame.
  engine::Ref<StartGameUIPanel> startGameUIPanel;
  engine::Ref<OfficeUIPanel> officeUIPanel;
  engine::Ref<Korvane::Audio::AudioManager> audioManager;
  // At creation.
  engine::Ref<PlayerRecords> playerRecords;

  // Editor-set: the music that follows the end's jingle, so the screen is
  // not left silent once "win" or "lose" has played out.
  std::string musicAfterJingle;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;
  // Starts musicAfterJingle once the jingle has ended, while the screen shows.
  void OnUpdate() override;

  // Fills in the three results and the badge, then shows the screen.
  void ShowResult(int day, int reputation, int matches);
  // Fills in how the game went, its hearts (0 to kMostHearts) included;
  // ShowResult then shows the screen.
  void ShowEnding(bool outOfReputation, int day, int hearts, const std::string& lastAction);
  static constexpr int kMostHearts = 3;
  // The rating line: the hearts in figures and a word for the agency.
  static std::string Rating(int hearts);
  // The line a daily game's result is shared as; empty for any other game.
  static std::string ShareText();
  void OnClickShareButton();
  // Back to the title; the office goes too, though no new game has started.
  void onClickBackButton();

 private:
  bool awaitingJingleEnd_ = false;
};
