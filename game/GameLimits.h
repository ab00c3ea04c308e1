#pragma once

#include <cstddef>

// The bounds of the authored tuning and of the game's own draws, and so of
// every number a game can reach. The tuning fields are declared with these
// bounds, the draws draw within them, and the saved game refuses what lies
// beyond them as damage: what loads is always something play can go on from.
namespace GameLimits {

inline constexpr int kMostDays = 365;             // DayManager.endGameDay
inline constexpr int kMostStartingClients = 50;   // ClientManager.startingClientCount
inline constexpr int kMostSatisfaction = 100;     // ClientManager.startingSatisfactionPoint
inline constexpr int kMostReputationChange = 1000;  // GameManager.successRep and failRep
inline constexpr int kMostClientsFoundADay = 2;   // a search finds 0 to this many
inline constexpr int kYoungestClient = 21;
inline constexpr int kOldestClient = 49;

// A saved game is saved while its last day has not come, so on a day
// before the longest game's last.
inline constexpr int kLatestSavedDay = kMostDays - 1;

// Authored texts, in bytes of UTF-8: far more than the screens have room
// for, and far less than would make laying them out slow. A longer one is
// reported naming its file and left out.
inline constexpr size_t kLongestNamePart = 64;  // a first name or a surname
inline constexpr size_t kLongestLabel = 64;     // a perk's name or category, an achievement's name
inline constexpr size_t kLongestLine = 400;     // a perk's or an achievement's description
// A first name and a surname with the blank between.
inline constexpr size_t kLongestClientName = 2 * kLongestNamePart + 1;

// What a game's figures can come to by its end: a reputation moved by the
// most a match can move it every day (and five for each leaver, far less),
// a match a day, the starting clients and the most a search brings a day.
inline constexpr int kMostReputation = 50 + kMostReputationChange * kMostDays;
inline constexpr int kMostClients = kMostStartingClients + kMostClientsFoundADay * kMostDays;

// Calendar dates as day numbers (engine::DateTime::DayNumber): from 1970 to
// the end of the year 9999.
inline constexpr int kLastDayNumber = 2932896;

}  // namespace GameLimits
