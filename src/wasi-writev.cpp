// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// The writev of the WASI module, linked in place of WASI libc's
// (-Wl,--wrap=writev, cmake/WasiExecutable.cmake): it hands on only the
// buffers that hold something. When a line is flushed, libc's stdio passes
// the buffered line and, after it, the empty rest of the call as a second
// buffer, and a host may write that one as a write of its own: node's WASI
// does, an empty write after each line, which a socket that keeps records
// delivers as an empty record, the end of the output to its reader. With
// this, the module writes once a line, as the program does natively.
#include <sys/uio.h>

extern "C" ssize_t __real_writev(int fd, const struct iovec* buffers, int count);

extern "C" ssize_t __wrap_writev(int fd, const struct iovec* buffers, int count) {
  // stdio passes two; any more are handed on as they are.
  struct iovec kept[2];
  if (count < 1 || count > 2) return __real_writev(fd, buffers, count);
  int held = 0;
  for (int i = 0; i < count; ++i) {
    if (buffers[i].iov_len != 0) kept[held++] = buffers[i];
  }
  return held == 0 ? 0 : __real_writev(fd, kept, held);
}
