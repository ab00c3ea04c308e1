#pragma once

#include "engine/core/Clock.h"
#include "engine/scene/TypeRegistry.h"
#include "korvane/core/DailyLoginData.h"
#include "korvane/core/ISerializeData.h"

namespace Korvane {

// Counts the calendar days on which the player logs in and the streak of
// consecutive ones, kept in "dailyLogin.dat". Dates are the device's local
// dates (engine::Clock).
class DailyLoginManager : public ISerializeData {
  ENGINE_TYPE(DailyLoginManager, "Korvane.DailyLoginManager")

 public:
  static constexpr const char* dailyLoginRecordFileName = "dailyLogin.dat";

  DailyLoginData dailyLoginData;

  // True when now falls on a date after the last counted login's, and the
  // login was counted.
  bool RegisterLogin();
  // The record's text form through the logging facade.
  void DebugCurrentDailyLogin() const;

  void SaveData() override;
  void LoadData() override;
  void DeleteData() override;

 private:
  // Whole calendar dates are compared: a later date is a new day, and the
  // streak goes on only when today is the day after the last login. A clock
  // set back to an earlier date gives no new day and leaves the record
  // alone, so one start with a wrong date neither counts nor breaks the
  // streak.
  bool CheckIfDayChanged(const engine::DateTime& lastLoginDt, bool& streak) const;
  void AddDailyLogin(bool streak);
};

}  // namespace Korvane
