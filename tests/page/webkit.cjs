// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// The page's test's view of WebKit (as puppeteer-engine.cjs gives the
// others'): Debian's WebKitGTK MiniBrowser, started by its WebDriver,
// WebKitWebDriver, and driven over the W3C WebDriver protocol by the
// selenium-webdriver that .ci/install-npm-tools put in DRIVER_DIR. It
// needs a display: the test runs under xvfb-run. WebDriver gives no
// console and no requests: what the page asks for beyond itself is what
// its Resource Timing lists and, from a web host, what the host was asked;
// an error shows in the page's own error box, which the test reads in
// every engine. JavaScript is turned off, and the dark colour scheme on,
// for a whole browser, by MiniBrowser's settings; WebKitGTK cannot turn
// WebAssembly off.
"use strict";
const fs = require("node:fs");
const net = require("node:net");
const path = require("node:path");
const { spawn } = require("node:child_process");
const { browserEnvironment, browserHome } = require("./chromium.cjs");
const { printRulesOnScreen } = require("./puppeteer-engine.cjs");

// The MiniBrowser of Debian's WebKitGTK, in its multiarch folder.
function miniBrowser() {
  const lib = "/usr/lib";
  for (const arch of fs.readdirSync(lib)) {
    for (const api of ["webkit2gtk-4.1", "webkit2gtk-4.0"]) {
      const found = path.join(lib, arch, api, "MiniBrowser");
      if (fs.existsSync(found)) return found;
    }
  }
  throw new Error("MiniBrowser not found (Debian: webkit2gtk-driver)");
}

const freePort = () => new Promise((resolve, reject) => {
  const server = net.createServer().listen(0, "127.0.0.1", () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  }).on("error", reject);
});

async function session(driver, webDriver, { javaScript, dark }) {
  const { Builder } = require(path.resolve(driver, "node_modules", "selenium-webdriver"));
  const { home, remove } = browserHome("intro-webkit");
  const port = await freePort();
  const server = spawn(webDriver, [`--port=${port}`], {
    stdio: "ignore",
    env: browserEnvironment(home),
  });
  const stop = () => {
    server.kill();
    remove();
  };
  try {
    const capabilities = {
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": {
        binary: miniBrowser(),
        args: ["--automation", `--enable-javascript=${javaScript}`].concat(dark ? ["--dark-mode"] : []),
      },
    };
    let web;
    for (let tries = 0; !web; tries++) {
      try {
        web = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build();
      } catch (error) {
        // The driver takes a moment to listen.
        if (tries > 50) throw error;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    return { web, close: async () => {
      try {
        await web.quit();
      } finally {
        stop();
      }
    } };
  } catch (error) {
    stop();
    throw error;
  }
}

function engine(driver, webDriver) {
  const { By, Key } = require(path.resolve(driver, "node_modules", "selenium-webdriver"));
  const sessions = new Map();
  const sessionFor = (javaScript, dark) => {
    const key = `${javaScript}/${dark}`;
    if (!sessions.has(key)) sessions.set(key, session(driver, webDriver, { javaScript, dark }));
    return sessions.get(key);
  };
  return {
    name: "webkit",
    turnsOff: ["JavaScript"],
    // One window a browser: a page opened replaces the one before. A
    // MiniBrowser window is no narrower than its toolbar, so the width asked
    // for is the least it is.
    async open(url, { javaScript = true, width = 1280, height = 800, dark = false } = {}) {
      const { web } = await sessionFor(javaScript, dark);
      await web.manage().window().setRect({ width, height });
      await web.get(url);
      const evaluate = (fn, ...args) =>
        web.executeScript(typeof fn === "string" ? fn : `return (${fn}).apply(null, arguments)`, ...args);
      if (javaScript) {
        await web.wait(() => evaluate(() => Boolean(window.intro?.reason || !document.getElementById("result").hidden)),
          20000);
      }
      const requests = await evaluate((page) => performance.getEntriesByType("resource").map((entry) => entry.name)
        .filter((name) => name !== page), url);
      return {
        requests,
        errors: [],
        evaluate,
        click: (selector) => web.findElement(By.css(selector)).click(),
        shortcut: (key) => web.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform(),
        // After a frame is painted: a new window may show none yet.
        async screenshot(file) {
          await evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
          fs.writeFileSync(file, Buffer.from(await web.takeScreenshot(), "base64"));
        },
        async printed() {
          await evaluate(printRulesOnScreen);
          return evaluate(() => document.body.innerText);
        },
        close: async () => {},
      };
    },
    async close() {
      for (const opened of sessions.values()) await (await opened).close();
    },
  };
}

module.exports = { engine };
