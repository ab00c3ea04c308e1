#pragma once

#include <string>
#include <vector>

#include "game/GameReplay.h"

// The finished games kept on this device to be watched again: the last
// kKept, each in a slot file of its own ("replay-00.dat" ...), and the best
// of all in "replay-best.dat", kept even once it is no longer among the
// last. Written and read through the profile's file path (a checked,
// atomically replaced file; a damaged one moved aside and told).
class ReplayShelf {
 public:
  static constexpr int kKept = 20;
  static constexpr const char* kBestFileName = "replay-best.dat";
  static std::string SlotFileName(int slot);
  // Whether a file name is one of the shelf's.
  static bool IsShelfFile(const std::string& fileName);

  struct Entry {
    std::string fileName;
    GameReplay replay;
    bool best = false;  // the best game kept
  };

  // Keeps a finished game in the slot of the oldest, numbered after the
  // newest, and as the best when it beats the best kept. False, with the
  // error told, when a file could not be written.
  static bool Keep(GameReplay replay);
  // The kept games, newest first; the best is marked, and listed last when
  // it is not among the last games.
  static std::vector<Entry> List();
};
