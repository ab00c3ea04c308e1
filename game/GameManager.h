#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Ref.h"
#include "game/ClientInfo.h"

class DayManager;
class ReputationManager;
class ClientManager;

// The game controller: starts a game, carries out the player's day actions
// and ends the game. Screens and the other rule components reach it through
// GameManager::instance().
//
// The action bodies arrive with the game flow and its panels; until then
// each of them throws engine::NotImplementedError naming itself, so nothing
// pretends a game ran.
class GameManager : public engine::Component {
  ENGINE_TYPE(GameManager, "GameManager")

  // The single game instance: the GameManager created last; empty once it
  // is destroyed.
  static engine::Ref<GameManager> instance();

  // Siblings on the game object, found at creation.
  engine::Ref<DayManager> dayManager;
  engine::Ref<ReputationManager> reputationManager;
  engine::Ref<ClientManager> clientManager;

  // Editor-set.
  int matchmakePointReq = 0;  // the lowest pair score that counts as a match
  int successRep = 0;
  int failRep = 0;

  bool endGame = false;
  int successfulMatches = 0;

  void DeclareFields(engine::FieldVisitor& v) override {
    engine::Component::DeclareFields(v);
    v.Field("matchmakePointReq", matchmakePointReq);
    v.Field("successRep", successRep);
    v.Field("failRep", failRep);
  }

  void OnCreate() override;

  void InitializeGame();
  void Interview(const std::shared_ptr<ClientInfo>& clientInfo);
  void SearchNewClients();
  void MatchMake(const std::shared_ptr<ClientInfo>& client1, const std::shared_ptr<ClientInfo>& client2);
  // The names of the clients who left in a daily step. Virtual so a test
  // can watch the roster hand them over.
  virtual void QueueClientLeaving(std::vector<std::string> clientNames);
  void EndGame();
};
