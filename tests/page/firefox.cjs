// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Starts Debian's Firefox ESR, headless, for the web page's test, driven by
// puppeteer-core over WebDriver BiDi, with a home folder of its own as
// Chromium has (chromium.cjs). Firefox turns JavaScript or WebAssembly off,
// and its pages' dark colour scheme on, only for a whole browser, by its
// preferences.
"use strict";
const { launchWith, browserHome } = require("./chromium.cjs");

async function launch(driver, executablePath, { javaScript = true, wasm = true, dark = false } = {}) {
  return launchWith(driver, {
    browser: "firefox",
    executablePath,
    extraPrefsFirefox: {
      "javascript.enabled": javaScript,
      "javascript.options.wasm": wasm,
      // Dark or light, whatever the machine's theme.
      "layout.css.prefers-color-scheme.content-override": dark ? 0 : 1,
      // Nothing of its own to fetch: the machine's network is closed.
      "app.update.enabled": false,
      "browser.safebrowsing.malware.enabled": false,
      "browser.safebrowsing.phishing.enabled": false,
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
    },
  }, browserHome("intro-firefox"));
}

// The page's test's view of Firefox (puppeteer-engine.cjs).
function engine(driver, executablePath) {
  const { puppeteerEngine } = require("./puppeteer-engine.cjs");
  return puppeteerEngine((options) => launch(driver, executablePath, options), { name: "firefox" });
}

module.exports = { launch, engine };
