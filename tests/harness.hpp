// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Runs the program under test the way a shell or another program does,
// through fork and exec, with its standard streams wired to pipes, files, a
// terminal or nothing at all, and collects the bytes it writes and how it ends.
//
// The program under test is given on the test binary's command line, so the
// same cases run against the build tree, an installed copy, or a Windows
// build under Wine:
//
//   intro_cli_test --program=PATH --expected=FIXTURE [--launcher=WORD]...
//                  [--timeout=SECONDS] [gtest flags]
//
// Each --launcher adds a word, in order, to the command that runs PATH.
// FIXTURE holds the exact bytes the program must print; its line end (LF or
// CRLF) is also the line end expected on standard error.
#ifndef INTRO_TESTS_HARNESS_HPP
#define INTRO_TESTS_HARNESS_HPP

#include <sys/resource.h>

#include <ostream>
#include <string>
#include <vector>

namespace harness {

struct Options {
  std::string program;
  std::vector<std::string> launcher;  // empty: run the program directly
  std::string expected_path;
  int timeout_seconds = 10;
  // Run again, once, a run that ended with status 1 having written nothing
  // at all: the program never does so while its standard error works (it
  // says why it failed), but Wine, starting under load, now and then does.
  bool retry_silent_exit = false;
};

const Options& options();

// The fixture's bytes, all of them and split into lines that keep their line
// ends, and the line end they use.
const std::string& expected_output();
std::vector<std::string> expected_lines();
std::string line_end();

// The name the program gives itself in diagnostics: its executable's name.
std::string program_name();
// The diagnostic the program prints when a write fails with `error`.
std::string write_error(int error);

enum class Input { Closed, DevNull, RegularFile, Terminal, IdlePipe };
enum class Output { Pipe, RegularFile, PacketPipe, RecordSocket, Closed, ReadOnly, FullDevice, ReaderGone };

struct Wiring {
  std::vector<std::string> args;
  // NAME=VALUE, given to the program in place of the harness's own variables
  // of those names, or as its whole environment where inherit_environment is
  // false. A launcher (env, Wine's wrapper) adds its own after them.
  std::vector<std::string> environment{};
  bool inherit_environment = true;
  Input input = Input::DevNull;
  Output output = Output::Pipe;
  rlim_t file_size_limit = RLIM_INFINITY;  // applied with SIGXFSZ ignored
};

struct Outcome {
  bool timed_out = false;
  bool exited = false;
  int status = -1;  // exit status, or the signal's number when !exited
  std::string out;
  std::vector<std::string> out_reads;  // one entry per read of the pipe
  std::string err;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o);

// Starts the program wired as asked and waits for it to end, for at most the
// timeout; a program that outlives it is killed and reported as timed out.
Outcome run(const Wiring& wiring);

}  // namespace harness

#endif
