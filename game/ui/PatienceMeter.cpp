/*
 * Shows a client's remaining satisfaction as a bar, a colour and a line of words, with the bar
 * measured against the starting satisfaction that Show reads from the running game at each call.
 */
#include "game/ui/PatienceMeter.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/SceneObject.h"
#include "game/ClientManager.h"
#include "game/GameManager.h"

void PatienceMeter::DeclareFields(engine::FieldVisitor& v) {
  engine::Component::DeclareFields(v);
  v.Field("fill", fill);
  v.Field("daysText", daysText);
  v.Field("calmColor", calmColor);
  v.Field("warningColor", warningColor);
  v.Field("daysTextColor", daysTextColor);
  v.Field("lastDayTextColor", lastDayTextColor);
}

void PatienceMeter::Show(const ClientInfo& clientInfo) {
  engine::Ref<GameManager> game = GameManager::instance();
  // Stays 0 without a game or its client manager; that hides the meter and returns before the
  // division by full below.
  const int full = game && game->clientManager ? game->clientManager->startingSatisfactionPoint : 0;
  sceneObject()->SetActive(full > 0);
  if (daysText) daysText->sceneObject()->SetActive(full > 0);
  if (full <= 0) return;
  if (daysText) {
    daysText->SetText(DaysLine(clientInfo));
    daysText->color = LeavesTomorrow(clientInfo) ? lastDayTextColor : daysTextColor;
  }
  // Only the bar and its alt text are clamped: 8 points out of 6 fill the bar, while the words
  // still say "8 days".
  const int left = std::clamp(clientInfo.satisfactionPoint, 0, full);
  fill->SetFillAmount(float(left) / float(full));
  fill->color = LeavesTomorrow(clientInfo) ? warningColor : calmColor;
  fill->altText = fmt::format("patience {0} of {1}", left, full);
}

std::string PatienceMeter::DaysLine(const ClientInfo& clientInfo) {
  if (LeavesTomorrow(clientInfo)) return "Last day!";
  return fmt::format("{0} days", clientInfo.satisfactionPoint);
}
