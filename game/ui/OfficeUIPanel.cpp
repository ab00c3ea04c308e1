#include "game/ui/OfficeUIPanel.h"

#include "engine/ui/UIModule.h"
#include "engine/scene/FieldVisitor.h"
#include "game/ui/LaptopUIPanel.h"
#include "game/ui/PauseMenuUIPanel.h"
#include "game/ui/PhoneUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"
#include "korvane/presentation/UIManager.h"

void OfficeUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("phoneButton", phoneButton);
  v.Field("laptopButton", laptopButton);
}

void OfficeUIPanel::OnCreate() {
  Korvane::UIButtonExtension::SetOnClickCallback(phoneButton, [this] { OnClickPhoneButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(laptopButton, [this] { OnClickLaptopButton(); });
  engine::Ref<OfficeUIPanel> self = this;
  // Only while the office is on screen; behind the laptop or on the title
  // the back key means nothing here.
  backAnswer_ = engine::UIModule::Current().AnswerBack({
      [self] { return self && self->sceneObject()->activeInHierarchy(); },
      [self] { self->OnBackKey(); },
  });
}

void OfficeUIPanel::OnDestroy() { backAnswer_.Cancel(); }

void OfficeUIPanel::OnBackKey() { uiManager()->GetPanel<PauseMenuUIPanel>()->ShowPanel(); }

void OfficeUIPanel::OnStart() {
  phoneUIPanel = uiManager()->GetPanel<PhoneUIPanel>();
  laptopUIPanel = uiManager()->GetPanel<LaptopUIPanel>();
}

void OfficeUIPanel::ShowPanel() {
  Korvane::UIPanel::ShowPanel();
  // The reference is empty until OnStart has run, and the check lets the office be shown before
  // that.
  if (phoneUIPanel) phoneUIPanel->HidePanel();
}

// The phone opens over the office, which stays shown beneath it.
void OfficeUIPanel::OnClickPhoneButton() { phoneUIPanel->ShowPanel(); }

void OfficeUIPanel::OnClickLaptopButton() {
  HidePanel();
  laptopUIPanel->ShowPanel();
}
