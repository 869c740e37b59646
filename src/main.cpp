// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// intro: prints a self-introduction.
//
// The source is plain C++98, so that any compiler a student has at hand
// builds it alone, as one file, with nothing else to set.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The name used in diagnostics. It is fixed so that nothing from the command
// line is ever read.
const char* const program_name = "intro";

// Readies the standard streams before main runs and flushes them at exit. It
// is declared here rather than left to <iostream>, whose own copy newer
// standard libraries no longer put in every unit.
const std::ios_base::Init stream_initialiser;

// The introduction, one line each, without their line ends.
const char* const lines[] = {
    "hello world",
    "my name is ulo tebranisk",
    "alamat saya di sorumbel",
    "hobi saya adalah bermain",
    "saya bangga menjadi mahasiswa pendidikan matematika KOVESTA",
};

}  // namespace

int main() {
  // C++98 has no range-based for.
  for (std::size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {  // NOLINT(modernize-loop-convert)
    // A failure that sets no errno must not be blamed on an older one.
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
    // std::endl flushes, so every line reaches a reader as soon as it is
    // written, not when the program exits.
    std::cout << lines[i] << std::endl;
    if (!std::cout) {
      int error = errno;
#ifdef _WIN32
      // The C runtime turns a write to a pipe whose reader has gone into
      // EINVAL and keeps the real reason in _doserrno: ERROR_BROKEN_PIPE
      // (109), ERROR_NO_DATA (232, Windows) or ERROR_PIPE_NOT_CONNECTED
      // (233, Wine). Say what POSIX says of it.
      const unsigned long windows_error = _doserrno;
      if (error == EINVAL && (windows_error == 109 || windows_error == 232 || windows_error == 233))
        error = EPIPE;
#endif
      std::string message = std::string(program_name) + ": write error";
      if (error != 0) {
        message += ": ";
        message += std::strerror(error);
      }
      message += '\n';
      std::cerr << message;
      return 1;
    }
  }
  return 0;
}
