// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// The web page as a reader meets it, in a real browser (Debian's Chromium,
// headless, driven by puppeteer-core): opened from a file and from a web
// host, it shows exactly the fixture's text, each line in its language,
// and exit status 0, with nothing on standard error, no request beyond the
// page itself and no error on the console; without JavaScript it says it
// needs it; at a phone's width nothing runs off the side; printed, it
// prints the five lines. It keeps screenshots at 360x740 and 1280x800 for a
// person to look at.
//
// Usage: node page_test.cjs DRIVER_DIR CHROMIUM PAGE FIXTURE SCREENSHOT_DIR
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { pathToFileURL } = require("node:url");
const { launch } = require("./chromium.cjs");

const [driver, browserPath, pagePath, fixturePath, screenshots] = process.argv.slice(2);
const fixture = fs.readFileSync(fixturePath, "utf8");
const problems = [];
const check = (ok, what) => ok || problems.push(what);

// Opens url in a new tab of browser, as a reader does, and returns what the
// page showed and what it asked for.
async function open(browser, url, { javaScript = true, width = 1280, height = 800 } = {}) {
  const tab = await browser.newPage();
  await tab.setJavaScriptEnabled(javaScript);
  await tab.setViewport({ width, height });
  const requests = [];
  const errors = [];
  tab.on("request", (request) => requests.push(request.url()));
  tab.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  tab.on("pageerror", (error) => errors.push(String(error)));
  await tab.goto(url, { waitUntil: "load" });
  if (javaScript) await tab.waitForFunction(() => document.getElementById("status").textContent !== "…");
  return { tab, requests: requests.filter((request) => request !== url), errors };
}

async function shows(url, where, browser) {
  const { tab, requests, errors } = await open(browser, url);
  const seen = await tab.evaluate(() => ({
    output: document.getElementById("output").textContent,
    languages: [...document.querySelectorAll("#output span")].map((span) => span.lang).join(" "),
    status: document.getElementById("status").textContent,
    errors: document.getElementById("errors").hidden ? "" : document.querySelector("#errors pre").textContent,
  }));
  check(seen.output === fixture, `${where}: the page shows ${JSON.stringify(seen.output)}, not the fixture`);
  check(seen.languages === "en en id id id", `${where}: its lines are in the languages ${seen.languages}`);
  check(seen.status === "0", `${where}: it shows exit status ${seen.status}`);
  check(seen.errors === "", `${where}: it shows errors: ${seen.errors}`);
  check(requests.length === 0, `${where}: it asked for ${requests.join(", ")}`);
  check(errors.length === 0, `${where}: the console shows ${errors.join("; ")}`);
  return tab;
}

async function main() {
  fs.mkdirSync(screenshots, { recursive: true });
  const { browser, close } = await launch(driver, browserPath);
  const server = http.createServer((request, response) => {
    response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
    response.end(fs.readFileSync(pagePath));
  });
  try {
    const fileUrl = pathToFileURL(path.resolve(pagePath)).href;
    const tab = await shows(fileUrl, "from a file", browser);

    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    await shows(`http://127.0.0.1:${server.address().port}/intro.html`, "from a web host", browser);

    const printed = await tab.evaluate(() => {
      const output = document.getElementById("output");
      return getComputedStyle(output).display !== "none" && output.textContent;
    });
    await tab.emulateMediaType("print");
    const printedText = await tab.evaluate(() => document.getElementById("output").innerText);
    check(printed && printedText.trim() === fixture.trim(), "printed, the page does not show the five lines");

    for (const [width, height] of [[360, 740], [1280, 800]]) {
      const { tab: sized } = await open(browser, fileUrl, { width, height });
      const wide = await sized.evaluate(() => document.documentElement.scrollWidth);
      check(wide <= width, `at ${width}x${height} the page is ${wide} pixels wide`);
      await sized.screenshot({ path: path.join(screenshots, `page-${width}x${height}.png`), fullPage: true });
    }

    const { tab: plain } = await open(browser, fileUrl, { javaScript: false });
    const said = await plain.evaluate(() => document.body.innerText);
    check(/needs|runs the introduction with JavaScript/.test(said), "without JavaScript the page does not say it needs it");
  } finally {
    server.close();
    await close();
  }
  for (const problem of problems) console.error(`${pagePath}: ${problem}`);
  if (problems.length === 0) console.log(`${pagePath}: shows the introduction and exit status 0 in ${browserPath}`);
  process.exitCode = problems.length ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
