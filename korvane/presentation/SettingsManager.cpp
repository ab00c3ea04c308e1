#include "korvane/presentation/SettingsManager.h"

namespace Korvane {

void SettingsManager::InitializeManager() {}

}  // namespace Korvane
