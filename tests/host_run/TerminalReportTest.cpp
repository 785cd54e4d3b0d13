// The import's report on a terminal: lines and messages to their streams, the progress bar drawn
// in place only where it can be, and never left under a line.

#include <gtest/gtest.h>

#include <sstream>

#include "common/com/Bstr.h"
#include "host/configurator/TerminalReport.h"

namespace {

using host::configurator::ProgressBar;
using host::configurator::TerminalReport;

// Each case checks the text for a width of 10: the fill is rounded down (9999/10000 gives 9 marks
// and 99%), done is held between 0 and total, and a total of zero or below gives an empty 0/0 bar.
TEST(ProgressBar, FillsInProportionAndKeepsWithinItsBounds) {
  struct Case {
    const char* description;
    LONG done;
    LONG total;
    const char* bar;
  };
  const Case cases[] = {
      {"nothing done", 0, 10, "[          ]   0% 0/10"},
      {"half", 5, 10, "[#####     ]  50% 5/10"},
      {"rounded down until the end", 9, 10, "[######### ]  90% 9/10"},
      {"all", 10, 10, "[##########] 100% 10/10"},
      {"more than the total", 12, 10, "[##########] 100% 10/10"},
      {"less than nothing", -3, 10, "[          ]   0% 0/10"},
      {"no total", 4, 0, "[          ]   0% 0/0"},
      {"a total below zero", 4, -1, "[          ]   0% 0/0"},
      {"a large site", 9999, 10000, "[######### ]  99% 9999/10000"},
      {"a total near the limit", 2147483647, 2147483647, "[##########] 100% 2147483647/2147483647"},
  };
  for (const auto& test : cases)
    EXPECT_EQ(ProgressBar(test.done, test.total, 10), test.bar) << test.description;
}

// Separate buffers show which stream each piece of text went to.
struct Streams {
  std::ostringstream out;
  std::ostringstream err;
};

TEST(TerminalReport, OnATerminalDrawsTheBarInPlaceAndClearsItBeforeALine) {
  Streams streams;
  auto report = com::MakeCom<TerminalReport>(streams.out, streams.err, true);
  report->Progress(1, 4);
  report->Progress(2, 4);
  report->Message(com::Bstr("Удалить 2 устройства?").Get());
  report->Progress(4, 4);
  report->Line(com::Bstr("создано: 4").Get());
  report->Progress(4, 4);
  report->Finish();
  // A carriage return followed by the ANSI erase-to-end-of-line sequence, which removes the bar
  // that is on screen.
  const std::string clear = "\r\x1b[K";
  // With a width of 40, progress 2/4 fills 20 marks.
  const std::string bar = "\r[" + std::string(20, '#') + std::string(20, ' ') + "]  50% 2/4";
  // Each bar starts with a carriage return so that it overwrites the one before. A message first
  // clears the bar, and the bar does not come back until the next Progress call. A line clears the
  // bar on err even though its text goes to out. Finish clears the bar last.
  EXPECT_EQ(streams.err.str(), "\r[" + std::string(10, '#') + std::string(30, ' ') + "]  25% 1/4" +
                                   bar + clear + "Удалить 2 устройства?\n" + "\r[" +
                                   std::string(40, '#') + "] 100% 4/4" + clear + "\r[" +
                                   std::string(40, '#') + "] 100% 4/4" + clear);
  EXPECT_EQ(streams.out.str(), "создано: 4\n");
}

TEST(TerminalReport, ElsewhereShowsNoProgressAtAll) {
  Streams streams;
  // Passing false marks the streams as not being a terminal, so Progress calls write nothing and
  // no escape codes appear.
  auto report = com::MakeCom<TerminalReport>(streams.out, streams.err, false);
  report->Progress(1, 2);
  report->Line(com::Bstr("план").Get());
  report->Progress(2, 2);
  report->Message(com::Bstr("сообщение").Get());
  report->Finish();
  EXPECT_EQ(streams.out.str(), "план\n");
  EXPECT_EQ(streams.err.str(), "сообщение\n");
}

}  // namespace
