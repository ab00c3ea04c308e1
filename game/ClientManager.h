#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/Affinity.h"
#include "game/ClientInfo.h"
#include "game/MatchHit.h"
#include "game/SavedGame.h"
#include "korvane/core/WeightedRandom.h"

class NameLibrary;
class PerkLibrary;
namespace Korvane {
class SpriteAtlasManager;
}

// The agency's roster: generates clients, scores pairs and wears the
// clients' patience down day by day. The records are shared, so a client
// taken off the roster stays valid for whoever still shows it.
class ClientManager : public engine::Component {
  ENGINE_TYPE(ClientManager, "ClientManager")

  using Identity = ClientInfo::ClientIdentity;
  using IdentityRandom = Korvane::RandomHelper::WeightedRandom<Identity>;

  engine::Ref<NameLibrary> nameLibrary;   // sibling, at creation
  engine::Ref<PerkLibrary> perkLibrary;   // sibling, at creation
  engine::Ref<Korvane::SpriteAtlasManager> spriteAtlasManager;  // registry, before the first frame
  int clientIdCount = 0;
  std::vector<std::shared_ptr<ClientInfo>> clientList;

  // Editor-set tuning.
  int startingClientCount = 0;
  int startingSatisfactionPoint = 0;
  int idealHatePoint = 0;          // a feeling that meets the partner's own perk
  int likeDislikePoint = 0;
  int matchingAffinityLevel1 = 0;  // both feel Like, or both Dislike, about one perk
  int matchingAffinityLevel2 = 0;  // both feel Ideal, or both Hate
  int incrementalMatchingPerks = 0;  // each further hit of a sign weighs this much more

  IdentityRandom identityRandom{{{Identity::Male, 42}, {Identity::Female, 42}, {Identity::NonBinary, 15}}};
  engine::OrderedMap<Identity, IdentityRandom> orientationWeightedRandom;
  const std::array<Affinity, 4> affinityArray{Affinity::Ideal, Affinity::Like, Affinity::Dislike, Affinity::Hate};
  const std::array<ClientInfo::SkinTone, 3> skinTones{ClientInfo::SkinTone::black, ClientInfo::SkinTone::brown,
                                                      ClientInfo::SkinTone::white};

  void DeclareFields(engine::FieldVisitor& v) override;

  void OnCreate() override;
  void OnStart() override;

  // A fresh roster of startingClientCount clients, identifiers from 0.
  void InitializeGame();
  void AddNewClient();
  // A new list of the roster's records, in roster order.
  std::vector<std::shared_ptr<ClientInfo>> GetAllClientsForUI() const;

  // The roster as a saved game keeps it.
  std::vector<SavedGame::Client> SaveRoster() const;
  // Saved clients as records again, their perks and picture layers looked
  // up anew. False, with `problem` naming what the perk catalogue or the
  // sprite atlases no longer have, when a client does not fit the game's data.
  bool LoadRoster(const std::vector<SavedGame::Client>& clients, std::vector<std::shared_ptr<ClientInfo>>& roster,
                  std::string& problem);
  // A continued game's roster; the next new client gets nextClientId.
  void RestoreRoster(std::vector<std::shared_ptr<ClientInfo>> roster, int nextClientId);

  // -100 when the orientations do not fit, otherwise both one-way scores
  // plus 10.
  int MatchClient(const ClientInfo& client1, const ClientInfo& client2) const;
  // The same score, with every hit it counted appended to `hits`, the first
  // client's feelings first.
  int MatchClient(const ClientInfo& client1, const ClientInfo& client2, std::vector<MatchHit>& hits) const;
  // Takes the record off the roster (when it is on it) and gives its name.
  std::string RemoveClient(const std::shared_ptr<ClientInfo>& clientInfo);
  // The daily step: the excluded clients are restored to the starting
  // satisfaction, everyone else loses 1, and those at 0 or below leave.
  void ReduceAllClientSatisfaction(const std::vector<int>& excludeIds);
  // Each listed client loses 2 satisfaction.
  void BadMatch(const std::vector<int>& clientIds);

 private:
  void ResetOrientationTables();
  bool OrientationCheck(const ClientInfo& client1, const ClientInfo& client2) const;
  // `holder` says which of the pair the source is, for the hits it reports.
  int GetCompatibilityPoints(const ClientInfo& source, const ClientInfo& target, int holder = 0,
                             std::vector<MatchHit>* hits = nullptr) const;
  // Removes the clients with these identifiers in one pass over the roster
  // and gives their names in the order of the identifiers. An identifier on
  // no client is an error.
  std::vector<std::string> RemoveClient(const std::vector<int>& ids);
  void RemoveUnsatisfiedClients(const std::vector<int>& clientIds);

  std::string FirstName(Identity identity) const;
  void DrawSelfPerks(ClientInfo& client) const;
  void DrawFeelings(ClientInfo& client) const;
  void DrawAppearance(ClientInfo& client) const;
  void ReportShortfalls() const;
};
