/*
 * Holds the chosen pair between the partner list and the match itself. Show stores both clients,
 * fills the cards and words the verdict; the buttons then act on the stored pair. Changes of
 * screen go through the enclosing laptop, which keeps currentState right, so this component has to
 * sit beneath a LaptopUIPanel.
 */
#include "game/ui/MatchConfirmation.h"

#include <stdexcept>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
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
  v.Field("confirmMatchButton", confirmMatchButton);
  v.Field("backButton", backButton);
}

void MatchConfirmation::OnCreate() {
  laptopUIPanel = GetComponentInParent<LaptopUIPanel>();
  Korvane::UIButtonExtension::SetOnClickCallback(confirmMatchButton, [this] { OnClickConfirmMatchButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
  // The card callbacks read client and partner at the click, so this one binding serves each pair
  // that Show stores later.
  Korvane::UIButtonExtension::SetOnClickCallback(clientCard->clientItemButton,
                                                 [this] { laptopUIPanel->ShowPartnerProfile(client); });
  Korvane::UIButtonExtension::SetOnClickCallback(partnerCard->clientItemButton,
                                                 [this] { laptopUIPanel->ShowPartnerProfile(partner); });
}

void MatchConfirmation::Show(const std::shared_ptr<ClientInfo>& shownClient,
                             const std::shared_ptr<ClientInfo>& shownPartner) {
  // Checked before anything is stored, so a throw leaves the previous pair and its cards as they
  // were.
  if (!shownClient || !shownPartner) throw std::invalid_argument("MatchConfirmation.Show: a match needs two clients");
  client = shownClient;
  partner = shownPartner;
  clientCard->SetInfo(*client);
  partnerCard->SetInfo(*partner);
  const bool fits = MatchInsight::OrientationsFit(*client, *partner);
  // The card is told in both cases, so a mark from an earlier pair is taken back when this one
  // fits.
  partnerCard->ShowFit(!fits);
  fitText->SetText(fits ? "A match takes the day, whatever comes of it."
                        : "They are not each other's type: this match cannot work.");
  sceneObject()->SetActive(true);
}

void MatchConfirmation::Hide() { sceneObject()->SetActive(false); }

void MatchConfirmation::OnClickConfirmMatchButton() {
  // Copies: the match refreshes the lists, which may hand this sheet others.
  std::shared_ptr<ClientInfo> first = client, second = partner;
  // Closed before the match: CloseConfirmation sets the state to ClientSelect, and afterwards it
  // would overwrite the state of a screen the match had brought up.
  laptopUIPanel->CloseConfirmation();
  GameManager::instance()->MatchMake(first, second);
}

void MatchConfirmation::OnClickBackButton() { laptopUIPanel->OnClickBackButton(); }
