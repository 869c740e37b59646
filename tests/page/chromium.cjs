// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Starts Debian's Chromium, headless, for the web page's test and its
// benchmark, driven by the puppeteer-core that .ci/install-npm-tools put
// in DRIVER_DIR. Chromium writes its profile, crash settings and dconf's
// cache under the home folder: a folder of its own, removed by close(),
// keeps them out of the user's and out of the source tree. It is Chromium's
// temporary folder too, and a short one, whatever TMPDIR is: Chromium puts
// a socket there, and a socket's path may be at most 107 bytes long.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// A new folder for a browser's home, short where /tmp can hold it; and its
// removal.
function browserHome(prefix) {
  let home;
  try {
    home = fs.mkdtempSync(`/tmp/${prefix}-`);
  } catch {
    home = fs.mkdtempSync(path.join(os.tmpdir(), `${prefix}-`));
  }
  return { home, remove: () => fs.rmSync(home, { recursive: true, force: true }) };
}

// A browser's environment: its home, and no preloaded library (libfaketime,
// which faketime and reprotest's time variation preload, keeps Firefox from
// starting; what the page shows does not depend on the time).
function browserEnvironment(home) {
  const { LD_PRELOAD, ...environment } = process.env;
  return { ...environment, HOME: home, TMPDIR: home, XDG_CONFIG_HOME: path.join(home, "config"),
    XDG_CACHE_HOME: path.join(home, "cache") };
}

// Launches with puppeteer, removing the home folder where the launch fails,
// and returns the browser and the close() that removes it after.
async function launchWith(driver, options, { home, remove }) {
  const puppeteer = require(path.resolve(driver, "node_modules", "puppeteer-core"));
  let browser;
  try {
    browser = await puppeteer.launch({
      headless: true,
      userDataDir: path.join(home, "profile"),
      env: browserEnvironment(home),
      ...options,
    });
  } catch (error) {
    remove();
    throw error;
  }
  return {
    browser,
    close: async () => {
      try {
        await browser.close();
      } finally {
        remove();
      }
    },
  };
}

async function launch(driver, executablePath) {
  // Its driver talks to it over a pipe, not a port that anyone may reach.
  // Chromium's own connections would only be refused: the page needs none.
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"].concat(process.getuid?.() === 0 ? ["--no-sandbox"] : []);
  return launchWith(driver, { executablePath, args, pipe: true }, browserHome("intro-chromium"));
}

// The page's test's view of Chromium (puppeteer-engine.cjs).
function engine(driver, executablePath) {
  const { puppeteerEngine } = require("./puppeteer-engine.cjs");
  return puppeteerEngine(() => launch(driver, executablePath), { name: "chromium", perTab: true });
}

module.exports = { launch, launchWith, browserHome, browserEnvironment, engine };
