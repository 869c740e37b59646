#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// What the web page costs a reader: its size, plain and gzipped, and the
// time from the start of navigation until the frame after its lines are in
// the document, in headless Chromium, beside the page's static twin: the
// same document, made here from the page, with the lines and exit status 0
// written in, as the program leaves them, and no script, module or
// Content-Security-Policy, the floor of the page. Both are measured the same
// way, from outside the page: a probe that the driver puts into every new
// document before anything of it runs looks at every frame, and notes the
// time inside the callback of the first that finds the lines there (not the
// frame's begin time, which a blocked main thread would not delay). Each
// page given and its twin are opened LOADS times, all in turn, from files,
// in one run, at full speed and with the CPU slowed 4 times, as on a cheap
// phone, so that two pages (two releases') are measured side by side; the
// medians and their ratios are printed. Judges nothing.
//
// Usage: node bench/page.cjs PAGE... [--loads LOADS]   (default 20; needs
//        .ci/install-npm-tools, or INTRO_NPM_TOOLS, and Debian's chromium)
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
const pages = process.argv.slice(2);
const at = pages.indexOf("--loads");
const loads = at === -1 ? 20 : Number(pages.splice(at, 2)[1]);
if (pages.length === 0 || !(loads >= 1)) {
  console.error("usage: node bench/page.cjs PAGE... [--loads LOADS]");
  process.exit(2);
}

const fixture = fs.readFileSync(path.join(root, "tests", "fixtures", "introduction-lf.txt"), "utf8");

// The static twin of the page at pagePath, in a folder of its own: the page
// without its scripts and its policy, showing what the program shows, each
// line in its language, and its copy button.
function twin(pagePath) {
  const page = fs.readFileSync(pagePath, "utf8");
  const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;");
  const languages = page.match(/data-line-languages="([^"]*)"/)[1].split(" ");
  const lines = fixture.split("\n").slice(0, -1)
    .map((line, number) => `<span lang="${languages[number]}">${escape(line)}</span>\n`).join("");
  const made = page.replace(/<script\b[^>]*>[\s\S]*?<\/script>\n?/g, "")
    .replace(/<meta http-equiv="Content-Security-Policy"[^>]*>\n?/, "")
    .replace(/(<pre id="output"[^>]*>)<\/pre>/, `$1${lines}</pre>`)
    .replace(/(<section id="result"[^>]*?) hidden>/, "$1>")
    .replace(/(<button [^>]*id="copy"[^>]*?) hidden>/, "$1>")
    .replace(/(<output id="status">)<\/output>/, "$10</output>");
  if (made.includes("<script") || !made.includes(lines) || /id="result"[^>]* hidden/.test(made)) {
    throw new Error("bench/page.cjs: the page's twin cannot be made: the page is not as this expects");
  }
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "intro-bench-")), "twin.html");
  fs.writeFileSync(file, made);
  return file;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The probe: from the document's first frame, each frame until the lines
// are in it, then the time, counted from the start of navigation, at which
// that frame's callback ran.
function probe(text) {
  const look = () => {
    if (document.getElementById("output")?.textContent === text) {
      window.introShown = performance.now();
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
  const twins = pages.map(twin);
  const { browser, close } = await launch(driver, "/usr/bin/chromium");
  const runs = [];
  try {
    await shown(browser, pages[0], 1); // once unmeasured, as a warm-up of the browser
    for (const slowdown of [1, 4]) {
      const times = pages.map(() => ({ page: [], twin: [] }));
      for (let i = 0; i < loads; i++) {
        for (const [index, time] of times.entries()) {
          time.page.push(await shown(browser, pages[index], slowdown));
          time.twin.push(await shown(browser, twins[index], slowdown));
        }
      }
      runs.push({ slowdown, medians: times.map((time) => ({ page: median(time.page), twin: median(time.twin) })) });
    }
  } finally {
    await close();
    for (const file of twins) fs.rmSync(path.dirname(file), { recursive: true, force: true });
  }
  for (const page of pages) {
    const bytes = fs.readFileSync(page);
    console.log(`${page}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzipped`);
  }
  console.log(`median time until the frame after the lines are in the document, over ${loads} loads each:`);
  for (const { slowdown, medians } of runs) {
    console.log(`  ${slowdown === 1 ? "full speed" : `CPU slowed ${slowdown}x`}:`);
    for (const [index, { page: ms, twin: floor }] of medians.entries()) {
      console.log(`    ${pages[index]}: the page ${ms.toFixed(1)} ms, its static twin ${floor.toFixed(1)} ms, ` +
        `ratio ${(ms / floor).toFixed(2)}`);
    }
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
