/*
 * Puts a chosen pair before the player and starts the match when it is confirmed. Show stores the
 * two clients, fills their cards, sorts what is known into points for and against, and makes the
 * sheet visible last. The handlers read the stored pair at the tap, so Show has to come first.
 * Moving between screens is left to the enclosing laptop, and the match itself to GameManager.
 */
#include "game/ui/MatchConfirmation.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "game/MatchInsight.h"
#include "game/ui/ClientUIPoolableObject.h"
#include "game/ui/LaptopUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"

void MatchConfirmation::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("clientCard", clientCard);
  v.Field("partnerCard", partnerCard);
  v.Field("fitText", fitText);
  v.Field("clientKnownText", clientKnownText);
  v.Field("partnerKnownText", partnerKnownText);
  v.Field("forText", forText);
  v.Field("againstText", againstText);
  v.Field("details", details);
  v.Field("confirmMatchButton", confirmMatchButton);
  v.Field("backButton", backButton);
}

void MatchConfirmation::OnCreate() {
  laptopUIPanel = GetComponentInParent<LaptopUIPanel>();
  Korvane::UIButtonExtension::SetOnClickCallback(confirmMatchButton, [this] { OnClickConfirmMatchButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
  // Set once for all pairs: the handler reads the client at the tap, and Show fills the cards with
  // SetInfo, which leaves their buttons alone.
  Korvane::UIButtonExtension::SetOnClickCallback(clientCard->clientItemButton,
                                                 [this] { laptopUIPanel->ShowPartnerProfile(client); });
  Korvane::UIButtonExtension::SetOnClickCallback(partnerCard->clientItemButton,
                                                 [this] { laptopUIPanel->ShowPartnerProfile(partner); });
}

void MatchConfirmation::Show(const std::shared_ptr<ClientInfo>& shownClient,
                             const std::shared_ptr<ClientInfo>& shownPartner) {
  // Checked before anything is stored, so a refused call leaves the earlier pair in place.
  if (!shownClient || !shownPartner) throw std::invalid_argument("MatchConfirmation.Show: a match needs two clients");
  client = shownClient;
  partner = shownPartner;
  clientCard->SetInfo(*client);
  partnerCard->SetInfo(*partner);
  const bool fits = MatchInsight::OrientationsFit(*client, *partner);
  // Only the partner's card is dimmed and marked; called for fitting pairs too, to clear the mark
  // of the pair before.
  partnerCard->ShowFit(!fits);
  if (clientKnownText) clientKnownText->SetText(KnownLines(*client));
  if (partnerKnownText) partnerKnownText->SetText(KnownLines(*partner));
  // Comes after both texts are set, since it measures them.
  FitColumns();

  // What the learned profiles add up to; the game's own threshold, when
  // there is a game to ask.
  std::string sum;
  std::vector<std::string> good, bad;
  engine::Ref<GameManager> game = GameManager::instance();
  // A pair that cannot work is not added up, and without a game there is nothing to ask; both
  // lists then stay empty and are hidden below.
  if (fits && game && game->clientManager) {
    const MatchInsight::Known known = MatchInsight::WhatIsKnown(*game->clientManager, *client, *partner);
    // A hit worth nothing or less counts against the pair.
    for (const MatchHit& hit : known.hits)
      (hit.points > 0 ? good : bad).push_back(MatchInsight::HitLine(*client, *partner, hit));
    // The 10 is part of the wording, while the needed score is read from the game; a change to the
    // starting score has to be made here as well.
    sum = known.hits.empty()
              ? fmt::format("Nothing you know links them yet: a pair starts at 10, a match needs {0}. ",
                            game->matchmakePointReq)
              : fmt::format("What you know adds up to {0}; a match needs {1}. ", known.score, game->matchmakePointReq);
  }
  // Without lines the heading goes too and the object is hidden, so nothing remains from the pair
  // shown before.
  auto list = [](const engine::Ref<engine::Text>& text, const char* heading, const std::vector<std::string>& lines) {
    if (!text) return;
    std::string all = heading;
    for (const std::string& line : lines) all += "\n" + line;
    text->SetText(lines.empty() ? "" : all);
    text->sceneObject()->SetActive(!lines.empty());
  };
  list(forText, "For them:", good);
  list(againstText, "Against them:", bad);
  fitText->SetText(fits ? sum + "A match takes the day, whatever comes of it."
                        : "They are not each other's type: this match cannot work.");
  sceneObject()->SetActive(true);
  if (details) details->SetScrollPosition({0, 0});
}

// The two columns stand in a row, which asks its texts for their height
// unwrapped; the row is given the height of the longer one as it wraps.
void MatchConfirmation::FitColumns() {
  if (!clientKnownText || !partnerKnownText) return;
  // The row is taken from the client's column, so the partner's column is expected to stand in the
  // same one.
  engine::SceneObject* row = clientKnownText->sceneObject()->parent();
  auto* element = row ? row->GetComponent<engine::LayoutElement>() : nullptr;
  if (!element) return;
  auto wrapped = [](engine::Text& text) {
    auto* rect = text.sceneObject()->GetComponent<engine::RectTransform>();
    // The column's sizeDelta.x is passed as the width to wrap at, or -1 when it has no
    // RectTransform.
    return text.preferredHeight(rect ? rect->sizeDelta.x : -1);
  };
  element->preferredHeight = std::max(wrapped(*clientKnownText), wrapped(*partnerKnownText));
}

std::string MatchConfirmation::KnownLines(const ClientInfo& client) {
  // The first showNumOfPerks entry counts the client's own perks seen, the second the feelings
  // seen, each from the front of its list. The count is raised to 0 before the cast, as a negative
  // one would turn into a huge size_t. Of 5 perks, a count of 2 shows 2, 9 shows 5 and -1 none.
  const size_t perksSeen = std::min(client.selfPerks.size(), size_t(std::max(0, client.showNumOfPerks[0])));
  const size_t feelingsSeen = std::min(client.perkAffinities.size(), size_t(std::max(0, client.showNumOfPerks[1])));
  std::vector<std::string> lines;
  auto add = [&lines](const std::string& label, const std::vector<std::string>& names) {
    if (names.empty()) return;
    std::string line = label + ": ";
    for (size_t i = 0; i < names.size(); ++i) line += (i ? ", " : "") + names[i];
    lines.push_back(line);
  };
  std::vector<std::string> perks;
  for (size_t i = 0; i < perksSeen; ++i)
    if (client.selfPerks[i]) perks.push_back(client.selfPerks[i]->perkName);
  add("Perks", perks);
  // Sets the order of the lines; a feeling of a kind not in this table would get no line.
  const std::pair<Affinity, const char*> kinds[] = {
      {Affinity::Ideal, "Ideal"}, {Affinity::Like, "Likes"}, {Affinity::Dislike, "Dislikes"}, {Affinity::Hate, "Hates"}};
  for (const auto& [kind, label] : kinds) {
    std::vector<std::string> names;
    for (size_t i = 0; i < feelingsSeen; ++i)
      if (client.perkAffinities[i].affinity == kind && client.perkAffinities[i].perkData)
        names.push_back(client.perkAffinities[i].perkData->perkName);
    add(label, names);
  }
  if (lines.empty()) lines.push_back("Nothing learned yet");
  // Neither seen count exceeds its list, so the unsigned subtraction cannot wrap. With 2 of 5
  // perks and 4 of 6 feelings seen, 3 + 2 leaves "? 5 not learned yet".
  const size_t unknown = client.selfPerks.size() - perksSeen + client.perkAffinities.size() - feelingsSeen;
  lines.push_back(unknown == 0 ? "Everything known" : fmt::format("? {0} not learned yet", unknown));
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

void MatchConfirmation::Hide() { sceneObject()->SetActive(false); }

void MatchConfirmation::OnClickConfirmMatchButton() {
  // Copies: the match refreshes the lists, which may hand this sheet others.
  std::shared_ptr<ClientInfo> first = client, second = partner;
  // The sheet is closed before the match runs, so the refresh that follows does not find it in
  // front.
  laptopUIPanel->CloseConfirmation();
  GameManager::instance()->MatchMake(first, second);
}

// Goes through the laptop rather than calling Hide, because the laptop keeps track of which screen
// is in front.
void MatchConfirmation::OnClickBackButton() { laptopUIPanel->OnClickBackButton(); }
