#include "common/notice/Notice.h"

#include <iostream>
#include <mutex>

#include "common/log/LogFile.h"

namespace notice {
namespace {

struct HandlerSlot {
  std::mutex Lock;
  NoticeHandler Handler;  // guarded by Lock; empty: the default
};

HandlerSlot& Slot() {
  static HandlerSlot slot;
  return slot;
}

void ShowHeadless(const Notice& notice) {
  const std::string line = notice.Caption + ": " + notice.Text;
  logging::LogText(line);
  std::cerr << line << std::endl;
}

}  // namespace

void SetNoticeHandler(NoticeHandler handler) {
  HandlerSlot& slot = Slot();
  std::lock_guard lock(slot.Lock);
  slot.Handler = std::move(handler);
}

void ShowNotice(const Notice& notice) noexcept {
  try {
    NoticeHandler handler;
    {
      HandlerSlot& slot = Slot();
      std::lock_guard lock(slot.Lock);
      handler = slot.Handler;
    }
    // The handler may block until the user answers: it runs outside the lock.
    if (handler)
      handler(notice);
    else
      ShowHeadless(notice);
  } catch (...) {
  }
}

}  // namespace notice
