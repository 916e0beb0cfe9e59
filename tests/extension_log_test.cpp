// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The log helpers used inside catch blocks: whatever was thrown, the line
// carries its text under the extension's tag at error priority.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "logging/extension_log.h"

namespace velmora::log {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// An exception that is not a std::exception, as a library might throw.
struct PlainError {
  int code;
};

// A std::exception whose text is made when asked, to show that the text
// comes from the handled exception object itself.
class BuiltText : public std::exception {
 public:
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_ = std::string("built ") + "text";
};

struct Thrown {
  const char* name;
  std::function<void()> raise;
  const char* text;
};

void PrintTo(const Thrown& t, std::ostream* out) { *out << t.name; }

class CaughtExceptionTest : public ::testing::TestWithParam<Thrown> {};

TEST_P(CaughtExceptionTest, TheLineCarriesTheTextOfWhatWasThrown) {
  const Thrown& t = GetParam();
  std::string text;
  ::testing::internal::CaptureStderr();
  try {
    t.raise();
  } catch (...) {
    text = caughtText();
    caughtException("Opening the camera");
  }
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text, t.text);
  EXPECT_THAT(log, AllOf(HasSubstr(std::string(kTag) + " E"),
                         HasSubstr(std::string("Opening the camera ended by an exception: ") +
                                   t.text + "\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CaughtExceptionTest,
    ::testing::Values(Thrown{"RuntimeError", [] { throw std::runtime_error("device went away"); },
                             "device went away"},
                      Thrown{"DerivedWithOwnText", [] { throw BuiltText(); }, "built text"},
                      Thrown{"BadAlloc", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
                      Thrown{"NotAStdException", [] { throw PlainError{5}; }, "unknown exception"},
                      Thrown{"Integer", [] { throw 7; }, "unknown exception"}),
    [](const auto& test) { return std::string(test.param.name); });

// A nested handler sees its own exception, and the outer one's text is intact
// once the inner handler has ended.
TEST(CaughtTextTest, NestedHandlersEachSeeTheirOwnException) {
  std::string inner;
  std::string outer;
  try {
    throw std::runtime_error("outer");
  } catch (...) {
    try {
      throw std::logic_error("inner");
    } catch (...) {
      inner = caughtText();
    }
    outer = caughtText();
  }
  EXPECT_EQ(inner, "inner");
  EXPECT_EQ(outer, "outer");
}

TEST(LogPriorityTest, InfoAndErrorLinesAreMarkedAndFormatted) {
  ::testing::internal::CaptureStderr();
  info("camera %d opened at %dx%d", 2, 640, 480);
  const std::string infoLog = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  error("mode %s", "refused");
  const std::string errorLog = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(infoLog, AllOf(HasSubstr(std::string(kTag) + " I"),
                             HasSubstr("camera 2 opened at 640x480\n"), Not(HasSubstr(" E "))));
  EXPECT_THAT(errorLog, AllOf(HasSubstr(std::string(kTag) + " E"), HasSubstr("mode refused\n")));
}

}  // namespace
}  // namespace velmora::log
