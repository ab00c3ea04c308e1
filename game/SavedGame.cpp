/*
 * Turns a game in progress into a JSON payload and back, refusing on the way in whatever breaks
 * the rules of play. ToPayload and FromPayload handle the root record and hand clients, records,
 * setup and actions to the helpers above them, which come in writing and reading pairs that must
 * agree on key names. Reading runs in a fixed order: the day bounds the reputation, the matches,
 * the identifiers given out and the actions, and the identifier count in turn bounds the clients
 * and the records. A broken rule ends the reading through PayloadReader::Fail with a text naming
 * the entry.
 */
#include "game/SavedGame.h"

#include <charconv>
#include <set>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "game/Affinity.h"
#include "game/ClientInfo.h"
#include "game/GameLimits.h"
#include "game/ReputationManager.h"
#include "korvane/core/StatisticsManager.h"
#include "korvane/core/PayloadReader.h"

namespace {

using Korvane::PayloadReader;

nlohmann::json Strings(const std::vector<std::string>& texts) {
  auto out = nlohmann::json::array();
  for (const std::string& t : texts) out.push_back(t);
  return out;
}

// The position is added to the name so that an error points at one entry, such as "leaving client
// 2" for the third. An empty list gives an empty vector; repeated or empty texts are kept as they
// are.
std::vector<std::string> ReadStrings(const nlohmann::json& list, std::string_view what) {
  std::vector<std::string> out;
  for (size_t i = 0; i < list.size(); ++i)
    out.push_back(PayloadReader::ToString(list[i], fmt::format("{} {}", what, i)));
  return out;
}

// Compares whole values, so two flags combined are refused unless that combination is listed
// itself. The plain number is returned because SavedGame stores numbers, not enums. Fail must not
// come back, as there is no value to return after it.
template <class E>
int32_t ReadEnum(int32_t value, std::initializer_list<E> allowed, std::string_view what) {
  for (E e : allowed)
    if (value == int32_t(e)) return value;
  PayloadReader::Fail(fmt::format("{} is {}, which is not one of its values", what, value));
}

nlohmann::json ClientPayload(const SavedGame::Client& c) {
  // Filled key by key with the lists moved in: a braced record copies every
  // value it is given, and this runs for each client at every save.
  auto feelings = nlohmann::json::array();
  for (const auto& f : c.perkAffinities) feelings.push_back(nlohmann::json::array({f.perkName, f.affinity}));
  auto appearance = nlohmann::json::array();
  // Pairs keep the layers in the client's own order; an object would need text keys and would sort
  // them.
  for (const auto& [layer, sprite] : c.appearance) appearance.push_back(nlohmann::json::array({layer, sprite}));
  auto out = nlohmann::json::object();
  out["clientId"] = c.clientId;
  out["clientName"] = c.clientName;
  out["age"] = c.age;
  out["identity"] = c.identity;
  out["orientation"] = c.orientation;
  out["selfPerks"] = Strings(c.selfPerks);
  out["perkAffinities"] = std::move(feelings);
  out["showNumOfPerks"] = nlohmann::json::array({c.showNumOfPerks[0], c.showNumOfPerks[1]});
  out["satisfactionPoint"] = c.satisfactionPoint;
  out["skinTone"] = c.skinTone;
  out["appearance"] = std::move(appearance);
  return out;
}

// The index serves only the error texts. Whether the identifier was given out and is unique is
// left to FromPayload, which knows the count and the other clients.
SavedGame::Client ReadClient(const nlohmann::json& payload, size_t index) {
  using Identity = ClientInfo::ClientIdentity;
  using Layer = ClientInfo::ClientAppearanceType;
  const std::string what = fmt::format("client {}", index);
  PayloadReader in(payload, what);
  SavedGame::Client c;
  c.clientId = in.Int32("clientId");
  c.clientName = in.String("clientName");
  // The limit is in bytes, so a letter outside ASCII uses up more than one of them in UTF-8.
  if (c.clientName.size() > GameLimits::kLongestClientName)
    PayloadReader::Fail(fmt::format("{} has a name of {} bytes, longer than any the name lists give", what,
                                    c.clientName.size()));
  c.age = in.Int32("age", GameLimits::kYoungestClient, GameLimits::kOldestClient);
  c.identity = ReadEnum(in.Int32("identity"), {Identity::Male, Identity::Female, Identity::NonBinary},
                        what + " identity");
  c.orientation = in.Int32("orientation");
  // Orientation may combine several identities, so a range is checked here where identity above
  // must be one of three values. 0 would be an empty set and is refused.
  if (c.orientation < 1 || c.orientation > int32_t(Identity::Pansexual))
    PayloadReader::Fail(fmt::format("{} orientation is {}, not a set of identities", what, c.orientation));
  c.selfPerks = ReadStrings(in.List("selfPerks"), what + " own perk");
  const auto& feelings = in.List("perkAffinities");
  for (size_t i = 0; i < feelings.size(); ++i) {
    const std::string where = fmt::format("{} feeling {}", what, i);
    // The shape has to be checked before the elements are used: indexing a const JSON array past
    // its end is undefined.
    if (!feelings[i].is_array() || feelings[i].size() != 2)
      PayloadReader::Fail(where + " is not a [perk, feeling] pair");
    SavedGame::Feeling f;
    f.perkName = PayloadReader::ToString(feelings[i][0], where + " perk");
    f.affinity = ReadEnum(PayloadReader::ToInt32(feelings[i][1], where), {Affinity::Ideal, Affinity::Like,
                                                                           Affinity::Dislike, Affinity::Hate},
                          where);
    c.perkAffinities.push_back(std::move(f));
  }
  const auto& shown = in.List("showNumOfPerks", 2);
  // Slot 0 goes with the client's own perks and slot 1 with the feelings. Both lists must have
  // been read by now, since how many entries can be revealed depends on their sizes.
  const size_t sizes[2] = {c.selfPerks.size(), c.perkAffinities.size()};
  for (size_t i = 0; i < 2; ++i) {
    c.showNumOfPerks[i] = PayloadReader::ToInt32(shown[i], what + " revealed count");
    if (!ClientInfo::KnownCountReachable(i, c.showNumOfPerks[i], sizes[i]))
      PayloadReader::Fail(fmt::format("{} has {} of {} {} revealed, which the game never gives", what,
                                      c.showNumOfPerks[i], sizes[i], i == 0 ? "own perks" : "feelings"));
  }
  // Those at 0 or below have left by the time the game is saved.
  c.satisfactionPoint = in.Int32("satisfactionPoint", 1, GameLimits::kMostSatisfaction);
  c.skinTone = ReadEnum(in.Int32("skinTone"),
                        {ClientInfo::SkinTone::black, ClientInfo::SkinTone::brown, ClientInfo::SkinTone::white},
                        what + " skin tone");
  const auto& layers = in.List("appearance");
  // Only finds repeats; the order of the layers is kept by the vector in the client. The insert
  // reports false for a layer already there, so a second sprite for the same layer is refused
  // instead of replacing the first.
  std::set<int32_t> seen;
  for (size_t i = 0; i < layers.size(); ++i) {
    const std::string where = fmt::format("{} picture layer {}", what, i);
    if (!layers[i].is_array() || layers[i].size() != 2)
      PayloadReader::Fail(where + " is not a [layer, sprite] pair");
    int32_t layer = PayloadReader::ToInt32(layers[i][0], where);
    if (layer < int32_t(Layer::hair) || layer > int32_t(Layer::accessories))
      PayloadReader::Fail(fmt::format("{} is {}, which is not a layer", where, layer));
    if (!seen.insert(layer).second) PayloadReader::Fail(where + " repeats its layer");
    c.appearance.emplace_back(layer, PayloadReader::ToString(layers[i][1], where + " sprite"));
  }
  in.Finish();
  return c;
}

// Far above what a game can count in its days, far below overflowing when
// added to the records.
constexpr int32_t kMaxCount = 1000000;

nlohmann::json RecordsPayload(const SavedGame::Records& r) {
  auto interviewed = nlohmann::json::array();
  for (int32_t id : r.interviewedClients) interviewed.push_back(id);
  auto statistics = nlohmann::json::object();
  for (const auto& [key, amount] : r.statistics) statistics[key] = amount;
  auto out = nlohmann::json::object();
  out["interviewedClients"] = std::move(interviewed);
  out["clientsLeft"] = r.clientsLeft;
  out["matches"] = r.matches;
  out["mostMatchesBefore"] = r.mostMatchesBefore;
  out["game"] = r.game;
  out["statistics"] = std::move(statistics);
  out["achievementsTold"] = Strings(r.achievementsTold);
  return out;
}

// Takes the identifier count from the game being read, so that count must have been checked first.
// The version decides which fields are asked for.
SavedGame::Records ReadRecords(const nlohmann::json& payload, int32_t clientIdCount, uint16_t version) {
  PayloadReader in(payload, "the saved game's records");
  SavedGame::Records r;
  const auto& interviewed = in.List("interviewedClients");
  for (size_t i = 0; i < interviewed.size(); ++i) {
    const int32_t id = PayloadReader::ToInt32(interviewed[i], fmt::format("interviewed client {}", i));
    // Identifiers start at 0, so with 5 given out the valid ones are 0 to 4.
    if (id < 0 || id >= clientIdCount)
      PayloadReader::Fail(fmt::format("interviewed client {} has the identifier {}, but only {} were given out", i,
                                      id, clientIdCount));
    // Comparing with the last one kept is enough to find both disorder and repeats: in 3, 7, 7 the
    // third entry fails because 7 is not above 7.
    if (!r.interviewedClients.empty() && id <= r.interviewedClients.back())
      PayloadReader::Fail(fmt::format("interviewed client {} ({}) is out of order or repeated", i, id));
    r.interviewedClients.push_back(id);
  }
  // The pointers lead into r, so each number lands in its field before it is checked.
  for (auto [field, count] : {std::pair{"clientsLeft", &r.clientsLeft}, std::pair{"matches", &r.matches},
                               std::pair{"mostMatchesBefore", &r.mostMatchesBefore}}) {
    *count = in.Int32(field);
    if (*count < 0)
      PayloadReader::Fail(fmt::format("the saved game's records field '{}' is {}, below 0", field, *count));
  }
  // A client leaves once; the game's matches count on from here, and the
  // best of the earlier games is a statistic.
  const std::tuple<const char*, int32_t, int64_t> highest[] = {
      {"clientsLeft", r.clientsLeft, clientIdCount},
      {"matches", r.matches, Korvane::StatisticsManager::kHighest},
      {"mostMatchesBefore", r.mostMatchesBefore, Korvane::StatisticsManager::kHighest}};
  for (const auto& [field, count, most] : highest)
    if (count > most)
      PayloadReader::Fail(fmt::format("the saved game's records field '{}' is {}, above {}", field, count, most));
  // A version 2 payload leaves the game's number at 0, which SavedGameStore::ReadFile takes as no
  // number to compare with the games already counted.
  if (version >= 3) {
    r.game = in.Int32("game");
    if (r.game < 1) PayloadReader::Fail(fmt::format("the saved game's number is {}, below 1", r.game));
    const nlohmann::json& statistics = in.Record("statistics");
    // A statistic's name is checked only for being empty, so one this code does not know is
    // carried along. The amount may be exactly 1000000, but not 1000001.
    for (auto it = statistics.begin(); it != statistics.end(); ++it) {
      const std::string where = fmt::format("the saved game's count of '{}'", it.key());
      const int32_t amount = PayloadReader::ToInt32(it.value(), where);
      // A game counts up, one action at a time: never below 0, never near the top.
      if (it.key().empty() || amount < 0 || amount > kMaxCount)
        PayloadReader::Fail(fmt::format("{} is {}, not from 0 to {}", where, amount, kMaxCount));
      r.statistics[it.key()] = amount;
    }
    r.achievementsTold = ReadStrings(in.List("achievementsTold"), "told achievement");
  }
  in.Finish();
  return r;
}

nlohmann::json ActionsPayload(const std::vector<GameAction>& actions) {
  auto list = nlohmann::json::array();
  for (const GameAction& a : actions) list.push_back(a.ToPayload());
  return list;
}

// Works on the caller's reader because these fields lie in the root record beside the day and the
// clients, and the caller finishes that reader afterwards. game.currentDay must already be read
// and checked.
void ReadSetup(PayloadReader& in, SavedGame& game) {
  game.setup.kind = GameSetup::Kind(in.Int32("kind", 0, 2));
  const std::string seed = in.String("seed");
  // A seed can need all 64 bits, more than an Int32 field holds, so it travels as decimal text.
  // Empty text leaves setup.seed without a value, which differs from a seed of 0.
  if (!seed.empty()) {
    uint64_t value = 0;
    // Both results matter. For "12x" the parse succeeds with 12 but stops at the x, so the end
    // does not match; a number too large for 64 bits is reported in ec. A minus sign or a leading
    // space fails as well.
    auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), value);
    if (ec != std::errc() || end != seed.data() + seed.size())
      PayloadReader::Fail(fmt::format("the saved game's seed {} is not a whole number", PayloadReader::Quote(seed)));
    game.setup.seed = value;
  }
  game.setup.dailyDay = in.Int32("dailyDay", 0, GameLimits::kLastDayNumber);
  // One action a day passed at most (a game continued from a save that
  // kept none keeps those since).
  const auto& list = in.List("actions");
  // On day 5 at most 4 actions fit, on day 1 none. The day is known to be at least 1; a day of 0
  // would make the cast turn -1 into a huge limit.
  if (list.size() > size_t(game.currentDay - 1))
    PayloadReader::Fail(fmt::format("the saved game on day {} holds {} actions", game.currentDay, list.size()));
  // Actions are numbered from 1 in errors, while clients and names are numbered from 0.
  for (size_t i = 0; i < list.size(); ++i)
    game.actions.push_back(GameAction::FromPayload(list[i], fmt::format("saved action {}", i + 1)));
}

}  // namespace

