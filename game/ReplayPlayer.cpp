/*
 * Replays a recorded game by feeding its actions one by one to the GameManager and comparing the
 * game with the record after each. Watch sets up the run, from the command line on the first frame
 * or from a caller, and OnUpdate or RunToEnd then calls Advance until Finish clears active_.
 * Advance moves next_ through the recorded actions and, once they run out, checks that the game is
 * over with the recorded day, reputation and matches. Both outcomes go through Finish, which keeps
 * and logs the verdict.
 */
#include "game/ReplayPlayer.h"

#include <cstdlib>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/storage/Storage.h"
#include "game/DayManager.h"
#include "game/GameManager.h"
#include "game/ReputationManager.h"
#include "game/ui/PopupUIPanel.h"
#include "korvane/core/ProfileFileFormat.h"

void ReplayPlayer::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("secondsPerAction", secondsPerAction);
}


// Reading and decoding fail separately, each with its own message naming the path; `problem` is
// written only on failure.
bool ReplayPlayer::ReadFile(const std::string& path, GameReplay& out, std::string& problem) {
  std::string error;
  std::optional<std::string> bytes = engine::Storage::Current().Read(path, &error);
  if (!bytes) {
    problem = fmt::format("{0} cannot be read: {1}", path, error);
    return false;
  }
  if (Korvane::ProfileFileFormat::Decode(*bytes, out, error) != Korvane::ProfileFileFormat::Verdict::Good) {
    problem = fmt::format("{0} is not a replay this game can play: {1}", path, error);
    return false;
  }
  return true;
}

void ReplayPlayer::OnStart() { gameManager = GameManager::instance(); }

// On the first frame rather than before it, once every screen has looked up
// what it needs.
void ReplayPlayer::StartFromCommandLine() {
  engine::Engine& running = engine::Engine::Current();
  const std::string* path = running.AppOption("replay");
  if (!path) return;
  // The run is for this replay alone: headless, it ends with it.
  quitAtEnd_ = running.platform() == nullptr;
  GameReplay replay;
  std::string problem;
  // An unreadable replay asks to quit with status 1 even when there is a window.
  if (!ReadFile(*path, replay, problem)) {
    engine::Log::Error("replay: " + problem);
    running.RequestQuit(1);
    return;
  }
  float speed = quitAtEnd_ ? 0.0f : 1.0f;
  if (const std::string* given = running.AppOption("replay-speed")) {
    char* end = nullptr;
    const float value = std::strtof(given->c_str(), &end);
    // Refuses text with no number in front (end has not moved) or with something after it, so "2x"
    // fails at the x. The range test is negated so that NaN, which fails every comparison, is
    // refused too.
    if (end == given->c_str() || *end != '\0' || !(value >= 0.0f && value <= 1000.0f)) {
      engine::Log::Error(fmt::format("replay: --replay-speed needs a number from 0 to 1000, got '{0}'", *given));
      running.RequestQuit(1);
      return;
    }
    // A headless run stays at speed 0, but a malformed --replay-speed still stops it above.
    if (!quitAtEnd_) speed = value;
  }
  engine::Log::Info(fmt::format("replay: {0}, {1} actions, dealt from seed {2}", *path, replay.actions.size(),
                                replay.setup.seed.value_or(0)));
  Watch(replay, speed);
}

void ReplayPlayer::Watch(const GameReplay& replay, float speed) {
  // Copied because Advance reads it on later frames, when the caller's may be gone, as the local
  // in StartFromCommandLine is.
  replay_ = replay;
  next_ = 0;
  speed_ = speed;
  waited_ = 0.0f;
  parted_ = false;
  verdict_.clear();
  active_ = true;
  gameManager->WatchReplay(replay_);
}

