// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// The program's command-line behaviour, as a shell or another program sees
// it: what it prints and how it ends, whatever its arguments, its standard
// input and its standard output are. harness.hpp runs it and says how the
// same cases are pointed at the build tree, an installed copy or the Windows
// executable under Wine.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <vector>

#include "harness.hpp"

namespace {

using harness::expected_lines;
using harness::expected_output;
using harness::Input;
using harness::options;
using harness::Outcome;
using harness::Output;
using harness::run;
using harness::Wiring;
using harness::write_error;

// The whole expected result of a run that has nothing in its way.
void expect_introduction(const Outcome& outcome) {
  ASSERT_FALSE(outcome.timed_out) << "the program did not end within " << options().timeout_seconds << " s";
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome;
  EXPECT_EQ(outcome.out, expected_output())
      << "what the program printed, and what " << options().expected_path << " holds";
  EXPECT_EQ(outcome.err, "");
}

// ---------------------------------------------------------------------------
// Arguments are accepted and ignored, whatever they look like.

struct ArgumentCase {
  const char* name;
  std::vector<std::string> args;
};

std::vector<std::string> many_arguments() {
  std::vector<std::string> args;
  args.reserve(3000);
  // Kept short enough for a Windows command line (32767 characters).
  for (int i = 0; i < 3000; ++i) args.push_back("a" + std::to_string(i));
  return args;
}

class Arguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, PrintTheSameIntroduction) { expect_introduction(run({GetParam().args})); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    testing::Values(ArgumentCase{"None", {}}, ArgumentCase{"Wildcards", {"*", "?", "[a-z]*"}},
                    ArgumentCase{"OptionLike", {"--help", "-h", "/?", "--", "--version"}},
                    ArgumentCase{"EmptyString", {""}},
                    ArgumentCase{"NonAscii", {"h\xc3\xa9llo", "\xe6\x97\xa5\xe6\x9c\xac", "\xff\xfe"}},
                    ArgumentCase{"ThreeThousand", many_arguments()}),
    [](const testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Standard input is never read: the program ends at once whatever it is.

struct InputCase {
  const char* name;
  Input input;
};

class StandardInput : public testing::TestWithParam<InputCase> {};

TEST_P(StandardInput, IsIgnored) {
  Wiring wiring;
  wiring.input = GetParam().input;
  expect_introduction(run(wiring));
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardInput,
                         testing::Values(InputCase{"Closed", Input::Closed},
                                         InputCase{"DevNull", Input::DevNull},
                                         InputCase{"RegularFile", Input::RegularFile},
                                         InputCase{"Terminal", Input::Terminal},
                                         InputCase{"PipeNeverWritten", Input::IdlePipe}),
                         [](const testing::TestParamInfo<InputCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// The environment is ignored: none at all, or locale settings that name no
// locale, or one whose case rules differ, leave the output as it is.

struct EnvironmentCase {
  const char* name;
  bool inherit;
  std::vector<std::string> variables;
};

class Environment : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(Environment, IsIgnored) {
  Wiring wiring;
  wiring.inherit_environment = GetParam().inherit;
  wiring.environment = GetParam().variables;
  expect_introduction(run(wiring));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Environment,
    testing::Values(EnvironmentCase{"Empty", false, {}},
                    EnvironmentCase{"JunkLocale",
                                    true,
                                    {"LANG=xx_YY.NO-SUCH-CHARSET", "LC_ALL=@@@",
                                     "LC_MESSAGES=", "LC_CTYPE=C.junk", "LANGUAGE=xx:yy"}},
                    EnvironmentCase{"TurkishLocale", true, {"LANG=tr_TR.UTF-8", "LC_ALL=tr_TR.UTF-8"}}),
    [](const testing::TestParamInfo<EnvironmentCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// What reaches standard output.

TEST(StandardOutput, RegularFileHoldsExactlyTheIntroduction) {
  Wiring wiring;
  wiring.output = Output::RegularFile;
  expect_introduction(run(wiring));
}

// Outputs that keep write boundaries, so that each read is one write of the
// program: a line that is flushed on its own arrives on its own. A
// packet-mode pipe; and a socket that keeps records, as a reader of
// messages uses, where an empty write would be an empty record, which its
// reader takes for the end of the output.
struct BoundaryCase {
  const char* name;
  Output output;
};

class LineByLine : public testing::TestWithParam<BoundaryCase> {};

TEST_P(LineByLine, EachLineIsWrittenOnItsOwnAsSoonAsItIsComplete) {
  Wiring wiring;
  wiring.output = GetParam().output;
  const Outcome outcome = run(wiring);
  expect_introduction(outcome);
  EXPECT_EQ(outcome.out_reads, expected_lines());
}

INSTANTIATE_TEST_SUITE_P(Cases, LineByLine,
                         testing::Values(BoundaryCase{"PacketPipe", Output::PacketPipe},
                                         BoundaryCase{"RecordSocket", Output::RecordSocket}),
                         [](const testing::TestParamInfo<BoundaryCase>& info) { return info.param.name; });

// Like any filter, the program is ended by SIGPIPE when its reader has gone.
TEST(StandardOutput, ReaderGoneEndsTheProgramBySigpipe) {
  Wiring wiring;
  wiring.output = Output::ReaderGone;
  const Outcome outcome = run(wiring);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_FALSE(outcome.exited);
  EXPECT_EQ(outcome.status, SIGPIPE) << outcome;
  EXPECT_EQ(outcome.err, "");
}

// Windows has no SIGPIPE: there the write fails like any other refused write
// and is reported so, with the reason POSIX gives it.
TEST(StandardOutput, ReaderGoneIsReportedWithStatusOne) {
  Wiring wiring;
  wiring.output = Output::ReaderGone;
  const Outcome outcome = run(wiring);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_TRUE(outcome.exited && outcome.status == 1) << outcome;
  EXPECT_EQ(outcome.err, write_error(EPIPE));
}

// ---------------------------------------------------------------------------
// A standard output that refuses writes is reported, not passed off as success.
// A closed descriptor means what it says only where nothing can take its
// number before the program starts: an emulator's own files do, so the
// platforms' entries leave that case to the native run. A descriptor open
// for reading only refuses writes the same way, and no emulator refills it.

struct RefusalCase {
  const char* name;
  Output output;
  int error;
};

class RefusedOutput : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedOutput, IsReportedOnceWithStatusOne) {
  Wiring wiring;
  wiring.output = GetParam().output;
  const Outcome outcome = run(wiring);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_TRUE(outcome.exited && outcome.status == 1) << outcome;
  EXPECT_EQ(outcome.err, write_error(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedOutput,
                         testing::Values(RefusalCase{"ClosedDescriptor", Output::Closed, EBADF},
                                         RefusalCase{"ReadOnlyDescriptor", Output::ReadOnly, EBADF},
                                         RefusalCase{"FullDevice", Output::FullDevice, ENOSPC}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A file that may grow only so far fails partway: on the first line, in the
// middle, or on the very last byte of the last line's flush. Whatever fits is
// written, the rest is reported.
struct LimitCase {
  const char* name;
  std::size_t (*limit)(std::size_t whole);
};

class FileSizeLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(FileSizeLimit, CutsTheOutputAndIsReported) {
  Wiring wiring;
  wiring.output = Output::RegularFile;
  const std::size_t limit = GetParam().limit(expected_output().size());
  wiring.file_size_limit = limit;
  const Outcome outcome = run(wiring);
  ASSERT_FALSE(outcome.timed_out);
  EXPECT_TRUE(outcome.exited && outcome.status == 1) << outcome;
  EXPECT_EQ(outcome.out, expected_output().substr(0, limit));
  EXPECT_EQ(outcome.err, write_error(EFBIG));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileSizeLimit,
    testing::Values(LimitCase{"NothingFits", [](std::size_t) -> std::size_t { return 0; }},
                    LimitCase{"HalfFits", [](std::size_t whole) { return whole / 2; }},
                    LimitCase{"AllButTheLastByte", [](std::size_t whole) { return whole - 1; }}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

}  // namespace
