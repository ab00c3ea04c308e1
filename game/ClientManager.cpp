/*
 * Generates the agency's clients, keeps them in clientList, scores pairs of them and takes out
 * those whose satisfaction has run down. A new client needs the name and perk libraries from
 * OnCreate, the sprite lookup from OnStart and the orientation tables, which both InitializeGame
 * and RestoreRoster rebuild. Loading a saved game takes two steps: LoadRoster builds a separate
 * roster and may fail, and RestoreRoster then puts it in place of the current one. Matching reads
 * two clients without changing them. The names of clients who leave through lost satisfaction are
 * passed on to GameManager.
 */
#include "game/ClientManager.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Strings.h"
#include "engine/scene/FieldVisitor.h"
#include "game/GameLimits.h"
#include "game/GameManager.h"
#include "game/MatchInsight.h"
#include "game/NameLibrary.h"
#include "game/PerkLibrary.h"
#include "korvane/core/CollectionRandomExtension.h"
#include "korvane/core/Toolbox.h"
#include "korvane/presentation/SpriteAtlasManager.h"

void ClientManager::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("startingClientCount", startingClientCount, 1, GameLimits::kMostStartingClients);
  // With a start of 1, a client leaves at the first ReduceAllClientSatisfaction that does not
  // exclude it, since 1 drops to 0.
  v.Field("startingSatisfactionPoint", startingSatisfactionPoint, 1, GameLimits::kMostSatisfaction);
  v.Field("idealHatePoint", idealHatePoint, 0, 1000);
  v.Field("likeDislikePoint", likeDislikePoint, 0, 1000);
  v.Field("matchingAffinityLevel1", matchingAffinityLevel1, 0, 100);
  v.Field("matchingAffinityLevel2", matchingAffinityLevel2, 0, 100);
  v.Field("incrementalMatchingPerks", incrementalMatchingPerks, 0, 100);
}

using Korvane::RandomHelper::CollectionRandomExtension;
using Identity = ClientInfo::ClientIdentity;
using Layer = ClientInfo::ClientAppearanceType;

namespace {

// A client asks for up to this many own perks, each of its own category.
constexpr int kMostSelfPerks = 5;

// DrawAppearance draws in this order, so moving an entry changes which sprites a given seed
// produces.
constexpr Layer kLayers[] = {Layer::hair, Layer::face,     Layer::eyes, Layer::nose,
                             Layer::mouth, Layer::eyebrows, Layer::body, Layer::accessories};

// face and body follow the skin tone; the other layers fit every client.
std::string SpriteKey(Layer layer, ClientInfo::SkinTone tone) {
  // A face with the tone brown gives "face_brown", while hair gives "hair" whatever the tone.
  if (layer == Layer::face || layer == Layer::body) return fmt::format("{0}_{1}", layer, tone);
  return engine::EnumName(layer);
}

// The pointer test is a shortcut; two separate records with the same name count as one perk. Past
// that test both pointers are dereferenced, so neither may be null.
bool SamePerk(const PerkData* a, const PerkData* b) { return a == b || a->perkName == b->perkName; }

}  // namespace

void ClientManager::OnCreate() {
  nameLibrary = GetComponent<NameLibrary>();
  perkLibrary = GetComponent<PerkLibrary>();
}

void ClientManager::OnStart() {
  engine::Ref<Korvane::Toolbox> toolbox = Korvane::Toolbox::Instance();
  if (!toolbox) {
    engine::Log::Error("ClientManager: the scene has no toolbox, so there is no sprite lookup for the clients' pictures");
    // Returning here also skips ReportShortfalls, which dereferences spriteAtlasManager.
    // DrawAppearance throws if a client is made while that pointer is still unset.
    return;
  }
  spriteAtlasManager = toolbox->GetManager<Korvane::SpriteAtlasManager>();
  ReportShortfalls();
}