// Writes the newest layout whatever version the game was read from, and checks nothing: the limits
// are applied only on reading.
nlohmann::json SavedGame::ToPayload() const {
  auto list = nlohmann::json::array();
  for (const Client& c : clients) list.push_back(ClientPayload(c));
  auto out = nlohmann::json::object();
  out["currentDay"] = currentDay;
  out["reputation"] = reputation;
  out["successfulMatches"] = successfulMatches;
  out["clientIdCount"] = clientIdCount;
  out["clients"] = std::move(list);
  out["randomState"] = randomState;
  out["music"] = music;
  out["leavingClients"] = Strings(leavingClients);
  out["records"] = RecordsPayload(records.value_or(Records()));
  out["kind"] = int32_t(setup.kind);
  // Empty when the seed is not known.
  out["seed"] = setup.seed ? std::to_string(*setup.seed) : std::string();
  out["dailyDay"] = setup.dailyDay;
  out["actions"] = ActionsPayload(actions);
  return out;
}

// Fills a local game and returns it only at the end, so a failure never hands the caller a
// half-read one. The version adds sections to the common part and must be the one the payload was
// written with.
SavedGame SavedGame::FromPayload(const nlohmann::json& payload, uint16_t version) {
  PayloadReader in(payload, "the saved game");
  SavedGame game;
  game.currentDay = in.Int32("currentDay");
  if (game.currentDay < 1 || game.currentDay > GameLimits::kLatestSavedDay)
    PayloadReader::Fail(fmt::format("the saved game is on day {}, not between 1 and {}", game.currentDay,
                                    GameLimits::kLatestSavedDay));
  // Each day passed brought at most one match, one change of reputation and
  // one search's finds; a reputation down to 0 ended the game unsaved.
  const int64_t daysPassed = game.currentDay - 1;
  // On day 4 three days have passed, so the reputation may be at most the starting value plus
  // three times the largest change, and there may be at most 3 matches. The 64-bit day count keeps
  // these products from overflowing.
  game.reputation = in.Int32("reputation", 1,
                             ReputationManager::kStartingReputation + GameLimits::kMostReputationChange * daysPassed);
  game.successfulMatches = in.Int32("successfulMatches", 0, daysPassed);
  game.clientIdCount =
      in.Int32("clientIdCount", 1, GameLimits::kMostStartingClients + GameLimits::kMostClientsFoundADay * daysPassed);
  const auto& list = in.List("clients");
  std::set<int32_t> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    Client c = ReadClient(list[i], i);
    // The count is also the next identifier to be given out, so a client already holding it would
    // clash with the next new one.
    if (c.clientId < 0 || c.clientId >= game.clientIdCount)
      PayloadReader::Fail(fmt::format("client {} has the identifier {}, but only {} were given out", i, c.clientId,
                                      game.clientIdCount));
    if (!ids.insert(c.clientId).second)
      PayloadReader::Fail(fmt::format("client {} repeats the identifier {}", i, c.clientId));
    game.clients.push_back(std::move(c));
  }
  // Taken as plain text here. Whether a random source accepts it is tried in
  // SavedGameStore::ReadFile, which sets the file aside if not.
  game.randomState = in.String("randomState");
  game.music = in.String("music");
  game.leavingClients = ReadStrings(in.List("leavingClients"), "leaving client");
  for (size_t i = 0; i < game.leavingClients.size(); ++i)
    if (game.leavingClients[i].size() > GameLimits::kLongestClientName)
      PayloadReader::Fail(fmt::format("leaving client {} has a name of {} bytes, longer than any the name lists give",
                                      i, game.leavingClients[i].size()));
  // For version 1 the optional stays empty, which tells a game without records from one whose
  // counts are all zero.
  if (version >= 2) game.records = ReadRecords(in.Record("records"), game.clientIdCount, version);
  // Older versions keep the default setup, with no seed, and an empty list of actions.
  if (version >= 4) ReadSetup(in, game);
  in.Finish();
  return game;
}
