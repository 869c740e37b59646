// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// The page's test's view of a browser that puppeteer-core drives (Chromium
// over CDP, Firefox over WebDriver BiDi): open(url, options) opens the page
// in a new tab, as a reader does, and gives what the test asks of it, the
// same for every engine (webkit.cjs gives the same for WebKit):
//   evaluate(function, ...args)   runs a function (or a script) in the page
//   click(selector), shortcut(key)
//                                 a reader's click, and Ctrl and a key
//   requests, errors              what it asked for beyond itself, and what
//                                 it logged as an error
//   screenshot(file, whole)       a picture of it, whole or (whole false)
//                                 as its window shows it
//   printed()                     its text in print
// launch(options) starts a browser with JavaScript or WebAssembly on or off,
// in a light or a dark colour scheme ({ javaScript, wasm, dark }); a browser
// is started once for each, unless perTab: Chromium turns JavaScript off and
// the dark scheme on tab by tab, and WebAssembly, which it cannot turn off,
// is taken away before the page runs, as a browser without it (iOS's
// Lockdown Mode, a policy) shows the page.
"use strict";

function puppeteerEngine(launch, { name, perTab }) {
  const browsers = new Map();
  const browserFor = async (javaScript, wasm, dark) => {
    const options = perTab ? { javaScript: true, wasm: true, dark: false } : { javaScript, wasm, dark };
    const key = `${options.javaScript}/${options.wasm}/${options.dark}`;
    if (!browsers.has(key)) browsers.set(key, launch(options));
    return (await browsers.get(key)).browser;
  };
  return {
    name,
    turnsOff: ["JavaScript", "WebAssembly"],
    async open(url, { javaScript = true, wasm = true, width = 1280, height = 800, scale = 1, dark = false } = {}) {
      const tab = await (await browserFor(javaScript, wasm, dark)).newPage();
      if (perTab) {
        await tab.setJavaScriptEnabled(javaScript);
        if (!wasm) await tab.evaluateOnNewDocument(() => delete globalThis.WebAssembly);
      }
      await tab.setViewport({ width, height, deviceScaleFactor: scale });
      if (perTab && dark) await tab.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
      const requests = [];
      const errors = [];
      // Firefox fetches a font of its own as a data: URL; that is no request.
      tab.on("request", (request) => request.url() !== url && !request.url().startsWith("data:") &&
        requests.push(request.url()));
      tab.on("console", (message) => message.type() === "error" && errors.push(message.text()));
      tab.on("pageerror", (error) => errors.push(String(error)));
      await tab.goto(url, { waitUntil: "load" });
      if (javaScript) await tab.waitForFunction(() => window.intro?.reason || !document.getElementById("result").hidden);
      return {
        requests,
        errors,
        evaluate: (fn, ...args) => tab.evaluate(fn, ...args),
        click: (selector) => tab.click(selector),
        async shortcut(key) {
          await tab.keyboard.down("Control");
          await tab.keyboard.press(key);
          await tab.keyboard.up("Control");
        },
        screenshot: (file, whole = true) => tab.screenshot({ path: file, fullPage: whole }),
        // Chromium shows the page as printed; Firefox's driver cannot, so
        // there the page's print rules are made its screen rules.
        async printed() {
          if (name === "chromium") {
            await tab.emulateMediaType("print");
          } else {
            await tab.evaluate(printRulesOnScreen);
          }
          return tab.evaluate(() => document.body.innerText);
        },
        close: () => tab.close(),
      };
    },
    async close() {
      for (const browser of browsers.values()) await (await browser).close();
    },
  };
}

// Makes the page's @media print rules apply on screen, in the engine's own
// CSS: for the engines whose drivers cannot show a page as printed.
function printRulesOnScreen() {
  for (const sheet of document.styleSheets) {
    for (const rule of sheet.cssRules) {
      if (rule.media && rule.media.mediaText === "print") rule.media.mediaText = "all";
    }
  }
}

module.exports = { puppeteerEngine, printRulesOnScreen };
