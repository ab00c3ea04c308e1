#include "game/ui/TipsUIPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIModule.h"
#include "game/ui/ClientListUI.h"
#include "game/ui/MatchConfirmation.h"
#include "game/ui/LaptopUIPanel.h"
#include "game/ui/OfficeUIPanel.h"
#include "game/ui/PauseMenuUIPanel.h"
#include "game/ui/PatienceMeter.h"
#include "game/ui/PhoneUIPanel.h"
#include "game/ui/PopupUIPanel.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SettingsManager.h"
#include "korvane/presentation/UIManager.h"

namespace {

const char* TipText(TipsUIPanel::Tip tip) {
  switch (tip) {
    case TipsUIPanel::Tip::Phone:
      return "Interview clients on the phone to learn about them.";
    case TipsUIPanel::Tip::Laptop:
      return "Match two clients on the laptop.";
    case TipsUIPanel::Tip::Patience:
      return "This bar is a client's patience: see to them before it runs out.";
    case TipsUIPanel::Tip::Confirmation:
      return "Compare the two: shared tastes help, clashes hurt.";
    case TipsUIPanel::Tip::Result:
      return "Good matches earn reputation; failed ones cost it.";
    case TipsUIPanel::Tip::None:
      break;
  }
  return "";
}

// The tips in the order a first game meets what they point at.
TipsUIPanel::Tip After(TipsUIPanel::Tip tip) {
  using Tip = TipsUIPanel::Tip;
  switch (tip) {
    case Tip::Phone: return Tip::Laptop;
    case Tip::Laptop: return Tip::Patience;
    case Tip::Patience: return Tip::Confirmation;
    case Tip::Confirmation: return Tip::Result;
    case Tip::Result:
    case Tip::None: break;
  }
  return Tip::None;
}

bool Shown(const engine::Component* panel) { return panel && panel->sceneObject()->activeInHierarchy(); }

}  // namespace

void TipsUIPanel::DeclareFields(engine::FieldVisitor& v) {
  Korvane::UIPanel::DeclareFields(v);
  v.Field("tip", tip);
  v.Field("tipText", tipText);
  v.Field("pointer", pointer);
  v.Field("gap", gap);
  v.Field("margin", margin);
  v.Field("settleSeconds", settleSeconds);
}

// At creation, as the panel is made hidden: the subscription lasts the
// panel's life, and a press does something only while a tip is shown.
void TipsUIPanel::OnCreate() {
  engine::Ref<TipsUIPanel> self = this;
  pointerSubscription_ = engine::UIModule::Current().onPointerDown.Subscribe([self](engine::Vector2) {
    if (self && self->tipShown()) self->Dismiss();
  });
}

void TipsUIPanel::OnDestroy() {
  engine::UIModule::Current().onPointerDown.Unsubscribe(pointerSubscription_);
}

Korvane::SettingsManager& TipsUIPanel::settings() const {
  return *Korvane::Toolbox::Instance()->GetManager<Korvane::SettingsManager>();
}

void TipsUIPanel::StartGame() {
  if (!settings().settings().showTips) return;
  office_ = uiManager()->GetPanel<OfficeUIPanel>();
  phone_ = uiManager()->GetPanel<PhoneUIPanel>();
  laptop_ = uiManager()->GetPanel<LaptopUIPanel>();
  popup_ = uiManager()->GetPanel<PopupUIPanel>();
  pauseMenu_ = uiManager()->GetPanel<PauseMenuUIPanel>();
  pending_ = Tip::Phone;
  anyShown_ = false;
  inFrontFor_ = 0;
  tip->sceneObject()->SetActive(false);
  pointer->sceneObject()->SetActive(false);
  ShowPanel();
}

