/*
 * Implements the command queue as a deque guarded by one function-local static mutex that every
 * TCommandList shares, so each operation locks, does a single deque step and unlocks. Front,
 * FrontOrAppend and RemoveFront return copies or moved values. These stay valid after the lock is
 * released, even if the worker later pops the entry.
 */
#include "driver/protocol/TCommandList.h"

namespace pyravex {

std::mutex& TCommandList::QueueLock() {
  // Created on first use, destroyed when the module unloads.
  static std::mutex lock;
  return lock;
}

void TCommandList::Append(TCommand command) {
  std::lock_guard guard(QueueLock());
  commands_.push_back(std::move(command));
}

std::optional<TCommand> TCommandList::Front() const {
  std::lock_guard guard(QueueLock());
  if (commands_.empty())
    return std::nullopt;
  return commands_.front();
}

std::optional<TCommand> TCommandList::FrontOrAppend(
    const std::optional<TCommand>& appendWhenEmpty) {
  std::lock_guard guard(QueueLock());
  // The append happens under the same lock as the read, so the returned front is the appended
  // keep-alive only when the queue really was empty.
  if (commands_.empty() && appendWhenEmpty)
    commands_.push_back(*appendWhenEmpty);
  if (commands_.empty())
    return std::nullopt;
  return commands_.front();
}

std::optional<TCommand> TCommandList::RemoveFront() {
  std::lock_guard guard(QueueLock());
  if (commands_.empty())
    return std::nullopt;
  // Moved out before pop_front, since popping destroys the front element.
  TCommand front = std::move(commands_.front());
  commands_.pop_front();
  return front;
}

std::vector<TCommand> TCommandList::Entries() const {
  std::lock_guard guard(QueueLock());
  return {commands_.begin(), commands_.end()};
}

void TCommandList::Clear() {
  std::lock_guard guard(QueueLock());
  commands_.clear();
}

}  // namespace pyravex
