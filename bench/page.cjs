#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// What the web page costs a reader: its size, plain and gzipped, and the
// time from the start of navigation until the frame after its five lines
// are in the document, in headless Chromium, beside the same five lines as
// a plain page of text, which is the floor of any page. Both are measured
// the same way, from outside the page: a probe that the driver puts into
// every new document before anything of it runs looks at every frame from
// the first on and notes the time of the first in which the lines are
// there. Both are opened LOADS times, alternately, from files, in one run,
// at full speed and with the CPU slowed 4 times, as on a cheap phone; the
// medians and their ratios are printed. Judges nothing.
//
// Usage: node bench/page.cjs PAGE [LOADS]   (default 20; needs
//        .ci/install-npm-tools, or INTRO_NPM_TOOLS, and Debian's
//        chromium)
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { pathToFileURL } = require("node:url");
const { launch } = require("../tests/page/chromium.cjs");

const root = path.resolve(__dirname, "..");
// Where the page's test finds it too (cmake/Settings.cmake).
const driver = process.env.INTRO_NPM_TOOLS || path.join(root, "build", "npm-tools");
if (!fs.existsSync(path.join(driver, "node_modules", "puppeteer-core"))) {
  console.error(`bench/page.cjs: puppeteer-core is not in ${driver}: run .ci/install-npm-tools`);
  process.exit(1);
}
const [pagePath, loadsArgument] = process.argv.slice(2);
const loads = Number(loadsArgument || 20);
if (!pagePath || !(loads >= 1)) {
  console.error("usage: node bench/page.cjs PAGE [LOADS]");
  process.exit(2);
}

const fixture = fs.readFileSync(path.join(root, "tests", "fixtures", "introduction-lf.txt"), "utf8");
const plainPath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "intro-bench-")), "plain.html");
fs.writeFileSync(plainPath, `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>intro</title></head>` +
  `<body><pre id="output">${fixture}</pre><output id="status">0</output></body></html>\n`);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The probe: from the document's first frame, each frame until the lines
// are in it, then the time of that frame, counted from the start of
// navigation.
function probe(text) {
  const look = (time) => {
    if (document.getElementById("output")?.textContent === text) {
      window.introShown = time;
    } else {
      requestAnimationFrame(look);
    }
  };
  requestAnimationFrame(look);
}

async function shown(browser, file, slowdown) {
  const tab = await browser.newPage();
  await tab.emulateCPUThrottling(slowdown);
  await tab.evaluateOnNewDocument(probe, fixture);
  await tab.goto(pathToFileURL(file).href, { waitUntil: "load" });
  const time = await (await tab.waitForFunction(() => window.introShown, { polling: 10 })).jsonValue();
  await tab.close();
  return time;
}

async function main() {
  const { browser, close } = await launch(driver, "/usr/bin/chromium");
  const runs = [];
  try {
    await shown(browser, pagePath, 1);  // once unmeasured, as a warm-up of the browser
    for (const slowdown of [1, 4]) {
      const times = { page: [], plain: [] };
      for (let i = 0; i < loads; i++) {
        times.page.push(await shown(browser, pagePath, slowdown));
        times.plain.push(await shown(browser, plainPath, slowdown));
      }
      runs.push({ slowdown, page: median(times.page), plain: median(times.plain) });
    }
  } finally {
    await close();
  }
  const bytes = fs.readFileSync(pagePath);
  console.log(`page: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  console.log(`median time until the frame after the lines are in the document, over ${loads} loads each:`);
  for (const { slowdown, page, plain } of runs) {
    const cpu = slowdown === 1 ? "full speed" : `CPU slowed ${slowdown}x`;
    console.log(`  ${cpu}: the page ${page.toFixed(1)} ms, plain text ${plain.toFixed(1)} ms, ratio ` +
      `${(page / plain).toFixed(2)}`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
