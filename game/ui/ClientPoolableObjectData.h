#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ClientInfo.h"
#include "korvane/presentation/IPoolableObjectData.h"

// The record a client list hands the pool for one row: which item template
// shows it, the client (the roster's own record, shared) and what a click
// on the row does.
class ClientPoolableObjectData : public IPoolableObjectData {
 public:
  // The pool keys of the two row kinds.
  static constexpr const char* ClientItemKey = "ClientItem";
  static constexpr const char* PhoneContactItemKey = "PhoneContactItem";

  explicit ClientPoolableObjectData(std::string key) : key_(std::move(key)) {}

  const std::string& key() const override { return key_; }

  // A row for a client whose click calls onClick with the record's client.
  static std::shared_ptr<ClientPoolableObjectData> ForClient(
      std::string key, std::shared_ptr<ClientInfo> clientInfo,
      std::function<void(const std::shared_ptr<ClientInfo>&)> onClick) {
    auto record = std::make_shared<ClientPoolableObjectData>(std::move(key));
    record->clientInfo = std::move(clientInfo);
    // Weak: the record holds its action, and the row holds the record.
    std::weak_ptr<ClientPoolableObjectData> weakRecord = record;
    record->onClickAction = [weakRecord, onClick = std::move(onClick)] {
      if (auto shown = weakRecord.lock()) onClick(shown->clientInfo);
    };
    return record;
  }

  std::shared_ptr<ClientInfo> clientInfo;
  // May be empty: the row then ignores clicks.
  std::function<void()> onClickAction;
  // A partner row for a client who cannot fall for this one, or the other
  // way round: the card is dimmed and marked, and still takes taps.
  bool notTheirType = false;
  // A partner row: whether what the player has learned of both shows a hit
  // that adds points, or one that takes them away.
  bool knownHit = false;
  bool knownClash = false;

 private:
  std::string key_;
};
