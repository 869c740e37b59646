// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Runs a WebAssembly module under node's WASI (preview 1) as a WASI runtime
// runs it from a shell: with this process's own standard streams, its
// arguments and its environment, and ends with the module's exit status.
// Node calls its WASI experimental and would say so on standard error, which
// is the module's: the warning is dropped before WASI is loaded.
//
// Usage: node run-wasi.mjs MODULE.wasm [ARG...]
import { readFile } from "node:fs/promises";
import process from "node:process";

process.removeAllListeners("warning");
const { WASI } = await import("node:wasi");
const [module, ...args] = process.argv.slice(2);
const wasi = new WASI({
  version: "preview1",
  args: [module, ...args],
  env: process.env,
  stdin: 0,
  stdout: 1,
  stderr: 2,
  returnOnExit: true,
});
const { instance } = await WebAssembly.instantiate(await readFile(module), wasi.getImportObject());
process.exitCode = wasi.start(instance);
