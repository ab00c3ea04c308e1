#include "game/ui/LaptopUIPanel.h"

#include "engine/scene/FieldVisitor.h"
#include "game/ui/ClientInfoUI.h"
#include "game/ui/ClientListUI.h"
#include "game/ui/ClientSelect.h"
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
}

void LaptopUIPanel::OnCreate() {
  // The first UpdateClients brings the list to the front.
  clientInfoUI->SetInactive();
  SetListShown(false);
  SetPartnersShown(false);
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
}

void LaptopUIPanel::OnStart() { officeUIPanel = uiManager()->GetPanel<OfficeUIPanel>(); }

void LaptopUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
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
  clientInfoUI->ShowClientInfo(clientInfo);
  currentState = State::ClientInfo;
}

void LaptopUIPanel::SelectClient(const std::shared_ptr<ClientInfo>& client1) {
  clientInfoUI->SetInactive();
  SetListShown(false);
  SetPartnersShown(true);
  clientSelectUI->ShowMatches(client1, clientInfos);
  currentState = State::ClientSelect;
}

void LaptopUIPanel::UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clients) {
  clientInfos = clients;
  ShowClientsList();
  clientListUI->UpdateClients(clientInfos);
}

void LaptopUIPanel::OnClickBackButton() {
  switch (currentState) {
    case State::NotOpen: break;
    case State::ClientList:
      officeUIPanel->ShowPanel();
      HidePanel();
      break;
    case State::ClientInfo: ShowClientsList(); break;
    case State::ClientSelect: ShowClientInfo(currentClientInfo); break;
  }
}

void LaptopUIPanel::SetListShown(bool shown) { clientListUI->sceneObject()->SetActive(shown); }

void LaptopUIPanel::SetPartnersShown(bool shown) { clientSelectUI->sceneObject()->SetActive(shown); }
