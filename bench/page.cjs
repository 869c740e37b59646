#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// What the web page costs a reader: its size, plain and gzipped, and the
// time from the start of navigation until its five lines are shown, in
// headless Chromium, beside the same five lines as a plain page of text,
// which is the floor of any page. Both are opened LOADS times, alternately,
// from files, in one run; the medians and their ratio are printed. Judges
// nothing.
//
// Usage: node bench/page.cjs PAGE [LOADS]   (default 20; needs
//        .ci/install-page-driver, or INTRO_PAGE_DRIVER, and Debian's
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
const driver = process.env.INTRO_PAGE_DRIVER || path.join(root, "build", "page-driver");
if (!fs.existsSync(path.join(driver, "node_modules", "puppeteer-core"))) {
  console.error(`bench/page.cjs: puppeteer-core is not in ${driver}: run .ci/install-page-driver`);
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

async function shown(browser, file) {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(file).href, { waitUntil: "domcontentloaded" });
  // Polled each frame; performance.now() counts from the start of navigation.
  const time = await tab.waitForFunction(
    (text) => document.getElementById("output")?.textContent === text && performance.now(),
    { polling: "raf" }, fixture);
  const value = await time.jsonValue();
  await tab.close();
  return value;
}

async function main() {
  const { browser, close } = await launch(driver, "/usr/bin/chromium");
  const times = { page: [], plain: [] };
  try {
    await shown(browser, pagePath);  // once unmeasured, as a warm-up of the browser
    for (let i = 0; i < loads; i++) {
      times.page.push(await shown(browser, pagePath));
      times.plain.push(await shown(browser, plainPath));
    }
  } finally {
    await close();
  }
  const bytes = fs.readFileSync(pagePath);
  const page = median(times.page), plain = median(times.plain);
  console.log(`page: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  console.log(`median time until the five lines are shown, over ${loads} loads each:`);
  console.log(`  the page     ${page.toFixed(1)} ms`);
  console.log(`  plain text   ${plain.toFixed(1)} ms`);
  console.log(`  ratio        ${(page / plain).toFixed(2)}`);
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
