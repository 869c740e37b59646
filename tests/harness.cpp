// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Process plumbing for the command-line tests: see harness.hpp.
#include "harness.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace harness {

namespace {

Options& mutable_options() {
  static Options instance;
  return instance;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  [[nodiscard]] int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

int check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
  return result;
}

struct Pipe {
  Fd read_end;
  Fd write_end;
};

Pipe make_pipe(int flags = 0) {
  int fds[2] = {-1, -1};
  check(::pipe2(fds, O_CLOEXEC | flags), "pipe2");
  return {Fd(fds[0]), Fd(fds[1])};
}

// An unlinked temporary file, open for reading and writing.
Fd temp_file(const std::string& contents = {}) {
  const char* dir = std::getenv("TMPDIR");
  const bool has_dir = dir != nullptr && *dir != '\0';
  std::string path = std::string(has_dir ? dir : "/tmp") + "/intro-test-XXXXXX";
  Fd fd(check(::mkostemp(path.data(), O_CLOEXEC), "mkostemp"));
  ::unlink(path.c_str());
  if (!contents.empty())
    check(static_cast<int>(::write(fd.get(), contents.data(), contents.size())), "write");
  check(static_cast<int>(::lseek(fd.get(), 0, SEEK_SET)), "lseek");
  return fd;
}

std::string read_all(int fd) {
  std::string data;
  char buffer[4096];
  check(static_cast<int>(::lseek(fd, 0, SEEK_SET)), "lseek");
  for (ssize_t n = 0; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    data.append(buffer, static_cast<std::size_t>(n));
  return data;
}

// The descriptors of one run: those the program gets as its standard
// streams, and those the harness keeps to read what it wrote or to hold the
// other end of its input open while it runs.
struct Streams {
  Fd child_in;
  Fd child_out;
  Fd child_err;
  Fd out_reader;  // the read end, when standard output is a pipe
  Fd out_file;    // the file, when standard output is one
  Fd err_reader;
  Fd keep_open;
};

void wire_input(Input input, Streams& streams) {
  switch (input) {
    case Input::Closed:
      break;
    case Input::DevNull:
      streams.child_in.reset(check(::open("/dev/null", O_RDONLY | O_CLOEXEC), "open /dev/null"));
      break;
    case Input::RegularFile:
      streams.child_in = temp_file("some input the program must not read\n");
      break;
    case Input::Terminal: {
      Fd master(check(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"));
      check(::grantpt(master.get()), "grantpt");
      check(::unlockpt(master.get()), "unlockpt");
      streams.child_in.reset(
          check(::open(::ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC), "open pty"));
      streams.keep_open = std::move(master);
      break;
    }
    case Input::IdlePipe: {
      Pipe pipe = make_pipe();
      streams.child_in = std::move(pipe.read_end);
      streams.keep_open = std::move(pipe.write_end);  // held open and never written
      break;
    }
  }
}

void wire_output(Output output, Streams& streams) {
  switch (output) {
    case Output::Pipe:
    case Output::PacketPipe: {
      Pipe pipe = make_pipe(output == Output::PacketPipe ? O_DIRECT : 0);
      streams.out_reader = std::move(pipe.read_end);
      streams.child_out = std::move(pipe.write_end);
      break;
    }
    case Output::RecordSocket: {
      // A socket that keeps each write as a record: an empty write is an
      // empty record, which a reader takes for the end of the output.
      int ends[2];
      check(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), "socketpair");
      streams.out_reader.reset(ends[0]);
      streams.child_out.reset(ends[1]);
      break;
    }
    case Output::RegularFile:
      streams.child_out = temp_file();
      streams.out_file.reset(check(::fcntl(streams.child_out.get(), F_DUPFD_CLOEXEC, 0), "fcntl"));
      break;
    case Output::Closed:
      break;
    case Output::FullDevice:
      streams.child_out.reset(check(::open("/dev/full", O_WRONLY | O_CLOEXEC), "open /dev/full"));
      break;
    case Output::ReadOnly:
      // Open, so that nothing else can take the descriptor, but not for
      // writing: every write fails with EBADF.
      streams.child_out.reset(check(::open("/dev/null", O_RDONLY | O_CLOEXEC), "open /dev/null"));
      break;
    case Output::ReaderGone: {
      Pipe pipe = make_pipe();
      streams.child_out = std::move(pipe.write_end);
      break;  // the read end closes here, before the program starts
    }
  }
}

// Runs in the forked child: puts the program's streams on 0, 1 and 2 and
// starts it, as a caller would. Only async-signal-safe calls from here on.
// The descriptors made before are all close-on-exec, so only what is
// duplicated onto 0, 1 and 2 survives.
[[noreturn]] void exec_program(const Streams& streams, const Wiring& wiring, std::vector<char*>& argv,
                               std::vector<char*>& envp) {
  auto place = [](const Fd& fd, int target) {
    if (fd.get() < 0) {
      ::close(target);
    } else if (::dup2(fd.get(), target) < 0) {
      ::_exit(126);
    }
  };
  place(streams.child_in, 0);
  place(streams.child_out, 1);
  place(streams.child_err, 2);
  // A caller's default disposition, whatever the test runner has set.
  if (::signal(SIGPIPE, SIG_DFL) == SIG_ERR) ::_exit(126);
  if (wiring.file_size_limit != RLIM_INFINITY) {
    const rlimit limit{wiring.file_size_limit, wiring.file_size_limit};
    if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_FSIZE, &limit) < 0) ::_exit(126);
  }
  ::execve(argv[0], argv.data(), envp.data());
  ::_exit(127);
}

// Reads what is waiting on each pipe, standard output's (out_fd) into
// outcome.out, one entry of outcome.out_reads per read, and standard error's
// into outcome.err. Returns false once every pipe is at end of file.
bool read_waiting(std::vector<pollfd>& fds, int out_fd, Outcome& outcome) {
  bool open = false;
  for (pollfd& p : fds) {
    if (p.fd < 0) continue;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = ::read(p.fd, buffer, sizeof buffer)) > 0) {
      if (p.fd == out_fd) {
        outcome.out.append(buffer, static_cast<std::size_t>(n));
        outcome.out_reads.emplace_back(buffer, static_cast<std::size_t>(n));
      } else {
        outcome.err.append(buffer, static_cast<std::size_t>(n));
      }
    }
    if (n == 0) {
      p.fd = -1;
    } else {
      open = true;
    }
  }
  return open;
}