// Generation copes with thin authored data (fewer perks, missing layers),
// but the authors should hear about it once rather than see odd clients.
void ClientManager::ReportShortfalls() const {
  if (perkLibrary) {
    // DrawSelfPerks picks among one candidate per category, so the number of categories, not of
    // perks, limits what a client can get.
    int categories = perkLibrary->CountCategoriesWith(Affinity::Perk);
    if (categories < kMostSelfPerks)
      engine::Log::Error(fmt::format(
          "ClientManager: only {0} perk categories hold a perk usable as an own perk, but a client may ask for "
          "{1}; clients get fewer own perks",
          categories, kMostSelfPerks));
  }
  std::vector<std::string> keys;
  for (Layer layer : kLayers) {
    if (layer == Layer::face || layer == Layer::body) {
      for (ClientInfo::SkinTone tone : skinTones) keys.push_back(SpriteKey(layer, tone));
    } else {
      // SpriteKey ignores the tone for these layers, so black is just a filler argument and one
      // key per layer is enough.
      keys.push_back(SpriteKey(layer, ClientInfo::SkinTone::black));
    }
  }
  for (const std::string& key : keys)
    if (spriteAtlasManager->GetSpriteCountWithKey(key) == 0)
      engine::Log::Error(fmt::format(
          "ClientManager: no sprite name contains '{0}', so clients who need that layer are drawn without it", key));
}

// The tables must be filled before the loop, because AddNewClient looks up the orientation
// weights. The identifiers restart at 0, so the old roster has to go too, or two clients could
// share one.
void ClientManager::InitializeGame() {
  ResetOrientationTables();
  clientIdCount = 0;
  clientList.clear();
  for (int i = 0; i < startingClientCount; ++i) AddNewClient();
}

// The weights of each row add up to 100, so they read as percentages: a Male client has a 70 in
// 100 chance of being attracted to Female. Each identity that FirstName accepts has its row here.
void ClientManager::ResetOrientationTables() {
  orientationWeightedRandom.clear();
  orientationWeightedRandom.insert(
      Identity::Male,
      IdentityRandom({{Identity::Male, 15}, {Identity::Female, 70}, {Identity::Bisexual, 10}, {Identity::Pansexual, 5}}));
  orientationWeightedRandom.insert(
      Identity::Female,
      IdentityRandom({{Identity::Male, 70}, {Identity::Female, 15}, {Identity::Bisexual, 10}, {Identity::Pansexual, 5}}));
  orientationWeightedRandom.insert(
      Identity::NonBinary,
      IdentityRandom({{Identity::Male, 5}, {Identity::Female, 5}, {Identity::Bisexual, 10}, {Identity::Pansexual, 80}}));
}

// Every draw below comes in a fixed order, so a seed replays the same roster.
void ClientManager::AddNewClient() {
  auto client = std::make_shared<ClientInfo>();
  // The number is used up even if a later step throws. The client joins clientList at the very
  // end, so a failure on the way leaves no half-made client on the roster.
  client->clientId = clientIdCount++;

  client->identity = identityRandom.CalculateResult();
  IdentityRandom* orientations = orientationWeightedRandom.find(client->identity);
  if (!orientations)
    throw std::logic_error(fmt::format("ClientManager: no orientation table for identity {0}; call InitializeGame first",
                                       client->identity));
  client->orientation = orientations->CalculateResult();

  std::string first = FirstName(client->identity);
  std::string surname = nameLibrary->GetSurname();
  // An empty list gives an empty part; the name then goes without it
  // rather than with a stray blank.
  if (first.empty() || surname.empty()) client->clientName = first + surname;
  else client->clientName = fmt::format("{0} {1}", first, surname);

  // Range leaves out its upper bound, hence the added 1 that lets the oldest age be drawn.
  client->age = engine::Random::Range(GameLimits::kYoungestClient, GameLimits::kOldestClient + 1);
  DrawSelfPerks(*client);
  DrawFeelings(*client);
  // These counts are not cut to the length of the lists. A client with two feelings may get a 4,
  // which showedAllPerks reads as everything known.
  for (size_t list = 0; list < ClientInfo::kKnownAtStart.size(); ++list)
    client->showNumOfPerks[list] =
        engine::Random::Range(ClientInfo::kKnownAtStart[list].fewest, ClientInfo::kKnownAtStart[list].most + 1);
  client->satisfactionPoint = startingSatisfactionPoint;
  // The tone has to be set before DrawAppearance, which builds the face and body sprite keys from
  // it.
  client->skinTone = CollectionRandomExtension::ChooseRandom(skinTones);
  DrawAppearance(*client);

  clientList.push_back(client);
  engine::Log::Info(client->ToString());
}

std::string ClientManager::FirstName(Identity identity) const {
  switch (identity) {
    case Identity::Male: return nameLibrary->GetMaleName();
    case Identity::Female: return nameLibrary->GetFemaleName();
    case Identity::NonBinary: return nameLibrary->GetNBName();
    default: break;
  }
  // Bisexual and Pansexual combine several identity bits and are meant for orientations, so as an
  // identity they end up here, as does an unset 0.
  throw std::invalid_argument(fmt::format("ClientManager: a client's identity must be Male, Female or NonBinary, not {0}",
                                          identity));
}

