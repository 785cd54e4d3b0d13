/*
 * Draws an import's progress as a bar rewritten in place on the error stream, and prints result
 * lines and messages. It erases any bar first, so text never lands after a bar.
 */
#include "host/configurator/TerminalReport.h"

#include <algorithm>

#include "common/com/Bstr.h"

namespace host::configurator {

std::string ProgressBar(LONG done, LONG total, int width) {
  // Counts run in long long so part times width cannot overflow. For example, done 5 of total 10
  // at width 10 gives 5 filled cells and " 50%", while a total of 0 gives no cells and 0%.
  const long long whole = std::max<LONG>(total, 0);
  const long long part = std::clamp<long long>(done, 0, whole);
  const long long cells = whole == 0 ? 0 : part * width / whole;
  const long long percent = whole == 0 ? 0 : part * 100 / whole;
  std::string percentText = std::to_string(percent) + '%';
  // Pads the percentage to four characters, so 5% and 100% line up.
  percentText.insert(0, 4 - percentText.size(), ' ');
  return '[' + std::string(static_cast<std::size_t>(cells), '#') +
         std::string(static_cast<std::size_t>(width - cells), ' ') + "] " + percentText + ' ' +
         std::to_string(part) + '/' + std::to_string(whole);
}

HRESULT TerminalReport::Progress(LONG done, LONG total) {
  if (!drawBar_)
    return S_OK;
  err_ << '\r' << ProgressBar(done, total, kBarWidth) << std::flush;
  barShown_ = true;
  return S_OK;
}

HRESULT TerminalReport::Line(BSTR text) {
  Show(out_, com::BstrToUtf8(text));
  return S_OK;
}

HRESULT TerminalReport::Message(BSTR text) {
  Show(err_, com::BstrToUtf8(text));
  return S_OK;
}

void TerminalReport::Show(std::ostream& stream, const std::string& text) {
  Finish();
  stream << text << '\n';
}

void TerminalReport::Finish() {
  if (!barShown_)
    return;
  // Back to the start of the line and erase it.
  err_ << "\r\x1b[K" << std::flush;
  barShown_ = false;
}

}  // namespace host::configurator
