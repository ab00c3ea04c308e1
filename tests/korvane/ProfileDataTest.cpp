// The level records, the inventory and the achievements: their events with
// old and new values, their missing-key rules and their messages.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvane/core/AchievementManager.h"
#include "korvane/core/LevelManager.h"
#include "korvane/core/PlayerInventory.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogLevel;
using Korvane::StackableItem;
using Lines = std::vector<std::string>;

// Each test calls Watch() itself, so notifications count only from the point it chooses. Both
// handlers write to the same list, which lets one comparison check the order between the two kinds
// of event.
class LevelManagerTest : public testsupport::EngineTest {
 protected:
  // Every notification in the order it came, as "exp hero 0 50".
  void Watch() {
    levels.OnExpUpdate += [this](const std::string& key, int32_t oldValue, int32_t newValue) {
      events.push_back(fmt::format("exp {} {} {}", key, oldValue, newValue));
    };
    levels.OnLevelUpdate += [this](const std::string& key, int32_t oldValue, int32_t newValue) {
      events.push_back(fmt::format("level {} {} {}", key, oldValue, newValue));
    };
  }
  Korvane::LevelManager levels;
  Lines events;
};

// The new record starts at level 0 with 0 experience, and its creation shows up only as a warning.
// The one event is the change from 0 to 50, and AddExp returns the new total.
TEST_F(LevelManagerTest, AddExpOnAMissingKeyCreatesTheRecordThenAnnouncesTheChange) {
  Watch();
  EXPECT_EQ(levels.AddExp("hero", 50), 50);
  EXPECT_EQ(LogLines(), (Lines{"warning: hero doesn't exist, creating default record"}));
  EXPECT_EQ(events, (Lines{"exp hero 0 50"}));
  EXPECT_EQ(levels.levelDictionary.at("hero"), Korvane::LevelRecord("hero", 0, 50));

  // Log and events are emptied so that the checks below see only what LevelUp does.
  ClearLog();
  events.clear();
  // The second argument is the experience the level costs. It is taken off even when the record
  // holds less: 50 - 100 leaves -50, and the level still rises from 0 to 1.
  EXPECT_EQ(levels.LevelUp("hero", 100), 1);
  EXPECT_EQ(events, (Lines{"exp hero 50 -50", "level hero 0 1"}));  // experience first, then the level
  EXPECT_EQ(levels.GetCurrentExp("hero"), -50);
  EXPECT_EQ(levels.GetCurrentLevel("hero"), 1);
  EXPECT_TRUE(LogLines().empty());
}

// The cost comes off the fresh record's 0 experience, so 0 - 30 gives -30. The creation is logged
// once although both values change.
TEST_F(LevelManagerTest, LevelUpOnAMissingKeyStartsFromTheDefaultRecord) {
  Watch();
  EXPECT_EQ(levels.LevelUp("sidekick", 30), 1);
  EXPECT_EQ(LogLines(), (Lines{"warning: sidekick doesn't exist, creating default record"}));
  EXPECT_EQ(events, (Lines{"exp sidekick 0 -30", "level sidekick 0 1"}));
}

// Reading is not free of side effects: a query for a missing key stores a default record. That is
// why registering "hero" afterwards is refused and its 5 and 5 are dropped.
TEST_F(LevelManagerTest, QueriesCreateTheRecordTheyAskFor) {
  EXPECT_EQ(levels.GetCurrentLevel("hero"), 0);
  EXPECT_EQ(levels.GetCurrentExp("villain"), 0);
  EXPECT_EQ(LogTexts(LogLevel::Warning), (Lines{"hero doesn't exist, creating default record",
                                                "villain doesn't exist, creating default record"}));
  // The expected error is declared ahead of the call that logs it.
  ExpectError("hero key in level record exist!");
  levels.RegisterLevelRecord("hero", 5, 5);
  EXPECT_EQ(levels.levelDictionary.at("hero"), Korvane::LevelRecord("hero", 0, 0));
}