void ReplayPlayer::OnUpdate() {
  if (!commandLineChecked_) {
    commandLineChecked_ = true;
    StartFromCommandLine();
    return;
  }
  if (!active_) return;
  // The player left the watched game for the title.
  if (!gameManager->watching()) {
    active_ = false;
    return;
  }
  if (speed_ > 0.0f) {
    // waited_ counts scaled time: with secondsPerAction 1 and speed 2, an action comes every half
    // second.
    waited_ += engine::Time::deltaTime() * speed_;
    if (waited_ < secondsPerAction) {
      // Divided by the speed to turn scaled time back into real time: 0.4 waited of 1 at speed 2
      // leaves 0.3 seconds to sleep.
      engine::Time::WakeAfter((secondsPerAction - waited_) / speed_);
      return;
    }
    // Any overshoot is dropped, so a slow frame still plays one action and not a burst.
    waited_ = 0.0f;
  }
  Advance();
  // Advance may just have finished the replay, and then no further wake is asked for.
  if (active_) engine::Time::WakeAfter(speed_ > 0.0f ? secondsPerAction / speed_ : 0.0);
}

// Ignores the pace. The loop ends because each true return has moved next_ on by one, and each
// false one comes after Finish.
void ReplayPlayer::RunToEnd() {
  while (active_ && Advance()) {
  }
}

bool ReplayPlayer::Advance() {
  GameManager& game = *gameManager;
  // A replay with no actions comes straight here.
  if (next_ >= replay_.actions.size()) {
    if (!game.endGame) {
      Finish(true, fmt::format("replay: parted from the recorded game after its last action ({0} of {0}): the game "
                               "was over on day {1}, but here it goes on at day {2}",
                               replay_.actions.size(), replay_.endDay, game.dayManager->currentDay()));
      return false;
    }
    const int day = game.endDay(), reputation = game.endReputation(), matches = game.endMatches();
    if (day != replay_.endDay || reputation != replay_.endReputation || matches != replay_.endMatches) {
      Finish(true, fmt::format("replay: parted from the recorded game at its end: day {0}, {1} reputation, {2} "
                               "matches, where it ended on day {3} with {4} reputation and {5} matches",
                               day, reputation, matches, replay_.endDay, replay_.endReputation, replay_.endMatches));
      return false;
    }
    Finish(false, fmt::format("replay: the game played out as it was played: day {0}, {1} reputation, {2} match{3}",
                              day, reputation, matches, matches == 1 ? "" : "es"));
    return false;
  }
  const GameAction& recorded = replay_.actions[next_];
  // Built before next_ moves on and before the action is played, so it counts from 1 and names the
  // day on which the action starts.
  const std::string where =
      fmt::format("action {0} of {1} ({2}, day {3})", next_ + 1, replay_.actions.size(), recorded.Describe(),
                  game.dayManager->currentDay());
  ++next_;
  // The player closed the last card before acting again, through its
  // leaving page when clients walked out (whose lines are drawn as it opens).
  if (PopupUIPanel* popup = game.popupUIPanel.get()) {
    if (!popup->clientLeaving.empty()) popup->OnClickCloseButton();
    popup->HidePanel();
  }
  std::string problem;
  if (!game.PlayAction(recorded, problem)) {
    Finish(true, fmt::format("replay: parted from the recorded game at {0}: {1}", where, problem));
    return false;
  }
  // The game's own entry for the action just played, holding the totals it led to.
  const GameAction& played = game.actions().back();
  if (!(played == recorded)) {
    const std::string after = fmt::format("day {0}, {1} reputation, {2} matches, {3} clients", played.day,
                                          played.reputation, played.matches, played.clients);
    const std::string before = fmt::format("day {0}, {1} reputation, {2} matches, {3} clients", recorded.day,
                                           recorded.reputation, recorded.matches, recorded.clients);
    // The texts hold only four totals. If they match though the actions differ, the difference
    // lies in another part of the action, and printing both would show two equal lines.
    Finish(true, after == before
                     ? fmt::format("replay: parted from the recorded game at {0}: afterwards {1} as recorded, but "
                                   "the game drew otherwise",
                                   where, after)
                     : fmt::format("replay: parted from the recorded game at {0}: afterwards {1}, where the game had "
                                   "{2}",
                                   where, after, before));
    return false;
  }
  return true;
}

void ReplayPlayer::Finish(bool parted, std::string verdict) {
  active_ = false;
  parted_ = parted;
  verdict_ = std::move(verdict);
  // Logs the member, since the parameter has been moved from.
  if (parted) engine::Log::Warning(verdict_);
  else engine::Log::Info(verdict_);
  if (quitAtEnd_) engine::Engine::Current().RequestQuit(parted ? 1 : 0);
}
