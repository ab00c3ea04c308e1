/*
 * Checks how satisfaction falls and recovers day by day, what a bad match costs, and how clients
 * leave the roster. Each daily step gets the identifiers of the clients acted on: those go back to
 * the starting value, the others lose one point, and whoever then stands at 0 or below is removed.
 * The tests follow this through the roster itself, the name lists kept by the recording manager
 * and the exact info log.
 */
#include <memory>
#include <string>
#include <vector>

#include "tests/game/RulesFixture.h"

namespace {

using engine::LogLevel;
using rulestest::RulesTest;
using Names = std::vector<std::string>;

// A roster of hand-made clients with a starting satisfaction of 3.
class SatisfactionTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    AddCategories(6);
    SetNames();
    SetSprites(FullSpriteSet());
    rulestest::Tuning t;
    // The expected numbers in the tests rest on this 3, so it is set here and does not depend on
    // the default in Tuning.
    t.startingSatisfactionPoint = 3;
    LoadGame(t);
    // Drops what loading wrote, because the tests compare the whole info log.
    ClearLog();
  }
  std::vector<int> Satisfactions() const {
    std::vector<int> out;
    for (auto& c : clients->clientList) out.push_back(c->satisfactionPoint);
    return out;
  }
  Names Roster() const {
    Names out;
    for (auto& c : clients->clientList) out.push_back(c->clientName);
    return out;
  }
};

TEST_F(SatisfactionTest, AClientLeftAloneLeavesOnTheThirdDay) {
  Enlist(0, "Ann Lee", 3);
  Enlist(1, "Bob Ray", 3);
  // Ann goes from 3 to 2, 1 and 0 and leaves on the third call, while Bob is named each day and
  // stays at 3.
  for (int day = 1; day <= 3; ++day) clients->ReduceAllClientSatisfaction({1});

  EXPECT_EQ(Roster(), Names{"Bob Ray"});
  EXPECT_EQ(Satisfactions(), std::vector<int>{3});  // restored by each day's action
  EXPECT_EQ(controller->handedOver, (std::vector<Names>{{}, {}, {"Ann Lee"}}));
  EXPECT_EQ(LogTexts(LogLevel::Info), (Names{"REMOVING: 2", "Finish: 2", "REMOVING: 2", "Finish: 2", "REMOVING: 2",
                                             "Finish: 1"}));
}

TEST_F(SatisfactionTest, LeaversGoInRosterOrderAndTheRestKeepTheirs) {
  Enlist(4, "Dee", 1);
  Enlist(7, "Eve", 5);
  Enlist(2, "Fox", 0);
  Enlist(9, "Gus", 2);
  Enlist(3, "Hal", -4);
  // Dee drops to 0, Fox to -1 and Hal to -5, so they leave; Eve drops to 4 and Gus is restored to
  // 3. Identifier 11 belongs to nobody and changes nothing.
  clients->ReduceAllClientSatisfaction({9, 11});

  EXPECT_EQ(Roster(), (Names{"Eve", "Gus"}));
  EXPECT_EQ(Satisfactions(), (std::vector<int>{4, 3}));
  EXPECT_EQ(controller->handedOver, (std::vector<Names>{{"Dee", "Fox", "Hal"}}));
  EXPECT_EQ(LogTexts(LogLevel::Info), (Names{"REMOVING: 5", "Finish: 2"}));
}

TEST_F(SatisfactionTest, AnEmptyRosterStillReports) {
  clients->ReduceAllClientSatisfaction({});
  EXPECT_EQ(LogTexts(LogLevel::Info), (Names{"REMOVING: 0", "Finish: 0"}));
  // The inner braces stand for one empty list of names: the handover happens once even with nobody
  // on the roster.
  EXPECT_EQ(controller->handedOver, std::vector<Names>{{}});
}

TEST_F(SatisfactionTest, ABadMatchIsUndoneByTheSameActionsDailyStep) {
  Enlist(0, "Ann", 3);
  Enlist(1, "Bob", 1);
  Enlist(2, "Cal", 3);
  clients->BadMatch({0, 1, 5});
  // The match takes two points from each named client and removes nobody, so Bob can stand at -1
  // until the daily step restores him.
  EXPECT_EQ(Satisfactions(), (std::vector<int>{1, -1, 3}));
  clients->ReduceAllClientSatisfaction({0, 1});
  EXPECT_EQ(Satisfactions(), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(controller->handedOver, std::vector<Names>{{}});
}

TEST_F(SatisfactionTest, RemovingARecordKeepsItAliveForWhoeverShowsIt) {
  auto ann = Enlist(0, "Ann", 3);
  Enlist(1, "Bob", 3);
  auto shown = clients->GetAllClientsForUI();

  EXPECT_EQ(clients->RemoveClient(ann), "Ann");
  EXPECT_EQ(Roster(), Names{"Bob"});
  // The list handed out earlier keeps its own entries, so taking Ann off the roster does not
  // shorten it.
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->clientName, "Ann");
  // A record that is not on the roster still gives its name.
  EXPECT_EQ(clients->RemoveClient(ann), "Ann");
  auto stranger = std::make_shared<ClientInfo>();
  stranger->clientName = "Zed";
  EXPECT_EQ(clients->RemoveClient(stranger), "Zed");
  EXPECT_EQ(Roster(), Names{"Bob"});

  // A client who leaves through the daily step stays readable too.
  shown = clients->GetAllClientsForUI();
  // One point left means that the single daily step below brings Bob to 0 and removes him.
  clients->clientList[0]->satisfactionPoint = 1;
  clients->ReduceAllClientSatisfaction({});
  EXPECT_TRUE(clients->clientList.empty());
  EXPECT_EQ(shown[0]->clientName, "Bob");
}

TEST_F(SatisfactionTest, OnlyTheFirstOccurrenceOfARecordIsRemoved) {
  auto ann = Enlist(0, "Ann", 3);
  // Puts the same record on the roster a second time, so one removal must leave exactly one entry.
  clients->clientList.push_back(ann);
  clients->RemoveClient(ann);
  EXPECT_EQ(clients->clientList.size(), 1u);
}

}  // namespace