TEST_F(LevelManagerTest, RegisteringATakenKeyKeepsTheFirstRecordWithoutAnEvent) {
  Watch();
  // Without a third argument the experience starts at 0, which the comparison below relies on.
  levels.RegisterLevelRecord("hero", 3);
  ExpectError("hero key in level record exist!");
  levels.RegisterLevelRecord("hero", 9, 9);
  EXPECT_EQ(LogLines(), (Lines{"error: hero key in level record exist!"}));
  EXPECT_EQ(levels.levelDictionary.at("hero"), Korvane::LevelRecord("hero", 3, 0));
  EXPECT_TRUE(events.empty());
}

// The sums run 10 + 1000000 = 1000010, then 1000010 - 1000020 = -10. No amount of experience
// changes the level, which moves only through LevelUp here.
TEST_F(LevelManagerTest, ANegativeAmountLowersTheExperienceAndTheLevelNeverMovesByItself) {
  levels.RegisterLevelRecord("hero", 2, 10);
  EXPECT_EQ(levels.AddExp("hero", 1'000'000), 1'000'010);
  EXPECT_EQ(levels.AddExp("hero", -1'000'020), -10);
  EXPECT_EQ(levels.GetCurrentLevel("hero"), 2);
}

// Everything done after the save has to vanish: the added 5 (experience 15 goes back to 10) and
// the "extra" record.
TEST_F(LevelManagerTest, ALoadReplacesTheMapWithoutEvents) {
  levels.RegisterLevelRecord("hero", 2, 10);
  levels.SaveData();
  Watch();
  levels.AddExp("hero", 5);
  levels.RegisterLevelRecord("extra", 1);
  // AddExp has just announced its change, so the list is emptied to leave LoadData as the only
  // possible source of events.
  events.clear();
  levels.LoadData();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(levels.levelDictionary.keys(), (Lines{"hero"}));
  EXPECT_EQ(levels.GetCurrentExp("hero"), 10);
}

class PlayerInventoryTest : public testsupport::EngineTest {
 protected:
  void Watch() {
    // The handler receives type and id as separate values, not the joined key, which is what makes
    // the shared stack test below possible.
    inventory.OnInventoryUpdate += [this](const std::string& type, const std::string& id, int32_t oldValue,
                                          int32_t newValue) {
      events.push_back(fmt::format("{} {} {} {}", type, id, oldValue, newValue));
    };
  }
  Korvane::Inventory::PlayerInventory inventory;
  Lines events;
};

// The amounts run 0 + 5 = 5, then 5 - 8 = -3. A stack that falls below zero is neither clamped nor
// removed, so callers must expect negative amounts.
TEST_F(PlayerInventoryTest, AddingAndReducingAnnounceOldAndNewAmountsAndKeepTheStack) {
  Watch();
  StackableItem five("gem", "red", 5);
  inventory.AddStackable(five);
  // One lookup takes the joined key, the other takes type and id. Both reach the same stack.
  EXPECT_EQ(inventory.GetStackableItemKey("gem-red"), StackableItem("gem", "red", 5));
  inventory.ReduceStackable(StackableItem("gem", "red", 8));
  EXPECT_EQ(events, (Lines{"gem red 0 5", "gem red 5 -3"}));
  auto stack = inventory.GetStackableItem("gem", "red");
  // An ASSERT, because the next lines dereference the result.
  ASSERT_TRUE(stack);
  EXPECT_EQ(stack->amount, -3);
  EXPECT_EQ(stack->ToString(), "Key: gem-red, Amount; -3");
  EXPECT_EQ(five.amount, 5);  // the caller's item is only read
  EXPECT_TRUE(LogLines().empty());
}

