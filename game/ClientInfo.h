#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/OrderedMap.h"
#include "game/PerkAffinity.h"
#include "game/PerkData.h"

// One client of the agency. The roster owns these records; screens and the
// game controller hold further pointers to them. Every field is zero or
// empty on construction and filled by client generation before anyone sees
// the client.
class ClientInfo {
 public:
  // A flag set: identity is one of the three single bits, orientation the
  // set of identities the client is attracted to.
  enum class ClientIdentity : int32_t { Male = 1, Female = 2, NonBinary = 4, Bisexual = 3, Pansexual = 7 };
  // The layers of a client's picture. The names, lower case, are also the
  // keys of the layer sprites.
  enum class ClientAppearanceType : int32_t {
    hair = 0, face = 1, eyes = 2, nose = 3, mouth = 4, eyebrows = 5, body = 6, accessories = 7
  };
  // The names enter the sprite keys of the face and body layers.
  enum class SkinTone : int32_t { black = 0, brown = 1, white = 2 };

  int32_t clientId = 0;  // unique within one game, in creation order from 0
  std::string clientName;  // first name and surname, one blank between
  int32_t age = 0;
  ClientIdentity identity = ClientIdentity(0);
  ClientIdentity orientation = ClientIdentity(0);
  std::vector<PerkData*> selfPerks;  // drawn order, no perk twice
  std::vector<PerkAffinity> perkAffinities;  // drawn order, at most one feeling per perk
  // How many of selfPerks [0] and of perkAffinities [1] the player has seen;
  // the seen ones are always the first of each list. A count past the end of
  // its list means the whole list is known.
  std::array<int32_t, 2> showNumOfPerks{0, 0};
  int32_t satisfactionPoint = 0;  // the client leaves at 0 or below
  SkinTone skinTone = SkinTone::black;
  // Sprite name per layer the client shows; a missing layer has no entry.
  engine::OrderedMap<ClientAppearanceType, std::string> clientAppearanceDict;

  // Whether the player has seen every entry of the list: 0 own perks,
  // 1 feelings; any other index has nothing to reveal.
  bool showedAllPerks(int32_t index) const;

  // How much of each list (0 own perks, 1 feelings) a new client arrives
  // with known: a draw from `fewest` to `most`, whatever the list's length.
  struct KnownAtStart {
    int32_t fewest;
    int32_t most;
  };
  static constexpr std::array<KnownAtStart, 2> kKnownAtStart{{{1, 2}, {2, 4}}};
  // Whether the game can reach `count` for a list of `size` entries: a
  // starting draw, or more through interviews, which stop at the list's end.
  // The saved game accepts exactly these, so whatever the generator and the
  // interviews make is also what continues.
  static bool KnownCountReachable(size_t index, int32_t count, size_t size);

  // The one-line description logged when the client is made.
  std::string ToString() const;
};

ENGINE_ENUM(ClientInfo::ClientIdentity, true, Male, Female, NonBinary, Bisexual, Pansexual)
ENGINE_ENUM(ClientInfo::ClientAppearanceType, false, hair, face, eyes, nose, mouth, eyebrows, body, accessories)
ENGINE_ENUM(ClientInfo::SkinTone, false, black, brown, white)

ENGINE_FLAG_OPERATORS(ClientInfo::ClientIdentity)