void ClientManager::DrawSelfPerks(ClientInfo& client) const {
  // Gives 2 to 5, as the upper bound is excluded; the top value must agree with kMostSelfPerks,
  // which ReportShortfalls compares with the catalogue.
  int count = engine::Random::Range(2, 6);
  std::vector<PerkData*> candidates = perkLibrary->GetAllCategoryRandomPerk(Affinity::Perk, {});
  // Thin catalogues give fewer perks, never a draw from an empty list.
  count = std::min(count, int(candidates.size()));
  client.selfPerks.reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    int index = engine::Random::Range(0, int(candidates.size()));
    client.selfPerks.push_back(candidates[size_t(index)]);
    // Taking the chosen perk out keeps it from being drawn twice. The cap on count ensures that a
    // candidate is left for each round: with three candidates, a draw of 5 becomes 3.
    candidates.erase(candidates.begin() + index);
  }
}

void ClientManager::DrawFeelings(ClientInfo& client) const {
  // counts[i] is how many feelings of kind affinityArray[i] the client wants: 1 to 3 for the first
  // and last slots, 0 to 5 for the two in between. A braced list is evaluated left to right, which
  // keeps these four draws in a fixed order for a seed.
  std::array<int, 4> counts{engine::Random::Range(1, 4), engine::Random::Range(0, 6), engine::Random::Range(0, 6),
                            engine::Random::Range(1, 4)};
  std::vector<PerkData*> candidates = perkLibrary->GetAllCategoryRandomPerk(Affinity::Affinity, {});

  // The perk's mask must contain the feeling's bit. A perkType of 6 (Ideal and Like) fits Like, as
  // 6 & 4 is 4, but not Dislike, as 6 & 8 is 0.
  auto fits = [](const PerkData* perk, Affinity feeling) { return (perk->perkType & feeling) == feeling; };
  // The draw stops as soon as no remaining candidate allows any feeling that
  // is still wanted; drawing on could never add anything.
  auto anythingLeft = [&] {
    for (size_t slot = 0; slot < counts.size(); ++slot) {
      if (counts[slot] <= 0) continue;
      for (const PerkData* perk : candidates)
        if (fits(perk, affinityArray[slot])) return true;
    }
    return false;
  };
  client.perkAffinities.reserve(candidates.size());
  // Draws a slot and a candidate at random and tries again when they do not go together.
  // anythingLeft guarantees that at least one pair would be accepted, so the loop is not stuck on
  // hopeless draws. Picking slots at random also mixes the kinds of feeling in the list, whose
  // first entries are the ones the player knows.
  while (!candidates.empty() && anythingLeft()) {
    int slot = engine::Random::Range(0, 4);
    // A filled slot is rejected before a candidate is drawn, so such a round uses one random
    // number instead of two. Swapping the steps would change the roster a seed gives.
    if (counts[size_t(slot)] <= 0) continue;
    int index = engine::Random::Range(0, int(candidates.size()));
    PerkData* candidate = candidates[size_t(index)];
    Affinity feeling = affinityArray[size_t(slot)];
    if (!fits(candidate, feeling)) continue;
    client.perkAffinities.emplace_back(candidate, feeling);
    // The perk leaves the candidates once it has a feeling, which keeps each client to one feeling
    // per perk.
    candidates.erase(candidates.begin() + index);
    --counts[size_t(slot)];
  }
}

void ClientManager::DrawAppearance(ClientInfo& client) const {
  if (!spriteAtlasManager)
    throw engine::NullReferenceError(
        "ClientManager: no sprite lookup to draw a client's picture from; clients are made after the first frame, "
        "once the registry is up");
  for (Layer layer : kLayers) {
    // The && draws a random number for accessories alone; the other layers use none at this point.
    if (layer == Layer::accessories && !(engine::Random::Value() > 0.5f)) continue;
    std::vector<std::string> names = spriteAtlasManager->GetSpriteNamesWithKey(SpriteKey(layer, client.skinTone));
    // A key without sprites was reported at start; the layer stays empty.
    if (names.empty()) continue;
    // The subscript creates the entry, so it must come after the empty check: a layer without
    // sprites is to have no entry at all.
    client.clientAppearanceDict[layer] = CollectionRandomExtension::ChooseRandom(names);
  }
}