engine::SceneObject* TipsUIPanel::Target() const {
  // Nothing is pointed at under a card (but the card of a match's result
  // itself), the pause menu, the phone's screen or another device.
  if (Shown(pauseMenu_.get())) return nullptr;
  if (pending_ == Tip::Result)
    return popup_ && popup_->showingMatchResult() && popup_->card ? popup_->card->sceneObject() : nullptr;
  if (Shown(popup_.get())) return nullptr;
  switch (pending_) {
    case Tip::Phone:
    case Tip::Laptop:
      if (!Shown(office_.get()) || Shown(phone_.get())) return nullptr;
      return (pending_ == Tip::Phone ? office_->phoneButton : office_->laptopButton)->sceneObject();
    case Tip::Patience: {
      if (!Shown(laptop_.get()) || !Shown(laptop_->clientListUI.get())) return nullptr;
      // The first card's meter that is on screen. Asked every frame: the
      // cards are looked at in list order up to the first one on screen, so
      // a long roster is not searched whole.
      const ClientListUI& list = *laptop_->clientListUI;
      const engine::SceneObject* cards =
          list.scrollRect && list.scrollRect->content ? list.scrollRect->content->sceneObject() : list.sceneObject();
      engine::UIModule& ui = engine::UIModule::Current();
      for (int i = 0; i < cards->childCount(); ++i) {
        const engine::SceneObject* card = cards->GetChild(i);
        if (!card->activeSelf()) continue;
        for (PatienceMeter* meter : card->GetComponentsInChildren<PatienceMeter>())
          if (!ui.VisibleRectOf(meter->sceneObject()).empty()) return meter->sceneObject();
      }
      return nullptr;
    }
    case Tip::Confirmation: {
      if (!Shown(laptop_.get()) || !Shown(laptop_->matchConfirmation.get())) return nullptr;
      const engine::Button* confirm = laptop_->matchConfirmation->confirmMatchButton.get();
      return confirm && confirm->sceneObject()->activeInHierarchy() ? confirm->sceneObject() : nullptr;
    }
    case Tip::Result:
    case Tip::None:
      break;
  }
  return nullptr;
}

engine::SceneObject* TipsUIPanel::NextCard(const engine::SceneObject* target) const {
  if (pending_ != Tip::Patience) return nullptr;
  // The meter's card is a child of the list's content; the next active one follows it.
  const engine::SceneObject* card = target;
  const ClientListUI& list = *laptop_->clientListUI;
  const engine::SceneObject* cards =
      list.scrollRect && list.scrollRect->content ? list.scrollRect->content->sceneObject() : list.sceneObject();
  while (card && card->parent() != cards) card = card->parent();
  if (!card) return nullptr;
  bool after = false;
  for (int i = 0; i < cards->childCount(); ++i) {
    engine::SceneObject* c = cards->GetChild(i);
    if (after && c->activeSelf()) return c;
    if (c == card) after = true;
  }
  return nullptr;
}

void TipsUIPanel::LeaveGame() {
  if (pending_ == Tip::None) return;
  pending_ = Tip::None;
  tip->sceneObject()->SetActive(false);
  pointer->sceneObject()->SetActive(false);
  HidePanel();
  // Left before any tip came up, the next game still has them all to show.
  if (anyShown_) TipsSeen();
}

void TipsUIPanel::TipsSeen() {
  settings().SetShowTips(false);
  settings().Save();
}

void TipsUIPanel::OnUpdate() {
  // The settings' switch turned off during the game ends its tips at once.
  if (pending_ != Tip::None && !settings().settings().showTips) pending_ = Tip::None;
  if (pending_ == Tip::None) {
    HidePanel();
    return;
  }
  engine::SceneObject* target = Target();
  // The player may get to something before its tip's turn (the laptop
  // opened while the phone's tip waited): the tips go on from there, so
  // none comes after what it was to introduce.
  for (Tip later = After(pending_); !target && !tipShown() && later != Tip::None; later = After(later)) {
    const Tip was = pending_;
    pending_ = later;
    target = Target();
    if (!target) pending_ = was;
  }
  if (!target) {
    // What it points at went out of view without a tap: the tip waits for it.
    tip->sceneObject()->SetActive(false);
    pointer->sceneObject()->SetActive(false);
    inFrontFor_ = 0;
    return;
  }
  if (!tipShown()) {
    inFrontFor_ += engine::Time::deltaTime();
    if (inFrontFor_ < settleSeconds) {
      engine::Time::WakeAfter(settleSeconds - inFrontFor_);
      return;
    }
    ShowTip(target);
    return;
  }
  PlaceBeside(target);
}

