#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>  // the library itself only where payloads are built and read

#include "game/GameAction.h"
#include "game/GameSetup.h"

// The game in progress as it is kept in savedgame.dat: everything a game
// needs to go on exactly where it was, the random source included. Perks and
// picture layers are kept by name; the game looks them up again when it
// continues, so this record knows nothing of the catalogue.
struct SavedGame {
  static constexpr const char* PayloadTypeName = "Matchmaker.SavedGame";
  // Version 2 added the records; version 3 the game's number and what it
  // has counted that the records on disk do not hold yet; version 4 the
  // kind of game, its seed and its actions. Games saved by older versions
  // still continue.
  static constexpr uint16_t PayloadVersion = 4;
  static constexpr uint16_t PayloadOldestVersion = 1;
  static constexpr const char* kFileName = "savedgame.dat";

  struct Feeling {
    std::string perkName;
    int32_t affinity = 0;  // one Affinity flag: Ideal, Like, Dislike or Hate
    bool operator==(const Feeling&) const = default;
  };

  struct Client {
    int32_t clientId = 0;
    std::string clientName;
    int32_t age = 0;
    int32_t identity = 0;     // ClientIdentity flags
    int32_t orientation = 0;  // ClientIdentity flags
    std::vector<std::string> selfPerks;
    std::vector<Feeling> perkAffinities;
    std::array<int32_t, 2> showNumOfPerks{0, 0};
    int32_t satisfactionPoint = 0;
    int32_t skinTone = 0;
    // Picture layer (ClientAppearanceType) and its sprite, in the client's order.
    std::vector<std::pair<int32_t, std::string>> appearance;
    bool operator==(const Client&) const = default;
  };

  int32_t currentDay = 0;
  int32_t reputation = 0;
  int32_t successfulMatches = 0;
  int32_t clientIdCount = 0;  // the identifier the next new client gets
  std::vector<Client> clients;
  std::string randomState;  // engine::RandomSource::State()
  // The music the reputation chose last ("bgmLow", ...); empty while the
  // title's music still plays.
  std::string music;
  // Names of clients who left on the last day and whose page the player has
  // not seen yet.
  std::vector<std::string> leavingClients;

  // What the player's records have counted of this game so far, so that a
  // continued game counts exactly as it would have without the stop.
  //
  // The records files hold finished games only: what a game in play counts
  // lives here, in the one file each action writes, until the game ends and
  // the records take it in, with the game's number as the last they count.
  // A saved game whose number the records already count is over.
  struct Records {
    std::vector<int32_t> interviewedClients;  // identifiers, each once, in ascending order
    int32_t clientsLeft = 0;
    int32_t matches = 0;
    // The most matches of any earlier game: the statistic already counts
    // this game's own.
    int32_t mostMatchesBefore = 0;
    // From version 3. The game's number, from 1; 0 for a game saved before,
    // which counted into the records as it went and so holds nothing below.
    int32_t game = 0;
    // What the game has added to each statistic, and the achievements it
    // has told the player of (claimed in play, recorded at the end).
    std::map<std::string, int32_t> statistics;
    std::vector<std::string> achievementsTold;
    bool operator==(const Records&) const = default;
  };
  // Empty for a game saved by version 1, which kept none.
  std::optional<Records> records;

  // What kind of game it is and the seed it was dealt from (none for a game
  // saved by version 2 or older, which did not keep it), and every action so
  // far: what its replay is made of when it ends.
  GameSetup setup;
  std::vector<GameAction> actions;

  bool operator==(const SavedGame&) const = default;

  nlohmann::json ToPayload() const;
  // Throws Korvane::PayloadReader::Error naming what is wrong.
  static SavedGame FromPayload(const nlohmann::json& payload, uint16_t version = PayloadVersion);
};