// The list is a copy, but its pointers share the roster's records. A caller sees later changes to
// a client and keeps the record alive even after the client has left.
std::vector<std::shared_ptr<ClientInfo>> ClientManager::GetAllClientsForUI() const { return clientList; }

std::vector<SavedGame::Client> ClientManager::SaveRoster() const {
  std::vector<SavedGame::Client> out;
  out.reserve(clientList.size());
  for (const std::shared_ptr<ClientInfo>& client : clientList) {
    SavedGame::Client c;
    c.clientId = client->clientId;
    c.clientName = client->clientName;
    c.age = client->age;
    c.identity = int32_t(client->identity);
    c.orientation = int32_t(client->orientation);
    // Perks are stored by name because a pointer means nothing in a later run; LoadRoster looks
    // the names up again.
    for (const PerkData* perk : client->selfPerks) c.selfPerks.push_back(perk->perkName);
    for (const PerkAffinity& f : client->perkAffinities)
      c.perkAffinities.push_back({f.perkData->perkName, int32_t(f.affinity)});
    c.showNumOfPerks = client->showNumOfPerks;
    c.satisfactionPoint = client->satisfactionPoint;
    c.skinTone = int32_t(client->skinTone);
    for (const auto& [layer, sprite] : client->clientAppearanceDict) c.appearance.emplace_back(int32_t(layer), sprite);
    out.push_back(std::move(c));
  }
  return out;
}

// Builds into the caller's roster and leaves clientList alone, so a failed load does not disturb
// the current clients. On false, problem says why, and roster may hold the clients read before the
// failing one.
bool ClientManager::LoadRoster(const std::vector<SavedGame::Client>& clients,
                               std::vector<std::shared_ptr<ClientInfo>>& roster, std::string& problem) {
  // Fetched here if OnStart has not set it yet, as the sprite check below depends on it.
  if (!spriteAtlasManager) spriteAtlasManager = Korvane::Toolbox::Instance()->GetManager<Korvane::SpriteAtlasManager>();
  const std::vector<std::string>& sprites = spriteAtlasManager->spriteNames;
  // Looked up quietly: what is missing is a problem of the file, reported once.
  auto perk = [&](const SavedGame::Client& c, const std::string& name) -> PerkData* {
    // The lookup uses the trimmed name, while the problem text quotes the name as it was saved.
    PerkData* const* found = perkLibrary->perkDictionary.find(std::string(engine::TrimBlanks(name)));
    if (!found)
      problem = fmt::format("client {} ({}) has the perk '{}', which the perk catalogue no longer has", c.clientId,
                            c.clientName, name);
    return found ? *found : nullptr;
  };

  roster.clear();
  for (const SavedGame::Client& c : clients) {
    auto client = std::make_shared<ClientInfo>();
    client->clientId = c.clientId;
    client->clientName = c.clientName;
    client->age = c.age;
    client->identity = Identity(c.identity);
    client->orientation = Identity(c.orientation);
    for (const std::string& name : c.selfPerks) {
      PerkData* p = perk(c, name);
      if (!p) return false;
      client->selfPerks.push_back(p);
    }
    for (const SavedGame::Feeling& f : c.perkAffinities) {
      PerkData* p = perk(c, f.perkName);
      if (!p) return false;
      client->perkAffinities.emplace_back(p, Affinity(f.affinity));
    }
    client->showNumOfPerks = c.showNumOfPerks;
    client->satisfactionPoint = c.satisfactionPoint;
    client->skinTone = ClientInfo::SkinTone(c.skinTone);
    for (const auto& [layer, sprite] : c.appearance) {
      if (std::find(sprites.begin(), sprites.end(), sprite) == sprites.end()) {
        problem = fmt::format("client {} ({}) wears the sprite '{}', which no sprite atlas has any more", c.clientId,
                              c.clientName, sprite);
        return false;
      }
      client->clientAppearanceDict[Layer(layer)] = sprite;
    }
    roster.push_back(std::move(client));
  }
  return true;
}

// nextClientId must lie above every identifier in the roster, since AddNewClient hands it out
// next: with clients 3 and 7 it has to be at least 8. The tables are rebuilt because this path
// does not go through InitializeGame.
void ClientManager::RestoreRoster(std::vector<std::shared_ptr<ClientInfo>> roster, int nextClientId) {
  ResetOrientationTables();
  clientIdCount = nextClientId;
  clientList = std::move(roster);
}

