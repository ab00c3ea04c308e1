#include "apps/matchmaker-sim/Strategies.h"

#include <algorithm>
#include <set>
#include <utility>

#include "game/ClientManager.h"
#include "game/GameManager.h"
#include "game/MatchInsight.h"
#include "game/ui/PatienceMeter.h"

namespace {

using ClientPtr = std::shared_ptr<ClientInfo>;

bool EverythingKnown(const ClientInfo& c) { return c.showedAllPerks(0) && c.showedAllPerks(1); }

// The score the revealed profiles promise, as a player could add it up.
int Estimate(GameManager& game, const ClientInfo& a, const ClientInfo& b) {
  return MatchInsight::WhatIsKnown(*game.clientManager, a, b).score;
}

// The client whose patience meter is red, the longest-waiting first
// (the one with the least patience left).
ClientPtr Urgent(const std::vector<ClientPtr>& roster) {
  ClientPtr urgent;
  for (const ClientPtr& c : roster)
    if (PatienceMeter::LeavesTomorrow(*c) && (!urgent || c->satisfactionPoint < urgent->satisfactionPoint)) urgent = c;
  return urgent;
}

// Never looks at anything: the first two clients on the list, whoever they are.
Strategy Careless() {
  Strategy s;
  s.name = "careless";
  s.description = "matches the first two clients on the list, never interviews";
  s.reset = [] {};
  s.playDay = [](GameManager& game) {
    std::vector<ClientPtr> roster = game.clientManager->GetAllClientsForUI();
    if (roster.size() < 2) return game.SearchNewClients();
    game.MatchMake(roster[0], roster[1]);
  };
  return s;
}

// Uses what the screens now show, and no more: skips dimmed partners,
// sees to a client whose patience is red, never repeats a pair that
// failed, and matches the first pair whose revealed profiles show no
// clash. It interviews only to keep someone from leaving.
Strategy WhatTheScreensShow() {
  auto failed = std::make_shared<std::set<std::pair<int, int>>>();
  Strategy s;
  s.name = "screens";
  s.description = "uses the dimmed partners, patience meters and failure reasons; interviews only the impatient";
  s.reset = [failed] { failed->clear(); };
  s.playDay = [failed](GameManager& game) {
    std::vector<ClientPtr> roster = game.clientManager->GetAllClientsForUI();
    if (ClientPtr urgent = Urgent(roster); urgent && !EverythingKnown(*urgent)) return game.Interview(urgent);
    for (size_t i = 0; i < roster.size(); ++i)
      for (size_t j = i + 1; j < roster.size(); ++j) {
        const ClientInfo& a = *roster[i];
        const ClientInfo& b = *roster[j];
        if (!MatchInsight::OrientationsFit(a, b) || failed->count({a.clientId, b.clientId})) continue;
        // No clash in what is known: the revealed profiles do not score below a plain fit.
        if (Estimate(game, a, b) < 10) continue;
        const int before = game.successfulMatches;
        ClientPtr first = roster[i], second = roster[j];
        game.MatchMake(first, second);
        if (game.successfulMatches == before) failed->insert({first->clientId, second->clientId});
        return;
      }
    game.SearchNewClients();
  };
  return s;
}

// Interviews before matching: sees to whoever would otherwise walk out,
// matches only a pair whose revealed profiles clear the bar with room to
// spare, and otherwise learns more about the most promising pair.
Strategy InterviewsFirst() {
  Strategy s;
  s.name = "thoughtful";
  s.description = "interviews before matching; matches only what the profiles show will work";
  s.reset = [] {};
  s.playDay = [](GameManager& game) {
    std::vector<ClientPtr> roster = game.clientManager->GetAllClientsForUI();
    ClientPtr urgent = Urgent(roster);
    int best = -1000;
    ClientPtr a, b;
    for (size_t i = 0; i < roster.size(); ++i)
      for (size_t j = i + 1; j < roster.size(); ++j)
        if (MatchInsight::OrientationsFit(*roster[i], *roster[j])) {
          const int estimate = Estimate(game, *roster[i], *roster[j]);
          if (estimate > best) best = estimate, a = roster[i], b = roster[j];
        }
    if (a && best >= game.matchmakePointReq + 3) return game.MatchMake(a, b);
    if (!urgent && roster.size() < 4) return game.SearchNewClients();
    ClientPtr pick = urgent;
    int promise = -1000;
    for (size_t i = 0; i < roster.size() && !urgent; ++i)
      for (size_t j = 0; j < roster.size(); ++j) {
        if (i == j || !MatchInsight::OrientationsFit(*roster[i], *roster[j]) || EverythingKnown(*roster[i])) continue;
        // Promise first; among equals, whoever has the least patience left.
        const int p = Estimate(game, *roster[i], *roster[j]) * 8 - roster[i]->satisfactionPoint;
        if (p > promise) promise = p, pick = roster[i];
      }
    if (!pick)
      for (const ClientPtr& c : roster)
        if (!pick || c->satisfactionPoint < pick->satisfactionPoint) pick = c;
    if (!pick) return game.SearchNewClients();
    game.Interview(pick);
  };
  return s;
}

}  // namespace

std::vector<Strategy> AllStrategies() { return {Careless(), WhatTheScreensShow(), InterviewsFirst()}; }