// Reads the program's pipes until it has ended, or kills it once the timeout
// has passed.
Outcome collect(pid_t pid, const Streams& streams) {
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options().timeout_seconds);
  std::vector<pollfd> fds;
  if (streams.out_reader.get() >= 0) fds.push_back({streams.out_reader.get(), POLLIN, 0});
  fds.push_back({streams.err_reader.get(), POLLIN, 0});
  for (pollfd& p : fds) check(::fcntl(p.fd, F_SETFL, O_NONBLOCK), "fcntl");

  auto drain = [&] { return read_waiting(fds, streams.out_reader.get(), outcome); };

  int wait_status = 0;
  for (;;) {
    const bool open = drain();
    // Once the program has ended everything it wrote is already in the
    // pipes; a helper it left behind (Wine's server) may hold them open.
    const pid_t done = ::waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) {
      drain();
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wait_status, 0);
      outcome.timed_out = true;
      return outcome;
    }
    ::poll(fds.data(), open ? fds.size() : 0, 20);
  }

  outcome.exited = WIFEXITED(wait_status);
  outcome.status = outcome.exited ? WEXITSTATUS(wait_status) : WTERMSIG(wait_status);
  if (streams.out_file.get() >= 0) outcome.out = read_all(streams.out_file.get());
  return outcome;
}

}  // namespace

const Options& options() { return mutable_options(); }

const std::string& expected_output() {
  static const std::string bytes = read_file(options().expected_path);
  return bytes;
}

// The fixture's lines, each with its line end.
std::vector<std::string> expected_lines() {
  std::vector<std::string> lines;
  const std::string& all = expected_output();
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\n', start);
    end = end == std::string::npos ? all.size() : end + 1;
    lines.push_back(all.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string line_end() {
  const std::string& all = expected_output();
  return all.size() >= 2 && all.compare(all.size() - 2, 2, "\r\n") == 0 ? "\r\n" : "\n";
}

// The executable's name without the suffix its platform gives it (intro.exe,
// intro.wasm): the program names itself intro everywhere.
std::string program_name() {
  std::string name = options().program.substr(options().program.find_last_of('/') + 1);
  for (const std::string& suffix : {std::string(".exe"), std::string(".wasm")}) {
    const std::size_t at = name.size() - suffix.size();
    if (name.size() > suffix.size() && name.compare(at, suffix.size(), suffix) == 0) name.resize(at);
  }
  return name;
}

std::string write_error(int error) {
  return program_name() + ": write error: " + std::strerror(error) + line_end();
}

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  if (o.timed_out) return os << "timed out";
  return os << (o.exited ? "exit status " : "killed by signal ") << o.status << ", stderr \"" << o.err
            << "\"";
}

// The program's environment as NAME=VALUE words: the harness's own, less
// the names the wiring gives, then the wiring's.
std::vector<std::string> environment_for(const Wiring& wiring) {
  std::vector<std::string> words;
  if (wiring.inherit_environment) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string word = *entry;
      const std::string name = word.substr(0, word.find('='));
      const bool replaced =
          std::any_of(wiring.environment.begin(), wiring.environment.end(),
                      [&name](const std::string& given) { return given.rfind(name + "=", 0) == 0; });
      if (!replaced) words.push_back(word);
    }
  }
  words.insert(words.end(), wiring.environment.begin(), wiring.environment.end());
  return words;
}

