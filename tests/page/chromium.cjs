// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Starts Debian's Chromium, headless, for the web page's test and its
// benchmark, driven by the puppeteer-core that .ci/install-page-driver put
// in DRIVER_DIR. Chromium writes its profile, crash settings and dconf's
// cache under the home folder: a folder of its own, removed by close(),
// keeps them out of the user's and out of the source tree. It is Chromium's
// temporary folder too, and a short one, whatever TMPDIR is: Chromium puts
// a socket there, and a socket's path may be at most 107 bytes long.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

async function launch(driver, executablePath) {
  const puppeteer = require(path.resolve(driver, "node_modules", "puppeteer-core"));
  let home;
  try {
    home = fs.mkdtempSync("/tmp/intro-chromium-");
  } catch {
    home = fs.mkdtempSync(path.join(os.tmpdir(), "intro-chromium-"));
  }
  const removeHome = () => fs.rmSync(home, { recursive: true, force: true });
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath,
      headless: true,
      userDataDir: path.join(home, "profile"),
      env: { ...process.env, HOME: home, TMPDIR: home, XDG_CONFIG_HOME: path.join(home, "config"), XDG_CACHE_HOME: path.join(home, "cache") },
      // Chromium's own connections would only be refused: the page needs none.
      args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync"].concat(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
    });
  } catch (error) {
    removeHome();
    throw error;
  }
  return {
    browser,
    close: async () => {
      try {
        await browser.close();
      } finally {
        removeHome();
      }
    },
  };
}

module.exports = { launch };
