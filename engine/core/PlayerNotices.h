#pragma once

#include <string>
#include <vector>

namespace engine {

// Something the player should hear of that went wrong outside the game's
// rules: a saved file that could not be read or saved, or storage that keeps
// nothing. The log has the details for a developer; the game words these
// and shows them where a player sees them.
struct PlayerNotice {
  enum class Kind {
    FileNotRead,   // set aside or left alone: the game starts it afresh
    FileNotSaved,  // what is on disk stays as it was
    NothingKept,   // the device's storage cannot be opened: this run is not kept
    FolderInUse,   // another live run of the game holds the data folder: this run is not kept
  };
  Kind kind = Kind::FileNotRead;
  std::string file;  // the data file concerned ("savedgame.dat"); empty for NothingKept and FolderInUse
  bool operator==(const PlayerNotice&) const = default;
};

// The notices of the running engine's run, from any layer, the backends
// included, for the game to take and show.
class PlayerNotices {
 public:
  // Posted once: the same notice posted again in a run is dropped, so a
  // save that fails after every action is told about once.
  static void Post(PlayerNotice notice);
  // The notices posted since the last call, oldest first.
  static std::vector<PlayerNotice> Take();
};

}  // namespace engine