namespace {

Outcome run_once(const Wiring& wiring) {
  Streams streams;
  wire_input(wiring.input, streams);
  wire_output(wiring.output, streams);
  Pipe err = make_pipe();
  streams.err_reader = std::move(err.read_end);
  streams.child_err = std::move(err.write_end);

  std::vector<std::string> words = options().launcher;
  words.push_back(options().program);
  words.insert(words.end(), wiring.args.begin(), wiring.args.end());
  std::vector<char*> argv(words.size() + 1, nullptr);  // ends with the null execv needs
  std::transform(words.begin(), words.end(), argv.begin(), [](std::string& word) { return word.data(); });
  std::vector<std::string> variables = environment_for(wiring);
  std::vector<char*> envp(variables.size() + 1, nullptr);
  std::transform(variables.begin(), variables.end(), envp.begin(),
                 [](std::string& word) { return word.data(); });

  const pid_t pid = check(::fork(), "fork");
  if (pid == 0) exec_program(streams, wiring, argv, envp);

  // The program's own ends are closed here, so that the harness sees end of
  // file on each pipe once the program (and whatever it started) has gone.
  streams.child_in.reset();
  streams.child_out.reset();
  streams.child_err.reset();
  return collect(pid, streams);
}

}  // namespace

Outcome run(const Wiring& wiring) {
  Outcome outcome = run_once(wiring);
  if (options().retry_silent_exit && !outcome.timed_out && outcome.exited && outcome.status == 1 &&
      outcome.out.empty() && outcome.err.empty()) {
    std::cerr << "harness: the run ended with status 1 before anything was written: running it once more\n";
    outcome = run_once(wiring);
  }
  return outcome;
}

}  // namespace harness

// The test binary's own entry: it takes the harness's options out of the
// command line and runs the cases.
namespace {

bool take_value(const std::string& arg, const char* flag, std::string& value) {
  const std::string prefix = std::string(flag) + "=";
  if (arg.compare(0, prefix.size(), prefix) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

// A child must not get one of our own pipes as fd 0, 1 or 2 by accident.
// Where the fixtures do not hold what the program prints, every case is
// skipped, saying so, and fixtures.match-program alone fails, naming the
// fixtures to change (tests/CMakeLists.txt): not every case the same way.
class SkippedUntilFixturesMatch : public testing::Environment {
 public:
  explicit SkippedUntilFixturesMatch(std::string why) : why_(std::move(why)) {}
  void SetUp() override { GTEST_SKIP() << why_; }

 private:
  std::string why_;
};

// The first line of the fixtures' verdict that INTRO_FIXTURES_VERDICT names:
// empty where they match, or where no verdict is named.
std::string fixtures_verdict() {
  std::string first;
  const char* path = std::getenv("INTRO_FIXTURES_VERDICT");
  if (path != nullptr) {
    std::ifstream verdict(path);
    std::getline(verdict, first);
  }
  return first;
}

void make_sure_standard_fds_are_open() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd) std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  make_sure_standard_fds_are_open();
  testing::InitGoogleTest(&argc, argv);
  harness::Options& opt = harness::mutable_options();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string timeout;
    std::string launcher_word;
    if (take_value(arg, "--program", opt.program) || take_value(arg, "--expected", opt.expected_path)) {
      continue;
    }
    if (take_value(arg, "--launcher", launcher_word)) {
      opt.launcher.push_back(launcher_word);
      continue;
    }
    if (take_value(arg, "--timeout", timeout)) {
      opt.timeout_seconds = std::stoi(timeout);
      continue;
    }
    if (arg == "--retry-silent-exit") {
      opt.retry_silent_exit = true;
      continue;
    }
    std::cerr << argv[0] << ": unknown argument: " << arg << '\n';
    return 2;
  }
  const bool listing = testing::GTEST_FLAG(list_tests);
  if (!listing && (opt.program.empty() || opt.expected_path.empty())) {
    std::cerr << "usage: " << argv[0]
              << " --program=PATH --expected=FIXTURE [--launcher=WORD]... [--timeout=SECONDS] "
                 "[--retry-silent-exit]\n";
    return 2;
  }
  const std::string why = fixtures_verdict();
  if (!listing && !why.empty()) testing::AddGlobalTestEnvironment(new SkippedUntilFixturesMatch(why));
  return RUN_ALL_TESTS();
}
