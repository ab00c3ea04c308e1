/*
 * Fills one profile page from a client record and passes its two buttons on to the enclosing
 * laptop panel. ShowClientInfo keeps the shared record, writes the labels and builds the perk and
 * feeling rows as text. The page does not follow later changes to the record: newly revealed perks
 * appear only after another ShowClientInfo call. The kept record is also what the arrange button
 * hands to the laptop, so page and button speak of the same client.
 */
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
  // The text so far picks the separator, so "A" and then "?" give "\tA, ?". Even an empty entry
  // leaves the tab behind, so a text that is still empty means no entry was added at all.
  text.append(text.empty() ? std::string_view("\t") : std::string_view(", "));
  text.append(entry);
}

// Returns a reference that callers turn into a string_view, so the fallback for a null perk is
// static and outlives the call.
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
  v.Field("details", details);
}

void ClientInfoUI::OnCreate() {
  laptopUIPanel = GetComponentInParent<LaptopUIPanel>();
  // Bound once for all profiles: the handlers capture the component, not a client, and the arrange
  // handler reads clientInfo at the time of the click.
  Korvane::UIButtonExtension::SetOnClickCallback(backButton, [this] { OnClickBackButton(); });
  Korvane::UIButtonExtension::SetOnClickCallback(arrangeMatchButton, [this] { OnClickArrangeMatchButton(); });
}

void ClientInfoUI::ShowClientInfo(const std::shared_ptr<ClientInfo>& shown) {
  // Checked before anything is stored, so a null client leaves the previous profile and its record
  // in place.
  if (!shown) throw std::invalid_argument("ClientInfoUI.ShowClientInfo: no client to show");
  clientInfo = shown;
  const ClientInfo& client = *clientInfo;
  clientUIPoolableObject->SetInfo(client);
  clientName->SetText(client.clientName);
  age->SetText(fmt::format("{0}", client.age));
  identify->SetText(engine::EnumName(client.identity));
  orientation->SetText(engine::EnumName(client.orientation));
  // The first count covers the client's own perks; the second, used below, covers the feelings of
  // all four kinds together.
  perks->SetText(ConcatPerkText(client.selfPerks, client.showNumOfPerks[0]));
  // A kind of feeling the client has none of says so, rather than leaving
  // the row blank as if something were missing.
  auto feelingRow = [&](const engine::Ref<engine::Text>& row, Affinity affinity) {
    std::string line = ConcatPerkAffinityText(client.perkAffinities, client.showNumOfPerks[1], affinity);
    row->SetText(line.empty() ? "\tnone" : line);
  };
  feelingRow(ideal, Affinity::Ideal);
  feelingRow(like, Affinity::Like);
  feelingRow(dislike, Affinity::Dislike);
  feelingRow(hate, Affinity::Hate);
  // Each profile opens at its top, whatever the one before was scrolled to.
  if (details) details->SetScrollPosition({0, 0});
}

void ClientInfoUI::SetMatchable(bool matchable) { arrangeMatchButton->sceneObject()->SetActive(matchable); }

void ClientInfoUI::SetInactive() { sceneObject()->SetActive(false); }

void ClientInfoUI::HideClientInfo() { SetInactive(); }

void ClientInfoUI::OnClickBackButton() { laptopUIPanel->OnClickBackButton(); }

void ClientInfoUI::OnClickArrangeMatchButton() { laptopUIPanel->SelectClient(clientInfo); }

// The index is widened to a signed type before the comparison, so a count of zero or less hides
// every name instead of wrapping to a huge unsigned value. A count beyond the list's size simply
// names them all.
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
    // Skipping an entry still advances i, which keeps the count tied to the whole list. With Like
    // A, Hate B, Like C and numToShow 2, the Like row reads "\tA, ?" and the Hate row "\tB".
    if (perkDatas[i].affinity != affinity) continue;
    const PerkData* perk = perkDatas[i].perkData;
    AppendEntry(text, int64_t(i) < numToShow ? std::string_view(PerkName(perk)) : std::string_view("?"));
  }
  return text;
}
