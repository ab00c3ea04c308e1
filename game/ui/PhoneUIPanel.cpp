/*
 * Switches one panel between three child screens and forwards the client list to the one that
 * shows it. ShowPanel, ShowInterview and ShowClients all end in ShowOnly, which sets the active
 * state of all three screens together. Closing hides this panel before showing the office panel,
 * which OnStart must have looked up by then.
 */
#include "game/ui/PhoneUIPanel.h"

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "game/ui/OfficeUIPanel.h"
#include "game/ui/PhoneClients.h"
#include "game/ui/PhoneHome.h"
#include "game/ui/PhoneInterview.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void PhoneUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("dayText", dayText);
  v.Field("closeButton", closeButton);
  v.Field("phoneHome", phoneHome);
  v.Field("phoneInterview", phoneInterview);
  v.Field("phoneClients", phoneClients);
}

void PhoneUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(closeButton, [this] { OnClickCloseButton(); });
}

void PhoneUIPanel::OnStart() { officeUIPanel = uiManager()->GetPanel<OfficeUIPanel>(); }

void PhoneUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  ShowOnly(true, false, false);
  // Opened afresh, the contact list starts at its top.
  phoneInterview->ScrollToTop();
}

void PhoneUIPanel::ShowInterview() { ShowOnly(false, true, false); }

void PhoneUIPanel::ShowClients() { ShowOnly(false, false, true); }

// Callers pass exactly one true. Because every screen is set on each call, no caller needs to know
// which one was showing before.
void PhoneUIPanel::ShowOnly(bool home, bool interview, bool clients) {
  phoneHome->sceneObject()->SetActive(home);
  phoneInterview->sceneObject()->SetActive(interview);
  phoneClients->sceneObject()->SetActive(clients);
}

void PhoneUIPanel::UpdateClients(const std::vector<std::shared_ptr<ClientInfo>>& clientInfos) {
  phoneInterview->UpdateClients(clientInfos);
}

void PhoneUIPanel::SetDay(int day) { dayText->SetText(fmt::format("DAY {0}", day)); }

void PhoneUIPanel::OnClickCloseButton() {
  HidePanel();
  officeUIPanel->ShowPanel();
}
