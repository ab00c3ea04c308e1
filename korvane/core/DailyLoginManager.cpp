#include "korvane/core/DailyLoginManager.h"

#include "korvane/core/ConsoleDebugger.h"
#include "korvane/core/FileSerializer.h"

namespace Korvane {

bool DailyLoginManager::RegisterLogin() {
  if (dailyLoginData.totalDailyLogin == 0) {
    AddDailyLogin(false);
    return true;
  }
  bool streak = false;
  if (!CheckIfDayChanged(dailyLoginData.lastLogin, streak)) return false;
  AddDailyLogin(streak);
  return true;
}

bool DailyLoginManager::CheckIfDayChanged(const engine::DateTime& lastLoginDt, bool& streak) const {
  streak = false;
  long today = engine::Clock::Now().DayNumber();
  long last = lastLoginDt.DayNumber();
  // A date before the last login's is a clock set wrong, not a visit: the
  // record stays as it is, so the streak goes on once the clock is right.
  if (today <= last) return false;
  streak = today == last + 1;
  return true;
}

void DailyLoginManager::AddDailyLogin(bool streak) {
  if (!streak) dailyLoginData.dailyLoginStreak = 0;
  dailyLoginData.dailyLoginStreak += 1;
  dailyLoginData.totalDailyLogin += 1;
  dailyLoginData.lastLogin = engine::Clock::Now();
}

void DailyLoginManager::DebugCurrentDailyLogin() const { ConsoleDebugger::Log(dailyLoginData.ToString()); }

void DailyLoginManager::SaveData() { FileSerializer::SaveDataToFile(dailyLoginData, dailyLoginRecordFileName); }

void DailyLoginManager::LoadData() { FileSerializer::LoadFileToData(dailyLoginRecordFileName, dailyLoginData); }

void DailyLoginManager::DeleteData() { FileSerializer::DeleteFile(dailyLoginRecordFileName); }

}  // namespace Korvane
