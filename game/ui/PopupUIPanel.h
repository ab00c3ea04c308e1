#pragma once

#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/ClientInfo.h"
#include "game/PerkAffinity.h"
#include "game/PerkData.h"
#include "korvane/presentation/UIPanel.h"

namespace Korvane::Audio {
class AudioManager;
}

// The message card that opens after every day's action and at the start of
// a game: what the player did, what came of it, and, when clients left that
// day, a second page that names them. It decides nothing about the game.
class PopupUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(PopupUIPanel, "PopupUIPanel")

 public:
  // Editor-set.
  engine::Ref<engine::Text> dayText;
  engine::Ref<engine::Text> actionText;
  engine::Ref<engine::Text> resultText;
  engine::Ref<engine::Button> closeButton;
  // Optional, editor-set: the card's coloured edge, green or red for a match
  // result and the accent colour for every other card.
  engine::Ref<engine::UIImage> resultBand;
  engine::Color accentColor = engine::Color::FromHex("#E8506E").value();
  engine::Color successColor = engine::Color::FromHex("#3FB37F").value();
  engine::Color failureColor = engine::Color::FromHex("#D9534F").value();
  // Optional, editor-set: a match result's verdict in words and a mark
  // ("✓ Match made", "✕ No match") beside the band, in the deep success or
  // failure ink, so the band's colour is never all that tells them apart;
  // hidden on every other card.
  engine::Ref<engine::Text> verdictText;
  engine::Color successInk = engine::Color::FromHex("#187A4F").value();
  engine::Color failureInk = engine::Color::FromHex("#B8322E").value();
  // Optional, editor-set: one short line under the result, telling why a
  // match failed or what the leavers cost.
  engine::Ref<engine::Text> noteText;
  // Optional, editor-set: the card grows with its texts from minCardHeight
  // up to maxCardHeight, and the body scrolls beyond that. footerHeight is
  // the part of the card below the body (the OK button).
  engine::Ref<engine::RectTransform> card;
  engine::Ref<engine::RectTransform> surface;
  engine::Ref<engine::RectTransform> content;
  engine::Ref<engine::ScrollRect> body;
  float minCardHeight = 960;
  float maxCardHeight = 1184;
  float footerHeight = 136;
  // Optional, editor-set: the row of portraits at the top of the card (one
  // for an interview, the pair for a match, none otherwise), the heart or
  // the cross between a pair, the burst that celebrates a good match, and
  // the chip that names what an interview revealed and its kind.
  engine::Ref<engine::SceneObject> portraits;
  engine::Ref<engine::SceneObject> portraitLeft;
  engine::Ref<engine::SceneObject> portraitRight;
  engine::Ref<engine::SceneObject> matchMark;
  engine::Ref<engine::SceneObject> failMark;
  engine::Ref<engine::SceneObject> burst;
  engine::Ref<engine::SceneObject> revealChip;
  engine::Ref<engine::Text> revealKindText;
  engine::Ref<engine::Text> revealPerkText;
  // A failed pair's portraits are shown this faint: no celebration, a
  // dimmer card.
  float failedPortraitAlpha = 0.55f;

  // The popup's own animator, taken at creation; its "close" clip takes the
  // card out of view and ends with the panel hidden.
  engine::Ref<engine::Animator> animator;
  // Full names of clients who left and have not been shown yet.
  std::vector<std::string> clientLeaving;
  engine::Ref<Korvane::Audio::AudioManager> audioManager;  // before the first frame

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;

  // "Day {0} Summary"; does not open the card.
  void UpdateDay(int day);
  // The briefing of a new game.
  void StartGame();
  void ShowInterview(const ClientInfo& clientInfo, const PerkAffinity& perkAffinity);
  void ShowInterview(const ClientInfo& clientInfo, const PerkData& perkData);
  void ShowInterviewFail(const ClientInfo& clientInfo);
  // `reputation` is the size of the change, printed without a sign.
  void ShowMatchResult(const ClientInfo& client1, const ClientInfo& client2, bool result, int reputation);
  void ShowFindNewClients(int clientCount);
  // The line under a failed match's result: why it failed.
  void ShowMatchReason(const std::string& reason);
  // Replaces the names waiting for the leaving page.
  void QueueLeavingClients(std::vector<std::string> clientNames);
  // A continued game's card: the day's heading, open at the leaving page of
  // these clients.
  void ShowLeavingClients(int day, std::vector<std::string> clientNames);
  // With names waiting: turns the card to the leaving page. Otherwise closes it.
  void OnClickCloseButton();
  void HidePanelAnimation();
  // Open at the result of a match (the pair's portraits and their mark).
  bool showingMatchResult() const {
    return sceneObject()->activeInHierarchy() && portraits && portraits->activeSelf() &&
           ((matchMark && matchMark->activeSelf()) || (failMark && failMark->activeSelf()));
  }

 private:
  // Every page of the card: its band, its two lines, and no note.
  void ShowPage(const engine::Color& band, const std::string& action, const std::string& result);
  void SetBand(const engine::Color& color);
  enum class Outcome { None, Success, Failure };
  void SetVerdict(Outcome outcome);
  // The row of portraits: the client alone, or the pair with the outcome
  // of their match.
  void ShowPortraits(const ClientInfo& left, const ClientInfo* right, Outcome outcome);
  void ShowReveal(const std::string& kind, const std::string& perk);
  void HideExtras();
  // Turns the card to the page naming the clients who left, and forgets them.
  void ShowLeavingPage();
  void SetNote(const std::string& note);
  // Sizes the card to its texts and scrolls its body back to the top.
  void FitCard();
};
