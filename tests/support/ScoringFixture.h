#pragma once

#include <deque>
#include <vector>

#include "engine/app/SceneCalls.h"
#include "game/ClientManager.h"
#include "tests/support/EngineFixture.h"

namespace testsupport {

// A perk a client feels something about.
struct Feeling {
  const char* perk;
  Affinity affinity;
};

// Hand-made pairs scored for real with the example settings: idealHatePoint
// 5, likeDislikePoint 3, matchingAffinityLevel1 2, matchingAffinityLevel2 4,
// incrementalMatchingPerks 1; a match needs 15. Scoring needs no sibling or
// registry, so the roster stands alone here.
class ScoringTest : public EngineTest {
 protected:
  using Identity = ClientInfo::ClientIdentity;

  void SetUp() override {
    EngineTest::SetUp();
    manager = engine::CreateObject("Game")->AddComponent<ClientManager>();
    manager->idealHatePoint = 5;
    manager->likeDislikePoint = 3;
    manager->matchingAffinityLevel1 = 2;
    manager->matchingAffinityLevel2 = 4;
    manager->incrementalMatchingPerks = 1;
  }

  // Each client gets its own PerkData records, so perks only meet by name.
  ClientInfo Client(Identity identity, Identity orientation, std::vector<const char*> own = {},
                    std::vector<Feeling> feelings = {}) {
    ClientInfo c;
    c.identity = identity;
    c.orientation = orientation;
    for (const char* name : own) c.selfPerks.push_back(Perk(name));
    for (const Feeling& f : feelings) c.perkAffinities.emplace_back(Perk(f.perk), f.affinity);
    return c;
  }
  PerkData* Perk(const char* name) {
    records.emplace_back();
    records.back().perkName = name;
    return &records.back();
  }

  ClientManager* manager = nullptr;
  std::deque<PerkData> records;
};

}  // namespace testsupport
