/*
 * Fills one reused card with the news of the day: the opening briefing, an interview, a search, a
 * match or the clients who left. A page starts from ShowPage, which sets the band and the two main
 * texts and clears what the last page added; portraits, reveal chip, verdict and note go on after
 * that, and FitCard then measures the card again. Names in clientLeaving wait behind the page on
 * show: the close button turns to them first, and closes the card only once that list is empty.
 */
#include "game/ui/PopupUIPanel.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "engine/core/RandomSource.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameManager.h"
#include "game/ui/ClientUITag.h"
#include "game/ui/Motion.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/AudioManager.h"
#include "korvane/presentation/UIButtonExtension.h"

namespace {

// Each draw picks afresh; the same line may well come twice in a row.
template <size_t N>
const char* Draw(const std::array<const char*, N>& lines) {
  // The array passed in is often a temporary, but the pointer returned is to a string literal and
  // stays valid after the array is gone.
  return lines[size_t(engine::Random::Range(0, int(N)))];
}

// A space and the client's name follow the opener, so "You interviewed" reads on as one sentence.
std::array<const char*, 3> InterviewOpeners() {
  return {"You interviewed", "So tell me about yourself...", "Let's get started, shall we"};
}

std::array<const char*, 7> SuccessLines() {
  return {"They succeeded!",
          "It was a match made in heaven",
          "They talk, laugh and lived happily ever after",
          "It was love at first sight",
          "Their hearts are in sync!",
          "Partners in crime, minds as one",
          "Two hearts beat as one"};
}

std::array<const char*, 6> FailureLines() {
  return {"They didn't hit it off...",
          "The date was disastrous...",
          "It was a bad date...",
          "They meet for 5 minutes before they tried to kill each other",
          "They agree just to be 'friends'",
          "The date ended on a sour note..."};
}

// Each ending follows a client's name and a space, so it has to start with a verb.
std::array<const char*, 6> LeavingEndings() {
  return {"left disappointed and vowed to never return again",
          "left the agency after several bad matches",
          "left the agency in a fit of anger",
          "left the agency along with a bad review",
          "found the service dissatisfying and left swiftly",
          "said while leaving \"I won't be coming back here again!\""};
}

}  // namespace

void PopupUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("dayText", dayText);
  v.Field("actionText", actionText);
  v.Field("resultText", resultText);
  v.Field("closeButton", closeButton);
  v.Field("resultBand", resultBand);
  v.Field("accentColor", accentColor);
  v.Field("successColor", successColor);
  v.Field("failureColor", failureColor);
  v.Field("verdictText", verdictText);
  v.Field("successInk", successInk);
  v.Field("failureInk", failureInk);
  v.Field("noteText", noteText);
  v.Field("card", card);
  v.Field("surface", surface);
  v.Field("content", content);
  v.Field("body", body);
  v.Field("minCardHeight", minCardHeight);
  v.Field("maxCardHeight", maxCardHeight);
  v.Field("footerHeight", footerHeight);
  v.Field("portraits", portraits);
  v.Field("portraitLeft", portraitLeft);
  v.Field("portraitRight", portraitRight);
  v.Field("matchMark", matchMark);
  v.Field("failMark", failMark);
  v.Field("burst", burst);
  v.Field("revealChip", revealChip);
  v.Field("revealKindText", revealKindText);
  v.Field("revealPerkText", revealPerkText);
  v.Field("failedPortraitAlpha", failedPortraitAlpha);
}

void PopupUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(closeButton, [this] { OnClickCloseButton(); });
  animator = GetComponent<engine::Animator>();
}

// ShowMatchResult may call this before the first frame; running it again then only looks the same
// manager up once more.
void PopupUIPanel::OnStart() { audioManager = Korvane::Toolbox::Instance()->GetManager<Korvane::Audio::AudioManager>(); }

// Interview, match and search pages leave the day heading as it is, so it has to be set separately
// for them.
void PopupUIPanel::UpdateDay(int day) { dayText->SetText(fmt::format("Day {0} Summary", day)); }

// The numbers in the briefing are plain text, not read from the game manager; a change to the
// starting clients, the reputation or the length of the game has to be made here too.
void PopupUIPanel::StartGame() {
  Korvane::UIPanel::ShowPanel();
  // The briefing heads the card with day 0, before the first day passes.
  UpdateDay(0);
  // Names still waiting from an earlier game would otherwise come up when the briefing is closed.
  clientLeaving.clear();
  ShowPage(accentColor,
           "Matchmake as many people as you can!\n"
           "But don't leave them alone for too long or they'll start leaving.",
           "You'll start with 4 clients and 50 reputation points, \n"
           "make sure to keep your reputation points high!\n"
           "The game will end in 30 days.");
}

