#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// Something the player should hear of that went wrong outside the game's
// rules: a saved file that could not be read or saved, one that is left as
// it is, or storage that keeps nothing. The log has the details for a
// developer; the game words these and shows them where a player sees them.
struct PlayerNotice {
  enum class Kind {
    FileNotRead,    // set aside: the game starts it afresh
    FileNotSaved,   // what is on disk stays as it was
    FileLeftAlone,  // may be good but cannot be used: started afresh, and nothing is saved over it this run
    NothingKept,    // the device's storage cannot be opened: this run is not kept
    FolderInUse,    // another live run of the game holds the data folder: this run is not kept
  };
  // Why a file is left alone, in the player's terms.
  enum class Why {
    None,
    NewerVersion,         // written by a newer version of the game
    SomethingInItsPlace,  // a folder, a pipe, a broken link where the file belongs
    PathTooLong,          // the data folder's path is too long for the system
    CannotOpen,           // no permission, an I/O error
  };
  Kind kind = Kind::FileNotRead;
  std::string file;  // the data file concerned ("savedgame.dat"); empty for NothingKept and FolderInUse
  Why why = Why::None;  // for FileLeftAlone
  bool operator==(const PlayerNotice&) const = default;
};

// The notices of the running engine's run, from any layer, the backends
// included, on the main thread. They reach the listeners (the game's toast)
// early in the next frame, once its starts have run, when the engine
// delivers them: so that a notice posted while the scene is still being
// made reaches a screen that is ready for it, and what the first frame's
// starts find is told together with what loading found.
class PlayerNotices {
 public:
  // Posted once: the same notice posted again in a run is dropped, so a
  // save that fails after every action is told about once.
  static void Post(PlayerNotice notice);
  // Raised with the notices posted since the last delivery, oldest first.
  static Event<const std::vector<PlayerNotice>&>& Delivered();
  // Hands the notices posted since the last delivery to the listeners; with
  // none listening they wait for one. The engine calls it every frame.
  static void Deliver();
};

}  // namespace engine
