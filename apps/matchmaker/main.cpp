#include "engine/app/Runner.h"

int main(int argc, char** argv) {
  engine::AppInfo app;
  app.program = "matchmaker";
  app.title = "Matchmaker";
  app.letterbox = engine::Color::FromHex("#2B2140").value();  // the dusk of the title screen
  app.mainScene = "Main";
  app.summary = "Matchmaker: run a matchmaking agency, pair your clients well and keep your reputation.";
  app.version = MM_VERSION;
  app.options = {
      engine::ProgramOption("replay", "FILE", "a file",
                            "watch a kept game (a replay-NN.dat of the data folder) play again;\n"
                            "headless it plays at once, says whether it ended as it was played\n"
                            "(status 1 if not) and stops",
                            true),
      engine::ProgramOption("replay-speed", "X", "a number",
                            "how fast --replay plays in the window: X times an action a second"),
      engine::ProgramOption("game-seed", "N", "a whole number",
                            "start the game dealt from seed N (a replay's, or a shared link's)"),
      engine::ProgramOption("daily", "YYYY-MM-DD", "a date",
                            "start that day's daily game (today's, or an earlier day's as practice)"),
  };
  return engine::RunApp(argc, argv, app);
}
