#include "engine/app/Runner.h"

int main(int argc, char** argv) {
  engine::AppInfo app;
  app.program = "matchmaker";
  app.title = "Matchmaker";
  app.letterbox = engine::Color::FromHex("#2B2140").value();  // the dusk of the title screen
  app.mainScene = "Main";
  app.summary = "Matchmaker: run a matchmaking agency, pair your clients well and keep your reputation.";
  app.options = {
      {"replay", "FILE", "watch a kept game (a replay-NN.dat of the data folder) play again; headless, it plays at "
                         "once, says whether it ended as it was played (status 1 if not) and stops",
       true},
      {"replay-speed", "X", "how fast --replay plays in the window: X times one action a second (default 1)"},
      {"game-seed", "N", "start the game dealt from seed N at once (the seed a replay or a shared link names)"},
      {"daily", "YYYY-MM-DD", "start that day's daily game at once (today's, or an earlier day's for practice)"},
  };
  return engine::RunApp(argc, argv, app);
}
