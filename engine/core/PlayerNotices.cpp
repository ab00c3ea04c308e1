/*
 * Queues each distinct notice once until ClassStates::ResetAll drops the state, and Deliver hands
 * the waiting ones to Delivered's subscribers as one batch.
 */
#include "engine/core/PlayerNotices.h"

#include <algorithm>
#include <vector>

#include "engine/core/ClassState.h"

namespace engine {

namespace {

struct Notices {
  std::vector<PlayerNotice> posted;  // every one of the run, to drop repeats
  std::vector<PlayerNotice> waiting;
  Event<const std::vector<PlayerNotice>&> delivered;
};

}  // namespace

void PlayerNotices::Post(PlayerNotice notice) {
  Notices& notices = ClassState<Notices>();
  if (std::find(notices.posted.begin(), notices.posted.end(), notice) != notices.posted.end()) return;
  notices.posted.push_back(notice);
  notices.waiting.push_back(std::move(notice));
}

Event<const std::vector<PlayerNotice>&>& PlayerNotices::Delivered() { return ClassState<Notices>().delivered; }

void PlayerNotices::Deliver() {
  Notices& notices = ClassState<Notices>();
  // Without a subscriber the notices stay waiting, so early ones still reach a later listener.
  if (notices.waiting.empty() || notices.delivered.Empty()) return;
  std::vector<PlayerNotice> taken;
  // Emptied before the callbacks run: a notice posted by one waits for the next Deliver.
  taken.swap(notices.waiting);
  notices.delivered(taken);
}

}  // namespace engine
