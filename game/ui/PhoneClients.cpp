#include "game/ui/PhoneClients.h"

#include "game/GameManager.h"
#include "game/ui/PhoneUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"

void PhoneClients::OnCreate() {
  phoneUIPanel = GetComponentInParent<PhoneUIPanel>();
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(newClientButton, [this] { OnClickNewClientButton(); });
}

void PhoneClients::OnClickNewClientButton() {
  GameManager::instance()->SearchNewClients();
  // Also when the search ended the game and nobody showed the office.
  phoneUIPanel->HidePanel();
}

void PhoneClients::OnClickBackButton() { phoneUIPanel->ShowPanel(); }