// The missing stack counts as 0, so reducing by 4 stores -4. Unlike the level records, this
// creation logs nothing in the test above for adding.
TEST_F(PlayerInventoryTest, ReducingAMissingStackCreatesItNegative) {
  Watch();
  inventory.ReduceStackable(StackableItem("coin", "gold", 4));
  EXPECT_EQ(events, (Lines{"coin gold 0 -4"}));
  EXPECT_EQ(inventory.GetStackableItemKey("coin-gold"), StackableItem("coin", "gold", -4));
}

// The key is type, hyphen, id, so "a-b" with "c" and "a" with "b-c" both become "a-b-c". The
// second add therefore lands on the first stack and raises it from 1 to 3.
TEST_F(PlayerInventoryTest, HyphenatedTypesAndIdsCanShareAStack) {
  Watch();
  inventory.AddStackable(StackableItem("a-b", "c", 1));
  inventory.AddStackable(StackableItem("a", "b-c", 2));
  EXPECT_EQ(inventory.stackableDictionary.size(), 1u);
  EXPECT_EQ(events, (Lines{"a-b c 0 1", "a-b c 1 3"}));  // the stored stack's own type and id
  EXPECT_EQ(StackableItem::KeyBuilder("a-b", "c"), "a-b-c");
}

// The comparison includes equality: 5 held is enough for 5 but not for 6. A missing stack holds 0,
// so it satisfies 0 and -1 but not 1.
TEST_F(PlayerInventoryTest, HasEnoughCountsAMissingStackAsZero) {
  inventory.AddStackable(StackableItem("gem", "red", 5));
  struct Case {
    const char* key;
    int32_t amount;
    bool enough;
  };
  const Case cases[] = {
      {"gem-red", 5, true},  {"gem-red", 4, true},       {"gem-red", 6, false},
      {"gem-blue", 0, true}, {"gem-blue", 1, false},     {"gem-blue", -1, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inventory.HasEnoughStackableItem(c.key, c.amount), c.enough) << c.key << " " << c.amount;
  // Asking about "gem-blue" must not have stored a stack for it, in contrast to the level queries,
  // which create what they ask for.
  EXPECT_FALSE(inventory.GetStackableItemKey("gem-blue"));
  EXPECT_TRUE(LogLines().empty());
}

// The save holds only "gem-red", so the "gem-blue" stack added later must be gone after the load
// rather than merged with it.
TEST_F(PlayerInventoryTest, ALoadReplacesTheMapWithoutEvents) {
  inventory.AddStackable(StackableItem("gem", "red", 5));
  inventory.SaveData();
  Watch();
  inventory.AddStackable(StackableItem("gem", "blue", 1));
  // Drops the event of the second add, so that any event found below would come from LoadData.
  events.clear();
  inventory.LoadData();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(inventory.stackableDictionary.keys(), (Lines{"gem-red"}));
}

class AchievementManagerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since the next line already uses the world.
    testsupport::EngineTest::SetUp();
    // The manager is a component and needs an object in the world to live on. The fixture keeps a
    // plain pointer to it and does not delete it.
    manager = world().CreateObject("Achievements")->AddComponent<Korvane::Achievements::AchievementManager>();
    manager->onAchievementDataUpdateEvent += [this](const std::string& key) { updates.push_back(key); };
  }
  // Writes straight into the dictionary, past the manager's own methods, so this set-up announces
  // nothing and the update list holds only what the manager reports.
  void Add(const std::string& key, int32_t current, int32_t max) {
    Korvane::Achievements::AchievementData data;
    data.achievementKey = key;
    data.achievementType = "matches";
    data.currentProgress = current;
    data.maxProgress = max;
    manager->achievementDictionary.insert(key, data);
  }
  Korvane::Achievements::AchievementManager* manager = nullptr;
  Lines updates;
};

