#include "game/ui/ClientInfoUI.h"

#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "game/ui/ClientUIPoolableObject.h"
#include "game/ui/LaptopUIPanel.h"
#include "korvane/presentation/UIButtonExtension.h"

namespace {

// One more entry of a perk line: the first one after a tab, the others
// after ", ".
void AppendEntry(std::string& text, std::string_view entry) {
  text.append(text.empty() ? std::string_view("\t") : std::string_view(", "));
  text.append(entry);
}

const std::string& PerkName(const PerkData* perk) {
  static const std::string unnamed;
  return perk ? perk->perkName : unnamed;
}

}  // namespace

void ClientInfoUI::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("backButton", backButton);
  v.Field("arrangeMatchButton", arrangeMatchButton);
  v.Field("clientName", clientName);
  v.Field("age", age);
  v.Field("identify", identify);
  v.Field("orientation", orientation);
  v.Field("perks", perks);
  v.Field("ideal", ideal);
  v.Field("like", like);
  v.Field("dislike", dislike);
  v.Field("hate", hate);
  v.Field("clientUIPoolableObject", clientUIPoolableObject);
}

void ClientInfoUI::OnCreate() {
  laptopUIPanel = GetComponentInParent<LaptopUIPanel>();
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(arrangeMatchButton, [this] { OnClickArrangeMatchButton(); });
}

void ClientInfoUI::ShowClientInfo(const std::shared_ptr<ClientInfo>& shown) {
  if (!shown) throw std::invalid_argument("ClientInfoUI.ShowClientInfo: no client to show");
  clientInfo = shown;
  const ClientInfo& client = *clientInfo;
  clientUIPoolableObject->SetInfo(client);
  clientName->SetText(client.clientName);
  age->SetText(fmt::format("{0}", client.age));
  identify->SetText(engine::EnumName(client.identity));
  orientation->SetText(engine::EnumName(client.orientation));
  perks->SetText(ConcatPerkText(client.selfPerks, client.showNumOfPerks[0]));
  ideal->SetText(ConcatPerkAffinityText(client.perkAffinities, client.showNumOfPerks[1], Affinity::Ideal));
  like->SetText(ConcatPerkAffinityText(client.perkAffinities, client.showNumOfPerks[1], Affinity::Like));
  dislike->SetText(ConcatPerkAffinityText(client.perkAffinities, client.showNumOfPerks[1], Affinity::Dislike));
  hate->SetText(ConcatPerkAffinityText(client.perkAffinities, client.showNumOfPerks[1], Affinity::Hate));
}

void ClientInfoUI::SetInactive() { sceneObject()->SetActive(false); }

void ClientInfoUI::HideClientInfo() { SetInactive(); }

void ClientInfoUI::OnClickBackButton() { laptopUIPanel->ShowClientsList(); }

void ClientInfoUI::OnClickArrangeMatchButton() { laptopUIPanel->SelectClient(clientInfo); }

std::string ClientInfoUI::ConcatPerkText(const std::vector<PerkData*>& perkDatas, int numToShow) {
  std::string text;
  for (size_t i = 0; i < perkDatas.size(); ++i)
    AppendEntry(text, int64_t(i) < numToShow ? std::string_view(PerkName(perkDatas[i])) : std::string_view("?"));
  return text;
}

std::string ClientInfoUI::ConcatPerkAffinityText(const std::vector<PerkAffinity>& perkDatas, int numToShow,
                                                 Affinity affinity) {
  std::string text;
  for (size_t i = 0; i < perkDatas.size(); ++i) {
    if (perkDatas[i].affinity != affinity) continue;
    const PerkData* perk = perkDatas[i].perkData;
    AppendEntry(text, int64_t(i) < numToShow ? std::string_view(PerkName(perk)) : std::string_view("?"));
  }
  return text;
}