bool ClientManager::OrientationCheck(const ClientInfo& client1, const ClientInfo& client2) const {
  return MatchInsight::OrientationsFit(client1, client2);
}

int ClientManager::MatchClient(const ClientInfo& client1, const ClientInfo& client2) const {
  std::vector<MatchHit> hits;
  return MatchClient(client1, client2, hits);
}

int ClientManager::MatchClient(const ClientInfo& client1, const ClientInfo& client2,
                               std::vector<MatchHit>& hits) const {
  // Clients whose orientations do not fit get this fixed score, and hits stays as the caller
  // passed it.
  if (!OrientationCheck(client1, client2)) return -100;
  // Each direction is scored on its own with fresh increments, so a feeling both share counts
  // twice. With one shared Like, matchingAffinityLevel1 at 5 and a step of 2, each side gives 7
  // and the pair scores 7 + 7 + 10 = 24. A pair without hits scores 10.
  return GetCompatibilityPoints(client1, client2, 0, &hits) + GetCompatibilityPoints(client2, client1, 1, &hits) + 10;
}

// Both increments grow with every hit of their sign and never reset within
// one call, so the n-th hit of a sign is worth its base plus n steps.
int ClientManager::GetCompatibilityPoints(const ClientInfo& source, const ClientInfo& target, int holder,
                                          std::vector<MatchHit>* hits) const {
  int points = 0;
  int positive = 0;
  int negative = 0;
  // Declared outside the loop because report captures it by reference and records the feeling
  // being looked at.
  size_t feelingAt = 0;
  auto report = [&](MatchHit::Kind kind, size_t other, int worth) {
    if (hits) hits->push_back({kind, holder, feelingAt, other, worth});
  };
  // The increment grows before it is used. With a step of 2, a first hit of base 20 gives 22 and a
  // second of base 10 gives 14. The order of the feelings changes what a single hit is worth, but
  // not the total.
  auto gain = [&](MatchHit::Kind kind, size_t other, int base) {
    positive += incrementalMatchingPerks;
    points += base + positive;
    report(kind, other, base + positive);
  };
  auto loss = [&](MatchHit::Kind kind, size_t other, int base) {
    negative += incrementalMatchingPerks;
    points -= base + negative;
    // Losses are reported as negative numbers, so the reported worths add up to the points
    // returned.
    report(kind, other, -(base + negative));
  };
  for (; feelingAt < source.perkAffinities.size(); ++feelingAt) {
    const PerkAffinity& feeling = source.perkAffinities[feelingAt];
    const PerkData* perk = feeling.perkData;
    const Affinity a = feeling.affinity;

    // This check and the one for shared feelings are independent: one feeling can score twice if
    // the target both has the perk and feels something about it.
    auto own = std::find_if(target.selfPerks.begin(), target.selfPerks.end(),
                            [&](const PerkData* p) { return SamePerk(p, perk); });
    if (own != target.selfPerks.end()) {
      const size_t at = size_t(own - target.selfPerks.begin());
      const MatchHit::Kind kind = MatchHit::Kind::FeelingMeetsPerk;
      switch (a) {
        case Affinity::Ideal: gain(kind, at, idealHatePoint); break;
        case Affinity::Like: gain(kind, at, likeDislikePoint); break;
        case Affinity::Dislike: loss(kind, at, likeDislikePoint); break;
        case Affinity::Hate: loss(kind, at, idealHatePoint); break;
        default: break;
      }
    }

    auto shared = std::find_if(target.perkAffinities.begin(), target.perkAffinities.end(),
                               [&](const PerkAffinity& theirs) { return SamePerk(theirs.perkData, perk); });
    if (shared == target.perkAffinities.end()) continue;
    const size_t at = size_t(shared - target.perkAffinities.begin());
    const Affinity t = shared->affinity;
    // The same feeling about one perk is a positive hit, shared dislikes and
    // hates included. Opposite feelings (Ideal against Hate, Like against
    // Dislike) are a negative hit of the same weight; any other differing
    // pair, such as Ideal against Like, changes nothing.
    const MatchHit::Kind same = MatchHit::Kind::SharedFeeling, opposite = MatchHit::Kind::OppositeFeelings;
    if (t == a) {
      if (a == Affinity::Ideal || a == Affinity::Hate) gain(same, at, matchingAffinityLevel2);
      else if (a == Affinity::Like || a == Affinity::Dislike) gain(same, at, matchingAffinityLevel1);
    } else if ((a == Affinity::Ideal && t == Affinity::Hate) || (a == Affinity::Hate && t == Affinity::Ideal)) {
      loss(opposite, at, matchingAffinityLevel2);
    } else if ((a == Affinity::Like && t == Affinity::Dislike) || (a == Affinity::Dislike && t == Affinity::Like)) {
      loss(opposite, at, matchingAffinityLevel1);
    }
  }
  return points;
}

