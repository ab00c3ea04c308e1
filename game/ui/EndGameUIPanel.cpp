/*
 * Shows how a finished game went and leads back to the title. ShowEnding fills in the words and
 * hearts but leaves the screen hidden; ShowResult fills in the figures, the badge and the share
 * button, then shows it, so ShowEnding belongs before it. ShowResult also raises
 * awaitingJingleEnd_, which OnUpdate watches to bring in the next music. The shared line is not
 * stored but built from the current game whenever it is needed.
 */
#include "game/ui/EndGameUIPanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/TextShare.h"
#include "game/DailyGame.h"
#include "game/GameManager.h"
#include "game/PlayerRecords.h"
#include "game/ui/ToastUIPanel.h"
#include "game/ui/OfficeUIPanel.h"
#include "game/ui/StartGameUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void EndGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("backToTitle", backToTitle);
  v.Field("shareButton", shareButton);
  v.Field("dayText", dayText);
  v.Field("reputationText", reputationText);
  v.Field("successfulMatchText", successfulMatchText);
  v.Field("headingText", headingText);
  v.Field("verdictText", verdictText);
  v.Field("ratingText", ratingText);
  v.Field("lastActionText", lastActionText);
  v.Field("newBestBadge", newBestBadge);
  v.Field("heartImages", heartImages);
  v.Field("earnedHeartColor", earnedHeartColor);
  v.Field("missingHeartColor", missingHeartColor);
  v.Field("musicAfterJingle", musicAfterJingle);
}

void EndGameUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(backToTitle, [this] { onClickBackButton(); });
  if (shareButton) Korvane::UIButtonExtension::SetOnClickCallback(shareButton, [this] { OnClickShareButton(); });
  // Here rather than before the first frame: the results are filled in
  // before the screen is first shown.
  playerRecords = Korvane::Toolbox::Instance()->GetManager<PlayerRecords>();
}

void EndGameUIPanel::OnStart() {
  startGameUIPanel = uiManager()->GetPanel<StartGameUIPanel>();
  officeUIPanel = uiManager()->GetPanel<OfficeUIPanel>();
  audioManager = Korvane::Toolbox::Instance()->GetManager<Korvane::Audio::AudioManager>();
}

void EndGameUIPanel::OnUpdate() {
  // The audio manager is looked up in OnStart, so it may still be missing here; the flag then
  // stays raised and a later update tries again.
  if (!awaitingJingleEnd_ || !audioManager || !audioManager->bgmAudioSource) return;
  if (audioManager->bgmAudioSource->isPlaying()) {
    engine::Time::WakeAfter(0.1);  // the jingle ends on its own, with no frame to tell
    return;
  }
  // Lowered as the music starts, so it starts once for each result; left raised, any later silence
  // of the source would start it again.
  awaitingJingleEnd_ = false;
  audioManager->PlayAudioClip(musicAfterJingle, Korvane::Audio::AudioManager::ClipType::RepeatBGM);
}

void EndGameUIPanel::ShowResult(int day, int reputation, int matches) {
  dayText->SetText(fmt::format("Day: {0}", day));
  reputationText->SetText(fmt::format("Reputation: {0}", reputation));
  successfulMatchText->SetText(fmt::format("Successful Matches: {0}", matches));
  // Without a game the badge goes by the records alone.
  engine::Ref<GameManager> game = GameManager::instance();
  const bool watching = game && game->watching();
  // A watched game beats nothing: it was counted when it was played.
  newBestBadge->SetActive(playerRecords->newBest() && !watching);
  // The line is built here just to learn whether there is one; the tap builds it again.
  if (shareButton) shareButton->sceneObject()->SetActive(!ShareText().empty());
  // The jingle was started just before; its end brings the music back.
  awaitingJingleEnd_ = !musicAfterJingle.empty();
  ShowPanel();
}

std::string EndGameUIPanel::ShareText() {
  engine::Ref<GameManager> game = GameManager::instance();
  if (!game || !game->setup().daily()) return "";
  const GameSetup& setup = game->setup();
  std::string text = DailyGame::ShareText(setup.dailyDay, game->endDay(), game->endReputation(), game->endMatches(),
                                          game->Hearts(game->endMatches()));
  // A practice result is never passed off as the day's.
  if (setup.kind == GameSetup::Kind::Practice) {
    const std::string date = DailyGame::DisplayDate(setup.dailyDay);
    // Goes right behind the date, so this relies on DailyGame::ShareText writing the date exactly
    // as DisplayDate returns it.
    text.insert(text.find(date) + date.size(), " (practice)");
  }
  return text;
}

void EndGameUIPanel::OnClickShareButton() {
  const std::string text = ShareText();
  if (text.empty()) return;
  const engine::TextShare::Outcome outcome = engine::TextShare::Share(text);
  engine::Log::Info("shared: " + text);
  auto toast = uiManager()->GetPanel<ToastUIPanel>();
  // The toast is a courtesy: without that panel the text has still been handed to the share call.
  // An outcome other than the two below shows no note.
  if (!toast) return;
  if (outcome == engine::TextShare::Outcome::Copied) toast->ShowNote("Copied", "Paste it to share your result");
  if (outcome == engine::TextShare::Outcome::Failed) toast->ShowNote("Could not be shared", "Your result");
}

void EndGameUIPanel::ShowEnding(bool outOfReputation, int day, int hearts, const std::string& lastAction) {
  if (headingText) headingText->SetText(outOfReputation ? "Game Over" : "Time's up!");
  if (verdictText)
    verdictText->SetText(outOfReputation ? fmt::format("The agency's reputation ran out on day {0}.", day)
                                         : fmt::format("The agency kept its doors open to day {0}.", day));
  if (ratingText) ratingText->SetText(Rating(hearts));
  // Pictures below the count get the earned colour: with 2 hearts, pictures 0 and 1 are earned and
  // picture 2 is missing. The count is not clamped here, but one above the number of pictures just
  // colours them all.
  for (size_t i = 0; i < heartImages.size(); ++i)
    if (heartImages[i]) heartImages[i]->color = int(i) < hearts ? earnedHeartColor : missingHeartColor;
  // An empty action clears the label, so the line of an earlier game does not stay.
  if (lastActionText) lastActionText->SetText(lastAction.empty() ? "" : "Last: " + lastAction);
}

std::string EndGameUIPanel::Rating(int hearts) {
  static const char* const kWords[] = {"lonely hearts", "a promising start", "a trusted matchmaker",
                                       "Cupid's own agency"};
  // Clamped before it serves as an index: kWords needs one entry for each count from 0 to
  // kMostHearts, four in all. 2 gives "2 of 3 hearts: a trusted matchmaker", and 5 reads as 3.
  // Raising kMostHearts calls for another word.
  hearts = std::clamp(hearts, 0, kMostHearts);
  return fmt::format("{0} of {1} hearts: {2}", hearts, kMostHearts, kWords[hearts]);
}

void EndGameUIPanel::onClickBackButton() {
  // Drops the wait for the jingle, so the follow-up music is not started by this screen once the
  // player has left it.
  awaitingJingleEnd_ = false;
  HidePanel();
  officeUIPanel->HidePanel();
  startGameUIPanel->ShowPanel();
}