void TipsUIPanel::ShowTip(engine::SceneObject* target) {
  tipText->SetText(TipText(pending_));
  FitToText();
  // With no room beside its element (a tall card), it waits for one with room.
  if (!PlaceBeside(target)) return;
  anyShown_ = true;
  tip->sceneObject()->SetActive(true);
  pointer->sceneObject()->SetActive(true);
}

void TipsUIPanel::FitToText() {
  auto* text = tipText->sceneObject()->GetComponent<engine::RectTransform>();
  if (!text) return;
  const float padding = tip->sizeDelta.y - text->sizeDelta.y;
  const float height = std::ceil(tipText->preferredHeight(text->sizeDelta.x)) + padding;
  text->sizeDelta.y = height - padding;
  tip->sizeDelta.y = height;
  for (const char* part : {"surface", "shadow"})
    if (engine::SceneObject* o = tip->sceneObject()->Find(part))
      if (auto* r = o->GetComponent<engine::RectTransform>()) r->sizeDelta.y = height;
}

// Above an element in the lower half of the screen, below one in the upper
// half, or on the other side when that one has no room or would cover the
// next card; centred on it as far as the screen's edges allow. The stem
// joins the card's edge to the element's.
bool TipsUIPanel::PlaceBeside(engine::SceneObject* target) {
  engine::UIModule* ui = &engine::UIModule::Current();
  const engine::Rect screen = ui->VisibleRectOf(sceneObject());
  const engine::Rect element = ui->VisibleRectOf(target);
  if (screen.empty() || element.empty()) return false;
  const engine::SceneObject* next = NextCard(target);
  const engine::Rect keep = next ? ui->VisibleRectOf(next) : engine::Rect();
  const engine::Vector2 size = tip->sizeDelta;
  const float shadow = 6;  // the shadow hangs below the card, into the gap when above
  const float left = element.center().x - screen.x - size.x * 0.5f;
  const float x = std::clamp(left, margin, std::max(margin, screen.width - margin - size.x));
  auto topWhen = [&](bool above) { return above ? element.y - screen.y - gap - size.y : element.yMax() - screen.y + gap; };
  auto fits = [&](bool above) {
    const float y = topWhen(above);
    const engine::Rect place(screen.x + x, screen.y + y, size.x, size.y + shadow);
    return y >= margin && y + size.y + shadow <= screen.height - margin && !(next && place.Overlaps(keep));
  };
  bool above = element.center().y - screen.y > screen.height * 0.5f;
  if (!fits(above) && fits(!above)) above = !above;
  // With room on neither side, it stays on the screen, close to the edge.
  const float y = std::clamp(topWhen(above), 0.0f, std::max(0.0f, screen.height - size.y - shadow));
  const engine::Rect place(screen.x + x, screen.y + y, size.x, size.y + shadow);
  tip->anchoredPosition = {x, y};
  const float stemX = element.center().x - screen.x - pointer->sizeDelta.x * 0.5f;
  pointer->sizeDelta.y = gap;
  pointer->anchoredPosition = {stemX, above ? y + size.y : element.yMax() - screen.y};
  return !place.Overlaps(element) && !(next && place.Overlaps(keep));
}

void TipsUIPanel::Dismiss() {
  inFrontFor_ = 0;
  tip->sceneObject()->SetActive(false);
  pointer->sceneObject()->SetActive(false);
  if (pending_ == Tip::None) return;
  pending_ = After(pending_);
  // The last one dismissed: the next game shows none.
  if (pending_ == Tip::None) TipsSeen();
}
