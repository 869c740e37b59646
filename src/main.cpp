// intro: prints a five-line self-introduction.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// The name used in diagnostics. It is fixed so that nothing from the command
// line is ever read.
constexpr const char* program_name = "intro";

}  // namespace

int main() {
  static constexpr const char* lines[] = {
      "hello world",
      "my name is ulo tebranisk",
      "alamat saya di sorumbel",
      "hobi saya adalah bermain",
      "saya bangga menjadi mahasiswa pendidikan matematika KOVESTA",
  };

  for (const char* line : lines) {
    // A failure that sets no errno must not be blamed on an older one.
    errno = 0;
    // std::endl flushes, so every line reaches a reader as soon as it is
    // written, not when the program exits.
    std::cout << line << std::endl;
    if (!std::cout) {
      const int error = errno;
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
