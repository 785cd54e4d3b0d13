#pragma once

#include <functional>
#include <string>

// Notices: what a plug-in would show the user in a modal message box (text, caption, icon, one OK
// button). A host with a user interface installs a handler that shows them; a headless host keeps
// the default, which writes the notice to the diagnostic log and to stderr. Any thread may show a
// notice; the handler runs on the calling thread and returns once the notice was acknowledged.
namespace notice {

enum class NoticeIcon { Information, Warning, Error };

struct Notice {
  std::string Text;     // UTF-8
  std::string Caption;  // UTF-8
  NoticeIcon Icon = NoticeIcon::Information;
};

using NoticeHandler = std::function<void(const Notice& notice)>;

// Installs the handler for this module's notices; an empty handler restores the default.
void SetNoticeHandler(NoticeHandler handler);

// Shows the notice through the installed handler, or the default. Never throws: a failing handler
// loses the notice.
void ShowNotice(const Notice& notice) noexcept;

}  // namespace notice