void PopupUIPanel::ShowInterview(const ClientInfo& clientInfo, const PerkAffinity& perkAffinity) {
  Korvane::UIPanel::ShowPanel();
  // The opener is drawn first, as the card reads.
  std::string action = fmt::format("{0} {1}", Draw(InterviewOpeners()), clientInfo.clientName);
  ShowPage(accentColor, action,
           fmt::format("{0} apparently {1} {2}", clientInfo.clientName, perkAffinity.affinity,
                       perkAffinity.perkData->perkName));
  ShowPortraits(clientInfo, nullptr, Outcome::None);
  ShowReveal(std::string(engine::EnumName(perkAffinity.affinity)), perkAffinity.perkData->perkName);
  // ShowPage fitted the card while the portraits and the chip were hidden; now that they take up
  // room it is measured again.
  FitCard();
}

void PopupUIPanel::ShowInterview(const ClientInfo& clientInfo, const PerkData& perkData) {
  Korvane::UIPanel::ShowPanel();
  std::string action = fmt::format("{0} {1}", Draw(InterviewOpeners()), clientInfo.clientName);
  ShowPage(accentColor, action, fmt::format("{0} has {1} perk!", clientInfo.clientName, perkData.perkName));
  ShowPortraits(clientInfo, nullptr, Outcome::None);
  ShowReveal("Perk", perkData.perkName);
  FitCard();
}

// For an interview that reveals nothing: the opener is fixed instead of drawn, and the reveal chip
// stays hidden as ShowPage left it.
void PopupUIPanel::ShowInterviewFail(const ClientInfo& clientInfo) {
  Korvane::UIPanel::ShowPanel();
  ShowPage(accentColor, fmt::format("You interviewed {0}", clientInfo.clientName),
           fmt::format("{0} has nothing else to disclose", clientInfo.clientName));
  ShowPortraits(clientInfo, nullptr, Outcome::None);
  FitCard();
}

// The reputation is printed as given for both outcomes, and the words around it say gain or lose.
// A loss is therefore passed as a positive number: 5 reads "You lose 5 reputation".
void PopupUIPanel::ShowMatchResult(const ClientInfo& client1, const ClientInfo& client2, bool result,
                                   int reputation) {
  Korvane::UIPanel::ShowPanel();
  // The sound comes before the line is drawn, so it never depends on the draw.
  // A continued game may show its first card with a match, before the
  // card's first frame has looked the manager up.
  if (!audioManager) OnStart();
  audioManager->PlayAudioClip(result ? "sfx_success" : "sfx_fail", Korvane::Audio::AudioManager::ClipType::SFX);
  // Only the branch for the actual outcome is evaluated, so a match makes exactly one draw.
  ShowPage(result ? successColor : failureColor,
           fmt::format("You tried to match {0} and {1}", client1.clientName, client2.clientName),
           result ? fmt::format("{0}\nYou gain {1} reputation, and they'll be leaving your database with thanks",
                                Draw(SuccessLines()), reputation)
                  : fmt::format("{0}\nYou lose {1} reputation in the process", Draw(FailureLines()), reputation));
  ShowPortraits(client1, &client2, result ? Outcome::Success : Outcome::Failure);
  SetVerdict(result ? Outcome::Success : Outcome::Failure);
  FitCard();
}

// The plural "s" comes with counts above one: 1 gives "1 client!", 3 gives "3 clients!". Nothing
// is added after ShowPage, so its own fit is enough.
void PopupUIPanel::ShowFindNewClients(int clientCount) {
  Korvane::UIPanel::ShowPanel();
  ShowPage(accentColor, "You tried to find more clients",
           fmt::format("You found {0} client{1}!", clientCount, clientCount > 1 ? "s" : ""));
}

// Call it after the result page is up, since ShowPage clears the note. An empty reason hides the
// note again.
void PopupUIPanel::ShowMatchReason(const std::string& reason) {
  SetNote(reason);
  FitCard();
}

// Changes nothing on screen: the names replace those already waiting and appear when the current
// page is closed.
void PopupUIPanel::QueueLeavingClients(std::vector<std::string> clientNames) { clientLeaving = std::move(clientNames); }

// Puts the leaving page up at once, with no other page before it, so it shows the panel and sets
// the day itself.
void PopupUIPanel::ShowLeavingClients(int day, std::vector<std::string> clientNames) {
  Korvane::UIPanel::ShowPanel();
  UpdateDay(day);
  clientLeaving = std::move(clientNames);
  ShowLeavingPage();
}

void PopupUIPanel::OnClickCloseButton() {
  // With names waiting, the first press turns the page and the second one closes the card.
  if (clientLeaving.empty()) {
    HidePanelAnimation();
    return;
  }
  ShowLeavingPage();
}

