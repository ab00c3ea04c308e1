/*
 * Switches the laptop's sub-screens by turning their scene objects on and off and noting the one
 * in front in currentState. OnClickBackButton chooses its step from currentState alone, so a new
 * way of changing screens has to keep the two in step. Client data enters through UpdateClients,
 * whose stored copy supplies the partner candidates in SelectClient. ShowClientInfo remembers its
 * client so that leaving the partner list can reopen the same profile.
 */
#include "game/ui/LaptopUIPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "game/ui/ClientInfoUI.h"
#include "game/ui/ClientListUI.h"
#include "game/ui/ClientSelect.h"
#include "game/ui/MatchConfirmation.h"
#include "game/ui/OfficeUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

using State = LaptopUIPanel::LaptopUIPanelState;

void LaptopUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("clientListUI", clientListUI);
  v.Field("clientInfoUI", clientInfoUI);
  v.Field("clientSelectUI", clientSelectUI);
  v.Field("backButton", backButton);
  v.Field("matchConfirmation", matchConfirmation);
}

void LaptopUIPanel::OnCreate() {
  // The first UpdateClients brings the list to the front.
  clientInfoUI->SetInactive();
  SetListShown(false);
  SetPartnersShown(false);
  matchConfirmation->Hide();
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
}

void LaptopUIPanel::OnStart() { officeUIPanel = uiManager()->GetPanel<OfficeUIPanel>(); }

void LaptopUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  // Opened afresh, the list starts at its top.
  clientListUI->ScrollToTop();
  currentState = State::ClientList;
}

void LaptopUIPanel::HidePanel() {
  Korvane::UIPanel::HidePanel();
  currentState = State::NotOpen;
}

void LaptopUIPanel::ShowClientsList() {
  clientInfoUI->SetInactive();
  SetPartnersShown(false);
  SetListShown(true);
  currentState = State::ClientList;
}

void LaptopUIPanel::ShowClientInfo(const std::shared_ptr<ClientInfo>& clientInfo) {
  currentClientInfo = clientInfo;
  // The profile lies over the list, which stays shown beneath it.
  SetListShown(true);
  SetPartnersShown(false);
  clientInfoUI->sceneObject()->SetActive(true);
  clientInfoUI->SetMatchable(true);
  clientInfoUI->ShowClientInfo(clientInfo);
  currentState = State::ClientInfo;
}

void LaptopUIPanel::SelectClient(const std::shared_ptr<ClientInfo>& client1) {
  clientInfoUI->SetInactive();
  SetListShown(false);
  SetPartnersShown(true);
  matchConfirmation->Hide();
  // The candidates are whatever UpdateClients stored last; client1 is not taken out of them here.
  clientSelectUI->ShowMatches(client1, clientInfos);
  currentState = State::ClientSelect;
}

void LaptopUIPanel::ConfirmMatch(const std::shared_ptr<ClientInfo>& client1,
                                 const std::shared_ptr<ClientInfo>& client2) {
  matchConfirmation->Show(client1, client2);
  currentState = State::ConfirmMatch;
}

void LaptopUIPanel::CloseConfirmation() {
  matchConfirmation->Hide();
  currentState = State::ClientSelect;
}

void LaptopUIPanel::ShowPartnerProfile(const std::shared_ptr<ClientInfo>& clientInfo) {
  // Over the confirmation, which stays as it was beneath.
  clientInfoUI->sceneObject()->SetActive(true);
  // The profile view is shared with ShowClientInfo, so matching is switched off here and on there
  // at each opening. currentClientInfo stays untouched, so going back from the partners still
  // opens the profile ShowClientInfo showed last, not this one.
  clientInfoUI->SetMatchable(false);
  clientInfoUI->ShowClientInfo(clientInfo);
  currentState = State::PartnerProfile;
}

void LaptopUIPanel::UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clients) {
  clientInfos = clients;
  ShowClientsList();
  clientListUI->UpdateClients(clientInfos);
}

// Each open state moves one step nearer the office, and currentState is updated by the method
// called, except for a partner's profile, which sets it here.
void LaptopUIPanel::OnClickBackButton() {
  switch (currentState) {
    case State::NotOpen: break;
    case State::ClientList:
      officeUIPanel->ShowPanel();
      HidePanel();
      break;
    case State::ClientInfo: ShowClientsList(); break;
    case State::ClientSelect: ShowClientInfo(currentClientInfo); break;
    case State::ConfirmMatch: CloseConfirmation(); break;
    case State::PartnerProfile:
      // Only the profile has to go: the confirmation was never hidden beneath it.
      clientInfoUI->SetInactive();
      currentState = State::ConfirmMatch;
      break;
  }
}

void LaptopUIPanel::SetListShown(bool shown) { clientListUI->sceneObject()->SetActive(shown); }

// Showing the partners leaves the confirmation as it is, which is why SelectClient hides it
// itself.
void LaptopUIPanel::SetPartnersShown(bool shown) {
  clientSelectUI->sceneObject()->SetActive(shown);
  // The confirmation belongs to the partner list it was opened from.
  if (!shown) matchConfirmation->Hide();
}
