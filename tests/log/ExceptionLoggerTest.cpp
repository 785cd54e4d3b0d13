/*
 * Checks LogCaughtException, which writes the exception being handled as entries of log_tests.log
 * in the test's log folder. An exception with a traced stack gives a "started" line with the
 * demangled dynamic type and message, then the stack lines, then "exception ended". Any other
 * exception gives the started line twice, then "cant get stack". Outside a catch block no file is
 * written, and a separate test checks which stack lines IsHiddenStackLine hides.
 */
#include "common/log/ExceptionLogger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "TestSupport.h"
#include "common/log/TracedException.h"
#include "testing/Files.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TempFolder.h"

namespace logging {
namespace {

// Thrown as ProbeError but caught as std::exception&, it shows that the logged name is the dynamic
// type.
class ProbeError : public TracedException {
 public:
  using TracedException::TracedException;
};

// Kept out of line so the throw site is a frame of its own and its name appears in the logged
// stack.
[[gnu::noinline]] void ThrowTracedProbe() {
  throw TracedException("probe failed");
}

[[gnu::noinline]] void ThrowDerivedProbe() {
  throw ProbeError("derived probe failed");
}

class ExceptionLoggerTest : public ::testing::Test {
 protected:
  // The texts of the log's entries, after the header.
  std::vector<std::string> LoggedTexts() const {
    const std::vector<std::string> lines =
        logtest::ReadBack(pyravex::testkit::ReadFile(folder_ / "log_tests.log"));
    // The header takes the first two lines; a file with fewer than two gives no entries.
    if (lines.size() < 2)
      return {};
    return {lines.begin() + 2, lines.end()};
  }

  pyravex::testkit::TempFolder folder_;
  // Logs go to this test's temporary folder for as long as the fixture lives.
  pyravex::testkit::ScopedEnvironment logDir_{"VELANTIS_LOG_DIR", folder_.Path().string()};
};

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& line : lines) {
    if (line.find(part) != std::string::npos)
      return true;
  }
  return false;
}

TEST_F(ExceptionLoggerTest, TracedExceptionIsLoggedWithTheStackOfItsThrowSite) {
  try {
    ThrowTracedProbe();
  } catch (...) {
    LogCaughtException();
  }
  const std::vector<std::string> texts = LoggedTexts();
  // At least the started line, the throw site, the test body's frame and the ended line.
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts.front(), "exception started logging::TracedException probe failed");
  EXPECT_EQ(texts.back(), "exception ended");
  // The stack starts at the throw site, with its source position, inside this test program.
  const std::string& throwSite = texts[1];
  // The throw-site line is checked piece by piece, since the address and line number in it change
  // from build to build.
  EXPECT_EQ(throwSite.front(), '[') << throwSite;
  EXPECT_NE(throwSite.find("]{log_tests} "), std::string::npos) << throwSite;
  EXPECT_NE(throwSite.find("::ThrowTracedProbe() (Line "), std::string::npos) << throwSite;
  EXPECT_TRUE(throwSite.ends_with("ExceptionLoggerTest.cpp\")")) << throwSite;
  EXPECT_TRUE(AnyContains(texts, "TracedExceptionIsLoggedWithTheStackOfItsThrowSite"));
}

TEST_F(ExceptionLoggerTest, ClassNameIsTheDemangledDynamicType) {
  try {
    ThrowDerivedProbe();
  } catch (const std::exception&) {
    LogCaughtException();
  }
  const std::vector<std::string> texts = LoggedTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(),
            "exception started logging::(anonymous namespace)::ProbeError derived probe failed");
  EXPECT_TRUE(AnyContains(texts, "ThrowDerivedProbe"));
  EXPECT_EQ(texts.back(), "exception ended");
}

struct StacklessCase {
  const char* description;
  std::function<void()> raise;
  std::string startedLine;
};

TEST_F(ExceptionLoggerTest, ExceptionWithoutStackIsLoggedInTheCantGetStackForm) {
  const StacklessCase cases[] = {
      {"standard exception", [] { throw std::out_of_range("index 5"); },
       "exception started std::out_of_range index 5"},
      {"not an exception class", [] { throw 42; }, "exception started int "},
  };
  for (const StacklessCase& c : cases) {
    SCOPED_TRACE(c.description);
    // Each case starts from no log file, so it reads only its own entries; remove on a missing
    // file just returns false.
    std::filesystem::remove((folder_ / "log_tests.log").string());
    try {
      c.raise();
    } catch (...) {
      LogCaughtException();
    }
    // The message of an int is empty, so its started line ends with the type name and a space.
    EXPECT_EQ(LoggedTexts(),
              (std::vector<std::string>{c.startedLine, c.startedLine, "cant get stack"}));
  }
}

TEST_F(ExceptionLoggerTest, OutsideACatchBlockNothingIsWritten) {
  LogCaughtException();
  // Nothing is caught here, so no file is created at all.
  EXPECT_FALSE(std::filesystem::exists((folder_ / "log_tests.log").string()));
}

TEST(ExceptionStackLinesTest, UiDispatchFramesAreHidden) {
  struct LineCase {
    const char* description;
    const char* line;
    bool hidden;
  };
  const LineCase cases[] = {
      {"command message", "[00001000]{app} TForm1.WMCommand", true},
      {"window procedure", "[00001000]{app} TWinControl.WndProc", true},
      {"default handler", "[00001000]{app} TObject.DefaultHandler", true},
      {"main window procedure", "[00001000]{app} TApplication.MainWndProc", true},
      {"controls unit", "[00001000]{app} Vcl.Controls.TControl.Perform", true},
      {"standard controls unit", "[00001000]{app} StdCtrls.TButton.Click", true},
      {"the program's own frame", "[00001000]{app} TForm1.Button1Click", false},
      {"marks are case-sensitive", "[00001000]{app} handle_wndproc", false},
      {"\"Controls\" without the point", "[00001000]{app} MyControls_Update", false},
  };
  // The last cases show that the marks match case-sensitively and that "Controls" hides a line
  // only when a point follows it.
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(IsHiddenStackLine(c.line), c.hidden);
  }
}

}  // namespace
}  // namespace logging
