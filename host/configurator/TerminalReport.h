#pragma once

#include <ostream>
#include <string>

#include "common/com/ComObject.h"
#include "common/host/PluginInterfaces.h"

namespace host::configurator {

// The progress bar of an import, `width` cells wide: "[#####     ]  50% 5/10". A total of 0 or
// less shows an empty bar; `done` is kept within 0..total.
std::string ProgressBar(LONG done, LONG total, int width);

// An import's report for a person at a terminal: result lines on `out`, messages on `err`, and
// the progress as a bar redrawn in place on `err` when `err` is a terminal (`drawBar`); a log
// file or a pipe gets no bar. A line that follows a bar replaces it.
class TerminalReport : public com::ComObject<IPyratuneImportReport> {
 public:
  TerminalReport(std::ostream& out, std::ostream& err, bool drawBar)
      : out_(out), err_(err), drawBar_(drawBar) {}

  HRESULT STDMETHODCALLTYPE Progress(LONG done, LONG total) override;
  HRESULT STDMETHODCALLTYPE Line(BSTR text) override;
  HRESULT STDMETHODCALLTYPE Message(BSTR text) override;

  // Removes a bar left on the terminal, so that whatever follows starts on a clean line.
  void Finish();

 private:
  static constexpr int kBarWidth = 40;

  // A line on `stream`, in place of a bar left on the terminal.
  void Show(std::ostream& stream, const std::string& text);

  std::ostream& out_;
  std::ostream& err_;
  const bool drawBar_;
  bool barShown_ = false;
};

}  // namespace host::configurator
