// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Starts PROGRAM as a Windows parent would, through CreateProcess, with its
// standard output refusing writes in the way MODE names, its standard input
// the NUL device and its standard error a pipe, and judges how it ends: it
// must exit with status 1 after writing exactly one line, "intro: write
// error: REASON", to standard error. Prints what PROGRAM did; exits 0 when
// that is so, 1 when not, 2 when it could not run the case.
//
// These are the refusals a Windows program meets for real: a closed POSIX
// descriptor means nothing to it, and under Wine the number is taken by
// Wine's own files before the program starts.
//
//   launcher.exe MODE PROGRAM REASON
//   MODE: invalid (INVALID_HANDLE_VALUE), null (NULL), closed (a handle
//   closed before the start), read-only (a file opened for reading only)
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int fail(const char* what) {
  std::printf("launcher: %s failed: error %lu\n", what, GetLastError());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::printf("usage: launcher.exe invalid|null|closed|read-only PROGRAM REASON\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string expected = std::string("intro: write error: ") + argv[3] + "\r\n";

  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE err_read = nullptr;
  HANDLE err_write = nullptr;
  if (!CreatePipe(&err_read, &err_write, &inherited, 0)) return fail("CreatePipe");
  SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
  HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                          0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return fail("opening NUL");

  HANDLE out = nullptr;
  if (mode == "invalid") {
    out = INVALID_HANDLE_VALUE;
  } else if (mode == "null") {
    out = nullptr;
  } else if (mode == "closed") {
    out = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0,
                      nullptr);
    if (out == INVALID_HANDLE_VALUE) return fail("opening NUL for writing");
    CloseHandle(out);
  } else if (mode == "read-only") {
    char directory[MAX_PATH];
    char path[MAX_PATH];
    if (GetTempPathA(MAX_PATH, directory) == 0) return fail("GetTempPath");
    if (GetTempFileNameA(directory, "out", 0, path) == 0) return fail("GetTempFileName");
    out = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                      OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (out == INVALID_HANDLE_VALUE) return fail("opening a file for reading");
  } else {
    std::printf("launcher: unknown mode %s\n", mode.c_str());
    return 2;
  }

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err_write;
  PROCESS_INFORMATION process = {};
  std::string command = std::string("\"") + argv[2] + "\"";
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process))
    return fail("CreateProcess");
  // Only the child may hold the pipe's write end, so that reading ends when
  // it does.
  CloseHandle(err_write);

  std::string err;
  char buffer[256];
  DWORD got = 0;
  while (ReadFile(err_read, buffer, sizeof buffer, &got, nullptr) && got > 0) err.append(buffer, got);
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) return fail("waiting for the program");
  DWORD status = 0;
  if (!GetExitCodeProcess(process.hProcess, &status)) return fail("GetExitCodeProcess");

  std::printf("%s with standard output %s: status %lu, standard error \"%s\"\n", argv[2], mode.c_str(),
              status, err.c_str());
  if (status != 1 || err != expected) {
    std::printf("expected: status 1, standard error \"%s\"\n", expected.c_str());
    return 1;
  }
  return 0;
}
