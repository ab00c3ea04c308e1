#include "game/ui/PhoneHome.h"

#include "game/ui/PhoneUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"

void PhoneHome::OnCreate() {
  phoneUIPanel = GetComponentInParent<PhoneUIPanel>();
  Korvane::UIButtonExtension::SetOnClickCallback(scheduleInterviewBtn, [this] { OnClickInterviewBtn(); });
  Korvane::UIButtonExtension::SetOnClickCallback(findClientsBtn, [this] { OnClickFindClients(); });
}

void PhoneHome::OnClickInterviewBtn() { phoneUIPanel->ShowInterview(); }

void PhoneHome::OnClickFindClients() { phoneUIPanel->ShowClients(); }
