#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ClientInfo.h"

class GameManager;

// A way of playing: given the running game, it takes the day's one action
// through the game controller. Players see what the screens show (the
// cards' orientations and patience, the revealed perks and feelings, the
// reason a match failed) and nothing else.
struct Strategy {
  std::string name;
  std::string description;
  // Called once per day until the game ends; must take exactly one action.
  std::function<void(GameManager& game)> playDay;
  // Called at the start of every game, to forget the last one.
  std::function<void()> reset;
};

// The careless player, the one who uses what the screens show, and the one
// who interviews before matching.
std::vector<Strategy> AllStrategies();
