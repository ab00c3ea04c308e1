/*
 * Shows and hides a panel by switching its scene object's active state; the stored manager plays
 * no part in that.
 */
#include "korvane/presentation/UIPanel.h"

#include "korvane/presentation/UIManager.h"

namespace Korvane {

void UIPanel::SetUIManager(UIManager* manager) { uiManager_ = manager; }

void UIPanel::ShowPanel() { sceneObject()->SetActive(true); }

void UIPanel::HidePanel() { sceneObject()->SetActive(false); }

}  // namespace Korvane
