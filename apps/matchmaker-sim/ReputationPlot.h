#pragma once

#include <string>
#include <vector>

#include "apps/matchmaker-sim/Simulation.h"

// An SVG line chart of each strategy's mean reputation over the days, with
// the day and reputation axes, the 0 line (where a game is lost) and a key.
std::string ReputationPlot(const std::vector<StrategyResult>& results);