void PopupUIPanel::ShowLeavingPage() {
  std::string names;
  // Every client gets a line and a draw of their own, so two may leave with the same ending.
  for (const std::string& name : clientLeaving) names += fmt::format("{0} {1}\n", name, Draw(LeavingEndings()));
  // The leaving page is no match result: it takes the accent band whatever
  // the card showed before it.
  ShowPage(accentColor, "The following people has left due to unsatisfactory service.", names);
  SetNote(fmt::format("-{0} reputation each", GameManager::kLeavingReputationCost));
  FitCard();
  // The card stays open on the leaving page; the next press finds nothing
  // waiting and closes it.
  clientLeaving.clear();
}

// Only fires the animator's trigger; the panel is not hidden in this call.
void PopupUIPanel::HidePanelAnimation() { animator->SetTrigger("close"); }

// The common start of every page. It resets the note, the verdict and the extras, so a caller adds
// its own only afterwards; set earlier, they would be wiped here. The fit at the end serves pages
// that add nothing more.
void PopupUIPanel::ShowPage(const engine::Color& band, const std::string& action, const std::string& result) {
  SetBand(band);
  actionText->SetText(action);
  resultText->SetText(result);
  SetNote("");
  SetVerdict(Outcome::None);
  HideExtras();
  FitCard();
}

void PopupUIPanel::HideExtras() {
  if (portraits) portraits->SetActive(false);
  if (revealChip) revealChip->SetActive(false);
  if (burst) burst->SetActive(false);
}

// Pass null as right for a single portrait, as the interviews do. Marks, fade and burst are set
// for each outcome, not just switched on, because the card is reused and would otherwise keep the
// look of the last match.
void PopupUIPanel::ShowPortraits(const ClientInfo& left, const ClientInfo* right, Outcome outcome) {
  if (!portraits || !portraitLeft) return;
  portraits->SetActive(true);
  ClientUITag::ShowAppearance(ClientUITag::CollectTags(*portraitLeft), left);
  if (portraitRight) {
    portraitRight->SetActive(right != nullptr);
    if (right) ClientUITag::ShowAppearance(ClientUITag::CollectTags(*portraitRight), *right);
  }
  if (matchMark) matchMark->SetActive(outcome == Outcome::Success);
  if (failMark) failMark->SetActive(outcome == Outcome::Failure);
  // Success and interviews put the alpha back to 1, or the fade of a failed match would stay on
  // the next portraits.
  if (auto* group = portraits->GetComponent<engine::CanvasGroup>())
    group->alpha = outcome == Outcome::Failure ? failedPortraitAlpha : 1.0f;
  if (!burst) return;
  // Switched on before the effect is played, as Motion::Play fails on an inactive animator.
  burst->SetActive(outcome == Outcome::Success);
  if (outcome != Outcome::Success) return;
  if (auto* animator = burst->GetComponent<engine::Animator>()) Motion::Play(*animator, "celebrate");
}

void PopupUIPanel::ShowReveal(const std::string& kind, const std::string& perk) {
  // The chip appears only if both its texts are there too, so it never shows half filled.
  if (!revealChip || !revealKindText || !revealPerkText) return;
  revealChip->SetActive(true);
  revealKindText->SetText(kind);
  revealPerkText->SetText(perk);
}

void PopupUIPanel::SetBand(const engine::Color& color) {
  if (resultBand) resultBand->color = color;
}

void PopupUIPanel::SetVerdict(Outcome outcome) {
  if (!verdictText) return;
  verdictText->SetText(outcome == Outcome::Success ? "\u2713 Match made" : outcome == Outcome::Failure ? "\u2715 No match" : "");
  // With no outcome this picks the failure ink, which is not seen because the next line hides the
  // text.
  verdictText->color = outcome == Outcome::Success ? successInk : failureInk;
  verdictText->sceneObject()->SetActive(outcome != Outcome::None);
}

void PopupUIPanel::SetNote(const std::string& note) {
  if (!noteText) return;
  noteText->SetText(note);
  // An empty note takes no room in the card's column.
  noteText->sceneObject()->SetActive(!note.empty());
}

// Sizes the card to its content and scrolls the body back to the top. Call it after the last
// change to a page, since it measures what is there at that moment.
void PopupUIPanel::FitCard() {
  if (card && surface && content) {
    const float width = surface->sizeDelta.x;
    const float wanted = engine::LayoutUtility::PreferredSize(*content, width).y + footerHeight;
    // Say the limits are 400 and 900 and the footer is 120: content of 500 gives a card of 620,
    // content of 100 is raised from 220 to 400, and content of 850 is cut from 970 to 900. The
    // minimum must not exceed the maximum, or std::clamp is undefined.
    const float height = std::clamp(wanted, minCardHeight, maxCardHeight);
    // Card and surface share the new height, but each keeps its own width.
    card->SetSize({card->sizeDelta.x, height});
    surface->SetSize({width, height});
  }
  if (body) body->SetScrollPosition({0, 0});
}
