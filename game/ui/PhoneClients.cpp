/*
 * Passes the search button's click to the GameManager and then closes the whole phone, not just
 * this screen. Both buttons act on the enclosing PhoneUIPanel found in OnCreate, so the component
 * has to sit beneath one.
 */
#include "game/ui/PhoneClients.h"

#include "engine/scene/FieldVisitor.h"
#include "game/GameManager.h"
#include "game/ui/PhoneUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"

void PhoneClients::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("backButton", backButton);
  v.Field("newClientButton", newClientButton);
}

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

// This screen does not hide itself; it leaves the switch to the phone.
void PhoneClients::OnClickBackButton() { phoneUIPanel->ShowPanel(); }
