#include "game/ui/EndGameUIPanel.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "game/PlayerRecords.h"
#include "game/ui/OfficeUIPanel.h"
#include "game/ui/StartGameUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void EndGameUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("backToTitle", backToTitle);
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
  if (!awaitingJingleEnd_ || !audioManager || !audioManager->bgmAudioSource) return;
  if (audioManager->bgmAudioSource->isPlaying()) return;
  awaitingJingleEnd_ = false;
  audioManager->PlayAudioClip(musicAfterJingle, Korvane::Audio::AudioManager::ClipType::RepeatBGM);
}

void EndGameUIPanel::ShowResult(int day, int reputation, int matches) {
  dayText->SetText(fmt::format("Day: {0}", day));
  reputationText->SetText(fmt::format("Reputation: {0}", reputation));
  successfulMatchText->SetText(fmt::format("Successful Matches: {0}", matches));
  newBestBadge->SetActive(playerRecords->newBest());
  // The jingle was started just before; its end brings the music back.
  awaitingJingleEnd_ = !musicAfterJingle.empty();
  ShowPanel();
}

void EndGameUIPanel::ShowEnding(bool outOfReputation, int day, int hearts, const std::string& lastAction) {
  if (headingText) headingText->SetText(outOfReputation ? "Game Over" : "Time's up!");
  if (verdictText)
    verdictText->SetText(outOfReputation ? fmt::format("The agency's reputation ran out on day {0}.", day)
                                         : fmt::format("The agency kept its doors open to day {0}.", day));
  if (ratingText) ratingText->SetText(Rating(hearts));
  for (size_t i = 0; i < heartImages.size(); ++i)
    if (heartImages[i]) heartImages[i]->color = int(i) < hearts ? earnedHeartColor : missingHeartColor;
  if (lastActionText) lastActionText->SetText(lastAction.empty() ? "" : "Last: " + lastAction);
}

std::string EndGameUIPanel::Rating(int hearts) {
  static const char* const kWords[] = {"lonely hearts", "a promising start", "a trusted matchmaker",
                                       "Cupid's own agency"};
  hearts = std::clamp(hearts, 0, kMostHearts);
  return fmt::format("{0} of {1} hearts: {2}", hearts, kMostHearts, kWords[hearts]);
}

void EndGameUIPanel::onClickBackButton() {
  awaitingJingleEnd_ = false;
  HidePanel();
  officeUIPanel->HidePanel();
  startGameUIPanel->ShowPanel();
}
