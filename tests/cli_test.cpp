// Runs the intro program the way a shell or another program does, through
// fork and exec, with its standard streams wired to pipes, files, a terminal
// or nothing at all, and checks the bytes it writes and how it ends.
//
// The program under test is given on the command line, so the same cases run
// against the build tree, an installed copy, or a Windows build under Wine:
//
//   intro_cli_test --program=PATH --expected=FIXTURE [--launcher=WORD]...
//                  [--timeout=SECONDS] [gtest flags]
//
// Each --launcher adds a word, in order, to the command that runs PATH.
// FIXTURE holds the exact bytes the program must print; its line end (LF or
// CRLF) is also the line end expected on standard error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string program;
  std::vector<std::string> launcher;  // empty: run the program directly
  std::string expected_path;
  int timeout_seconds = 10;
};

Options& options() {
  static Options instance;
  return instance;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

// The diagnostic names the program by its executable's name.
std::string program_name() {
  std::string name = options().program.substr(options().program.find_last_of('/') + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

std::string write_error(int error) {
  return program_name() + ": write error: " + std::strerror(error) + line_end();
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

  int get() const { return fd_; }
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

std::pair<Fd, Fd> make_pipe(int flags = 0) {
  int fds[2];
  check(::pipe2(fds, O_CLOEXEC | flags), "pipe2");
  return {Fd(fds[0]), Fd(fds[1])};
}

// An unlinked temporary file, open for reading and writing.
Fd temp_file(const std::string& contents = {}) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/intro-test-XXXXXX";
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
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    data.append(buffer, static_cast<std::size_t>(n));
  return data;
}

enum class Input { Closed, DevNull, RegularFile, Terminal, IdlePipe };
enum class Output { Pipe, RegularFile, PacketPipe, Closed, FullDevice, ReaderGone };

struct Wiring {
  std::vector<std::string> args;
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

std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  if (o.timed_out) return os << "timed out";
  return os << (o.exited ? "exit status " : "killed by signal ") << o.status << ", stderr \"" << o.err
            << "\"";
}

Outcome run(const Wiring& wiring) {
  const Options& opt = options();
  Fd child_in, child_out, out_reader, keep_open;

  switch (wiring.input) {
    case Input::Closed:
      break;
    case Input::DevNull:
      child_in.reset(check(::open("/dev/null", O_RDONLY | O_CLOEXEC), "open /dev/null"));
      break;
    case Input::RegularFile:
      child_in = temp_file("some input the program must not read\n");
      break;
    case Input::Terminal: {
      Fd master(check(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC), "posix_openpt"));
      check(::grantpt(master.get()), "grantpt");
      check(::unlockpt(master.get()), "unlockpt");
      child_in.reset(check(::open(::ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC), "open pty"));
      keep_open = std::move(master);
      break;
    }
    case Input::IdlePipe: {
      auto [reader, writer] = make_pipe();
      child_in = std::move(reader);
      keep_open = std::move(writer);  // held open and never written
      break;
    }
  }

  switch (wiring.output) {
    case Output::Pipe:
    case Output::PacketPipe: {
      auto [reader, writer] = make_pipe(wiring.output == Output::PacketPipe ? O_DIRECT : 0);
      out_reader = std::move(reader);
      child_out = std::move(writer);
      break;
    }
    case Output::RegularFile:
      child_out = temp_file();
      break;
    case Output::Closed:
      break;
    case Output::FullDevice:
      child_out.reset(check(::open("/dev/full", O_WRONLY | O_CLOEXEC), "open /dev/full"));
      break;
    case Output::ReaderGone: {
      auto [reader, writer] = make_pipe();
      child_out = std::move(writer);
      break;  // the reader closes here, before the program starts
    }
  }

  auto [err_reader, err_writer] = make_pipe();

  std::vector<std::string> words = opt.launcher;
  words.push_back(opt.program);
  words.insert(words.end(), wiring.args.begin(), wiring.args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t pid = check(::fork(), "fork");
  if (pid == 0) {
    // Only async-signal-safe calls from here on. The fds made above are all
    // close-on-exec, so only what is duplicated onto 0, 1 and 2 survives.
    auto place = [](const Fd& fd, int target) {
      if (fd.get() < 0) {
        ::close(target);
      } else if (::dup2(fd.get(), target) < 0) {
        ::_exit(126);
      }
    };
    place(child_in, 0);
    place(child_out, 1);
    place(err_writer, 2);
    // A caller's default disposition, whatever the test runner has set.
    ::signal(SIGPIPE, SIG_DFL);
    if (wiring.file_size_limit != RLIM_INFINITY) {
      const rlimit limit{wiring.file_size_limit, wiring.file_size_limit};
      ::signal(SIGXFSZ, SIG_IGN);
      if (::setrlimit(RLIMIT_FSIZE, &limit) < 0) ::_exit(126);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }

  child_in.reset();
  err_writer.reset();
  Fd file_out = wiring.output == Output::RegularFile ? std::move(child_out) : Fd();
  child_out.reset();

  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(opt.timeout_seconds);
  std::vector<pollfd> fds;
  if (out_reader.get() >= 0) fds.push_back({out_reader.get(), POLLIN, 0});
  fds.push_back({err_reader.get(), POLLIN, 0});
  for (pollfd& p : fds) ::fcntl(p.fd, F_SETFL, O_NONBLOCK);

  // Reads what is waiting on each pipe. Returns false once every pipe is at
  // end of file.
  auto drain = [&] {
    bool open = false;
    for (pollfd& p : fds) {
      if (p.fd < 0) continue;
      char buffer[65536];
      ssize_t n;
      while ((n = ::read(p.fd, buffer, sizeof buffer)) > 0) {
        if (p.fd == out_reader.get()) {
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
  };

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
  if (file_out.get() >= 0) outcome.out = read_all(file_out.get());
  return outcome;
}

// The whole expected result of a run that has nothing in its way.
void expect_introduction(const Outcome& outcome) {
  ASSERT_FALSE(outcome.timed_out) << "the program did not end within " << options().timeout_seconds << " s";
  EXPECT_TRUE(outcome.exited && outcome.status == 0) << outcome;
  EXPECT_EQ(outcome.out, expected_output());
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
// What reaches standard output.

TEST(StandardOutput, RegularFileHoldsExactlyTheIntroduction) {
  Wiring wiring;
  wiring.output = Output::RegularFile;
  expect_introduction(run(wiring));
}

// A packet-mode pipe keeps write boundaries, so each read is one write of the
// program: a line that is flushed on its own arrives on its own.
TEST(StandardOutput, EachLineIsWrittenAsSoonAsItIsComplete) {
  Wiring wiring;
  wiring.output = Output::PacketPipe;
  const Outcome outcome = run(wiring);
  expect_introduction(outcome);
  EXPECT_EQ(outcome.out_reads, expected_lines());
}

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

// ---------------------------------------------------------------------------
// A standard output that refuses writes is reported, not passed off as success.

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

bool take_value(const std::string& arg, const char* flag, std::string& value) {
  const std::string prefix = std::string(flag) + "=";
  if (arg.compare(0, prefix.size(), prefix) != 0) return false;
  value = arg.substr(prefix.size());
  return true;
}

// A child must not get one of our own pipes as fd 0, 1 or 2 by accident.
void make_sure_standard_fds_are_open() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDWR) != fd) std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  make_sure_standard_fds_are_open();
  testing::InitGoogleTest(&argc, argv);
  Options& opt = options();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string timeout, launcher_word;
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
    std::cerr << argv[0] << ": unknown argument: " << arg << '\n';
    return 2;
  }
  const bool listing = testing::GTEST_FLAG(list_tests);
  if (!listing && (opt.program.empty() || opt.expected_path.empty())) {
    std::cerr << "usage: " << argv[0]
              << " --program=PATH --expected=FIXTURE [--launcher=WORD]... [--timeout=SECONDS]\n";
    return 2;
  }
  return RUN_ALL_TESTS();
}
