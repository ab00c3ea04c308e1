/*
 * Passes taps on two buttons to the enclosing phone panel, which does the actual switching between
 * screens. OnCreate has to run before a tap arrives, since both handlers go through the panel
 * reference it looks up.
 */
#include "game/ui/PhoneHome.h"

#include "engine/scene/FieldVisitor.h"
#include "game/ui/PhoneUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"

void PhoneHome::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("scheduleInterviewBtn", scheduleInterviewBtn);
  v.Field("findClientsBtn", findClientsBtn);
}

void PhoneHome::OnCreate() {
  phoneUIPanel = GetComponentInParent<PhoneUIPanel>();
  Korvane::UIButtonExtension::SetOnClickCallback(scheduleInterviewBtn, [this] { OnClickInterviewBtn(); });
  Korvane::UIButtonExtension::SetOnClickCallback(findClientsBtn, [this] { OnClickFindClients(); });
}

void PhoneHome::OnClickInterviewBtn() { phoneUIPanel->ShowInterview(); }

void PhoneHome::OnClickFindClients() { phoneUIPanel->ShowClients(); }
