#pragma once

#include <memory>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "game/ClientInfo.h"
#include "korvane/presentation/UIPanel.h"

class ClientInfoUI;
class ClientListUI;
class ClientSelect;
class MatchConfirmation;
class OfficeUIPanel;

// The laptop, the agency's client database, opened in place of the office:
// the list of every client, one client's profile over it, and the partner
// list of a match with the confirmation of a chosen pair, from which either
// client's profile is one tap away. currentState says which is in front; the
// back button walks back from a profile seen from the confirmation to the
// confirmation, to the partners, to the profile, to the list, to the office.
class LaptopUIPanel : public Korvane::UIPanel {
  ENGINE_TYPE(LaptopUIPanel, "LaptopUIPanel")

 public:
  enum class LaptopUIPanelState {
    NotOpen = 0, ClientList = 1, ClientInfo = 2, ClientSelect = 3, ConfirmMatch = 4, PartnerProfile = 5
  };

  // Editor-set.
  engine::Ref<ClientListUI> clientListUI;
  engine::Ref<ClientInfoUI> clientInfoUI;
  engine::Ref<ClientSelect> clientSelectUI;
  engine::Ref<engine::Button> backButton;
  engine::Ref<MatchConfirmation> matchConfirmation;

  LaptopUIPanelState currentState = LaptopUIPanelState::NotOpen;
  // The latest list handed in; the partner candidates come from it.
  std::vector<std::shared_ptr<ClientInfo>> clientInfos;
  // The client whose profile was shown last.
  std::shared_ptr<ClientInfo> currentClientInfo;
  // Looked up before the laptop's first frame.
  engine::Ref<OfficeUIPanel> officeUIPanel;

  void DeclareFields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;

  // Neither switches sub-screens: the list is in front whenever the laptop
  // was closed with its back button, and after every UpdateClients.
  void ShowPanel() override;
  void HidePanel() override;

  void ShowClientsList();
  void ShowClientInfo(const std::shared_ptr<ClientInfo>& clientInfo);
  void SelectClient(const std::shared_ptr<ClientInfo>& client1);
  // The confirmation of a chosen pair over the partner list.
  void ConfirmMatch(const std::shared_ptr<ClientInfo>& client1, const std::shared_ptr<ClientInfo>& client2);
  void CloseConfirmation();
  // A profile seen from the confirmation, with no match to arrange from it.
  void ShowPartnerProfile(const std::shared_ptr<ClientInfo>& clientInfo);
  // Whether or not the laptop is open: the list in front, cards rebuilt.
  void UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos);
  void OnClickBackButton();

 private:
  void SetListShown(bool shown);
  void SetPartnersShown(bool shown);
};

ENGINE_ENUM(LaptopUIPanel::LaptopUIPanelState, false, NotOpen, ClientList, ClientInfo, ClientSelect, ConfirmMatch,
            PartnerProfile)
