/*
 * Keeps the run's notices in class-wide state, which ClassStates::ResetAll drops, so the next run
 * starts with none.
 */
#include "engine/core/PlayerNotices.h"

#include <algorithm>

#include "engine/core/ClassState.h"

namespace engine {

namespace {

struct Notices {
  std::vector<PlayerNotice> posted;  // every one of the run, to drop repeats
  std::vector<PlayerNotice> waiting;
};

}  // namespace

void PlayerNotices::Post(PlayerNotice notice) {
  Notices& notices = ClassState<Notices>();
  if (std::find(notices.posted.begin(), notices.posted.end(), notice) != notices.posted.end()) return;
  notices.posted.push_back(notice);
  notices.waiting.push_back(std::move(notice));
}

std::vector<PlayerNotice> PlayerNotices::Take() {
  std::vector<PlayerNotice> taken;
  // Empties only the waiting list; posted keeps its entries, so a notice already taken is still
  // dropped as a repeat.
  taken.swap(ClassState<Notices>().waiting);
  return taken;
}

}  // namespace engine