// The fraction is current / max and may pass 1: 5 / 4 gives 1.25. Completion starts at exactly 1,
// so 4 / 4 counts and 3 / 4 does not. The finite fractions are exact in binary, which allows
// EXPECT_EQ on floats.
TEST_F(AchievementManagerTest, ProgressIsAFractionOfTheMaximum) {
  struct Case {
    int32_t current, max;
    float fraction;
    bool completed;
  };
  const Case cases[] = {
      {3, 4, 0.75f, false},
      {5, 4, 1.25f, true},
      {4, 4, 1.0f, true},
      {1, 0, INFINITY, true},   // nothing needed and something done
      {-1, 0, -INFINITY, false},
  };
  for (const auto& c : cases) {
    Korvane::Achievements::AchievementData data;
    data.currentProgress = c.current;
    data.maxProgress = c.max;
    EXPECT_EQ(data.progressPercentage(), c.fraction) << c.current << "/" << c.max;
    EXPECT_EQ(data.achievementCompleted(), c.completed) << c.current << "/" << c.max;
  }
  // A default record has no usable fraction. NaN is unequal even to itself, so it needs isnan
  // instead of EXPECT_EQ, and such a record must not count as completed.
  Korvane::Achievements::AchievementData none;
  EXPECT_TRUE(std::isnan(none.progressPercentage()));
  EXPECT_FALSE(none.achievementCompleted());
}

// Adding goes from 1 by 3 to 4, while setting replaces the value with 12, above the maximum of 10.
// Each of the two calls announces the key once; reading announces nothing.
TEST_F(AchievementManagerTest, AddAddsSetSetsAndBothAnnounce) {
  Add("matchmaker", 1, 10);
  manager->AddAchievementProgress("matchmaker", 3);
  int32_t current = 0, max = 0;
  // Despite the name, the call fills in the raw current and maximum values, not a percentage.
  manager->GetAchivementPercentageProgress("matchmaker", current, max);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(max, 10);
  manager->SetAchievementProgress("matchmaker", 12);  // not clamped
  manager->GetAchivementPercentageProgress("matchmaker", current, max);
  EXPECT_EQ(current, 12);
  EXPECT_TRUE(manager->IsAchievementCompleted("matchmaker"));
  EXPECT_EQ(updates, (Lines{"matchmaker", "matchmaker"}));
  EXPECT_TRUE(LogLines().empty());
}

// Claimed and completed are independent: the claim is accepted at 1 of 10 and leaves the progress
// as it was.
TEST_F(AchievementManagerTest, ClaimingDoesNotCompleteAndDoesNotAnnounce) {
  Add("matchmaker", 1, 10);
  manager->ClaimAchivement("matchmaker");
  EXPECT_TRUE(manager->IsAchievementClaimed("matchmaker"));
  EXPECT_FALSE(manager->IsAchievementCompleted("matchmaker"));
  EXPECT_TRUE(updates.empty());
}

TEST_F(AchievementManagerTest, AnUnknownKeyOnlyWarns) {
  // Both start at 7 so that the zeros checked below prove that the call wrote to them for an
  // unknown key.
  int32_t current = 7, max = 7;
  EXPECT_FALSE(manager->AchievementExist("ghost"));
  EXPECT_FALSE(manager->IsAchievementCompleted("ghost"));
  EXPECT_FALSE(manager->IsAchievementClaimed("ghost"));
  manager->GetAchivementPercentageProgress("ghost", current, max);
  manager->AddAchievementProgress("ghost", 1);
  manager->SetAchievementProgress("ghost", 1);
  manager->ClaimAchivement("ghost");
  EXPECT_EQ(current, 0);
  EXPECT_EQ(max, 0);
  EXPECT_TRUE(manager->achievementDictionary.empty());
  EXPECT_TRUE(updates.empty());
  // Seven manager calls were made with the unknown key, and each one logs the warning exactly
  // once, even the plain existence check.
  EXPECT_EQ(LogTexts(LogLevel::Warning), Lines(7, "ghost achievement does not exist"));
}

}  // namespace