std::string ClientManager::RemoveClient(const std::shared_ptr<ClientInfo>& clientInfo) {
  if (!clientInfo) throw engine::NullReferenceError("ClientManager.RemoveClient: no client given");
  // Copied before the erase, since clientInfo may refer to an element of clientList itself, which
  // erasing shifts or destroys.
  std::string name = clientInfo->clientName;
  auto it = std::find(clientList.begin(), clientList.end(), clientInfo);
  // A client who is not on the roster is no error here; the name is returned all the same. The
  // overload taking identifiers throws instead.
  if (it != clientList.end()) clientList.erase(it);
  return name;
}

std::vector<std::string> ClientManager::RemoveClient(const std::vector<int>& ids) {
  // Where each identifier stands in the list, so the names come out in
  // identifier order from a single pass over the roster.
  std::unordered_map<int, size_t> wanted;
  wanted.reserve(ids.size());
  for (size_t i = 0; i < ids.size(); ++i)
    if (!wanted.emplace(ids[i], i).second)
      throw std::invalid_argument(fmt::format("ClientManager: client {0} cannot leave the roster twice", ids[i]));

  // names[i] belongs to ids[i], whatever the roster's order: for ids 7 and 3 the name of client 7
  // comes first.
  std::vector<std::string> names(ids.size());
  // Found identifiers leave the map, so an empty map means all are found.
  auto kept = std::remove_if(clientList.begin(), clientList.end(), [&](const std::shared_ptr<ClientInfo>& client) {
    if (wanted.empty()) return false;
    auto it = wanted.find(client->clientId);
    if (it == wanted.end()) return false;
    names[it->second] = client->clientName;
    wanted.erase(it);
    return true;
  });
  clientList.erase(kept, clientList.end());
  // The clients that were found have already left the roster when this throws. A repeated
  // identifier, in contrast, is refused before anything is removed.
  if (!wanted.empty())
    throw std::out_of_range(fmt::format("ClientManager: no client with identifier {0} is on the roster",
                                        wanted.begin()->first));
  return names;
}

// Excluded clients are set back to the starting satisfaction, not merely spared the loss. The
// others lose 1 and leave on reaching 0 or below.
void ClientManager::ReduceAllClientSatisfaction(const std::vector<int>& excludeIds) {
  std::vector<int> leaving;
  for (const std::shared_ptr<ClientInfo>& client : clientList) {
    if (std::find(excludeIds.begin(), excludeIds.end(), client->clientId) != excludeIds.end()) {
      client->satisfactionPoint = startingSatisfactionPoint;
    } else if (--client->satisfactionPoint <= 0) {
      // Collected first and removed after the loop, because erasing from clientList here would
      // invalidate the iteration.
      leaving.push_back(client->clientId);
    }
  }
  RemoveUnsatisfiedClients(leaving);
}

// Lowers satisfaction without removing anyone. A client at 2 drops to 0 and stays until the next
// ReduceAllClientSatisfaction, which removes it, or restores it if it is excluded there. An
// identifier listed twice still costs 2 points.
void ClientManager::BadMatch(const std::vector<int>& clientIds) {
  for (const std::shared_ptr<ClientInfo>& client : clientList)
    if (std::find(clientIds.begin(), clientIds.end(), client->clientId) != clientIds.end())
      client->satisfactionPoint -= 2;
}

void ClientManager::RemoveUnsatisfiedClients(const std::vector<int>& clientIds) {
  engine::Log::Info(fmt::format("REMOVING: {0}", clientList.size()));
  std::vector<std::string> names = RemoveClient(clientIds);
  engine::Log::Info(fmt::format("Finish: {0}", clientList.size()));
  // Reached even when nobody leaves, in which case the queued list is empty. If RemoveClient
  // throws, nothing is queued.
  GameManager::instance()->QueueClientLeaving(std::move(names));
}
