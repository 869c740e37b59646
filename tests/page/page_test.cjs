// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// The web page as a reader meets it, in a real browser of one of the three
// engines readers' browsers run on (chromium.cjs, firefox.cjs and
// webkit.cjs give each the same view): opened from a file and from a web
// host, it shows exactly the fixture's text, each line in the language the
// page's source gives it, and exit status 0 with what it means, with no
// error, no request beyond the page itself and nothing on the console; its
// copy button puts exactly the fixture on the clipboard, with the Clipboard
// API and without, and says so, and the box copied by hand gives the lines;
// printed, it prints them. Where it cannot run (JavaScript or WebAssembly
// turned off) it says why and what to do, on screen and in print, with no
// empty box and no button. At a phone's sizes, a tablet's and a desktop's
// nothing scrolls, down or sideways, and a line that wraps goes on
// indented; at 200% zoom on a phone the first line starts on the first
// screen and no word splits over two rows. Its notices hold their files'
// text, byte for byte, and show it so on a desktop; opened on a phone, each
// paragraph flows, no row ends short where its sentence goes on, the lines
// that are lines start rows of their own, an underline stays one row, and
// the bill of materials stays folded. In light and dark, with every section
// open, axe-core finds no violation and no contrast it cannot decide; where
// the engine can say (Chromium), nothing moves as it loads. It keeps
// screenshots at a phone's size and a desktop's, light and dark, and of the
// notices on a phone, in OUTPUT_DIR, for a person to look at.
//
// Usage: node page_test.cjs ENGINE DRIVER_DIR BROWSER PAGE MANIFEST FIXTURE OUTPUT_DIR
//   ENGINE    chromium, firefox or webkit
//   BROWSER   the browser (chromium, firefox-esr) or, for webkit, its driver
//             (WebKitWebDriver)
//   MANIFEST  the manifest of the build tree that made the page, which names
//             the notices and the source that holds LICENSE
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const { pathToFileURL } = require("node:url");

const [engineName, driver, browserPath, pagePath, manifestPath, fixturePath, output] = process.argv.slice(2);
// Where the fixtures do not hold what the program prints, the test is
// skipped, saying so, and fixtures.match-program fails (tests/CMakeLists.txt).
const verdict = process.env.INTRO_FIXTURES_VERDICT;
const differ = verdict && fs.existsSync(verdict) && fs.readFileSync(verdict, "utf8").split("\n")[0];
if (differ) {
  console.log(differ);
  process.exit(0);
}
const fixture = fs.readFileSync(fixturePath, "utf8");
const source = fs.readFileSync(pagePath, "utf8");
const manifest = JSON.parse(fs.readFileSync(manifestPath, "utf8"));
// The page's notices, in their order: the licence, then the third parties'.
const texts = [path.join(manifest.source_dir, "LICENSE"), manifest.notices]
  .map((file) => fs.readFileSync(file, "utf8"));
// The languages of the lines, as the page gives them.
const languages = (source.match(/data-line-languages="([^"]*)"/) || [])[1];
const problems = [];
const check = (ok, what) => ok || problems.push(`${engineName}: ${what}`);

// What the page shows, read in the page.
function seen() {
  const visible = (element) => Boolean(element) && !element.closest("[hidden]") &&
    getComputedStyle(element).display !== "none" && element.getClientRects().length > 0;
  const result = document.getElementById("result");
  return {
    output: document.getElementById("output").textContent,
    languages: [...document.querySelectorAll("#output span")].map((span) => span.lang).join(" "),
    status: document.getElementById("status").textContent,
    reason: visible(document.getElementById("reason")) ? document.getElementById("reason").textContent : "",
    box: visible(result),
    errors: visible(document.getElementById("errors")) ? document.querySelector("#errors pre").textContent : "",
    meaning: document.getElementById("status-line").textContent.replace(/\s+/g, " "),
    text: document.body.innerText,
    copy: visible(document.getElementById("copy")) ? document.getElementById("copy").textContent.replace(/\s+/g, " ").trim()
      : "",
  };
}

// A box of the test's own, holding text, selected, to copy from or paste
// into; what the clipboard gave as it was pasted is noted on it.
function probe(text) {
  const box = document.body.appendChild(document.createElement("textarea"));
  box.id = "probe";
  box.addEventListener("paste", (event) => (box.dataset.pasted = event.clipboardData.getData("text/plain")));
  box.value = text;
  box.focus();
  box.select();
}

// Ctrl and the key in the test's box, which then goes: text copied as a
// reader copies it, or what the clipboard holds, pasted (WebKit's driver
// cannot read the clipboard itself).
async function inProbe(tab, key, text = "") {
  await tab.evaluate(probe, text);
  await tab.shortcut(key);
  return tab.evaluate(() => {
    const box = document.getElementById("probe");
    box.remove();
    return box.dataset.pasted;
  });
}

// Where each line's rows are, at the size the page was opened at.
function rows() {
  const lines = [...document.querySelectorAll("#output span")].map((span) => {
    const range = document.createRange();
    range.selectNodeContents(span);
    // One rectangle a row: the rows of a line of text.
    const found = [];
    for (const rect of range.getClientRects()) {
      if (rect.width > 0 && !found.some((row) => Math.abs(row.top - rect.top) < 1)) {
        found.push({ top: rect.top, bottom: rect.bottom, left: rect.left });
      }
    }
    return found;
  });
  // The words that break inside themselves, over two rows, and the "·"
  // between two languages that a row ends with.
  const split = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const lines = Boolean(node.parentElement.closest("#output"));
    if (node.parentElement.closest("footer, #errors, [hidden]")) continue;
    for (const word of node.data.matchAll(lines ? /\S+/g : /·/g)) {
      const range = document.createRange();
      range.setStart(node, word.index);
      range.setEnd(node, word.index + word[0].length + (word[0] === "·" && node.data[word.index + 2] ? 2 : 0));
      const tops = new Set([...range.getClientRects()].filter((rect) => rect.width > 0).map((rect) => Math.round(rect.top)));
      if (tops.size > 1) split.push(word[0]);
    }
  }
  const root = document.documentElement;
  return { lines, height: innerHeight, width: innerWidth, scrollWidth: root.scrollWidth, scrollHeight: root.scrollHeight,
    split };
}

async function shows(engine, url, where) {
  const tab = await engine.open(url);
  const page = await tab.evaluate(seen);
  check(page.output === fixture, `${where}: the page shows ${JSON.stringify(page.output)}, not the fixture`);
  check(page.languages === languages, `${where}: its lines are in the languages ${page.languages}, not ${languages}`);
  check(page.status === "0", `${where}: it shows exit status ${page.status}`);
  check(page.box && page.reason === "", `${where}: it says it cannot run: ${page.reason}`);
  check(page.errors === "", `${where}: it shows errors: ${page.errors}`);
  check(/Exit status 0: the program ended normally/.test(page.meaning) && /program berakhir dengan normal/.test(page.meaning),
    `${where}: its status line says ${JSON.stringify(page.meaning)}, not what the status means`);
  check(page.copy === "Copy · Salin", `${where}: its copy button says ${JSON.stringify(page.copy)}`);
  if (page.copy) await copies(tab, where);
  check(tab.requests.length === 0, `${where}: it asked for ${tab.requests.join(", ")}`);
  check(tab.errors.length === 0, `${where}: the console shows ${tab.errors.join("; ")}`);
  return tab;
}

// What the page's status region says, once it says something, after the
// role that makes a screen reader say it too.
function statusSays() {
  return new Promise((resolve) => {
    const region = document.getElementById("copied");
    const look = () => (region.textContent ? resolve(`${region.getAttribute("role")}: ${region.textContent}`)
      : setTimeout(look, 20));
    look();
  });
}

// The copy button puts exactly what the program printed on the clipboard,
// by the Clipboard API and by the copy command where the page has no such
// API (a web host without HTTPS), and says so where a screen reader hears
// it; where neither copies, it says how to copy by hand. The box selected
// and copied by hand gives the lines, the last line's end aside, which some
// engines leave out of a selection.
async function copies(tab, where) {
  await inProbe(tab, "c", "nothing copied");
  check(await inProbe(tab, "v") === "nothing copied", `${where}: the test cannot put its own text on the clipboard`);
  for (const api of [true, false]) {
    const how = api ? where : `${where}, without the Clipboard API`;
    if (!api) await tab.evaluate(() => delete Navigator.prototype.clipboard);
    await tab.evaluate(() => (document.getElementById("copied").textContent = ""));
    await tab.click("#copy");
    const said = await tab.evaluate(statusSays);
    check(said === "status: Copied to the clipboard. · Disalin ke papan klip.",
      `${how}: after a copy, the page's status says ${JSON.stringify(said)}`);
    const copied = await inProbe(tab, "v");
    check(copied === fixture, `${how}: the copy button puts ${JSON.stringify(copied)} on the clipboard, not the lines`);
    await inProbe(tab, "c", "nothing copied");
  }
  await tab.evaluate(() => {
    document.execCommand = () => false;
    document.getElementById("copied").textContent = "";
  });
  await tab.click("#copy");
  const refused = await tab.evaluate(statusSays);
  check(refused === "status: This browser would not copy: select the lines and copy them. · Peramban ini tidak mau " +
    "menyalin: pilih baris-barisnya, lalu salin.",
    `${where}, where nothing copies: the page's status says ${JSON.stringify(refused)}`);
  check(await inProbe(tab, "v") === "nothing copied", `${where}, where nothing copies: the clipboard changed`);
  await tab.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById("output"));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
  });
  await tab.shortcut("c");
  const byHand = await inProbe(tab, "v");
  check(byHand?.replace(/\n$/, "") === fixture.replace(/\n$/, ""),
    `${where}: the box copies as ${JSON.stringify(byHand)}, not as the lines`);
}

// Where it cannot run: the reason is shown, on screen and in print, and no
// empty box and no status.
async function saysWhy(engine, url, options, why, words) {
  const tab = await engine.open(url, options);
  const page = await tab.evaluate(seen);
  check(words.test(page.text), `${why}: the page does not say so: ${JSON.stringify(page.text.slice(0, 300))}`);
  check(!page.box && !page.copy, `${why}: the page shows the box of the program's output or its copy button`);
  check(!page.text.includes("…") && !/Exit status/.test(page.text), `${why}: the page shows a status`);
  const printed = await tab.printed();
  check(words.test(printed), `${why}: printed, the page does not say so`);
  await tab.close();
}

// At each size, with the notices closed, nothing scrolls, down or sideways,
// and a line that wraps goes on indented: no row but a line's first starts
// where the lines start. At 200% zoom on a phone, the first line starts on
// the first screen, no word splits over two rows and no "·" ends a row.
async function fits(engine, url, [width, height, scale = 1]) {
  const tab = await engine.open(url, { width, height, scale });
  const { lines, height: shown, width: wide, scrollWidth, scrollHeight, split } = await tab.evaluate(rows);
  const size = scale === 1 ? `${width}x${height}` : `${width}x${height} at ${scale / 2 * 100}% zoom`;
  check(scrollWidth <= wide, `at ${size} the page is ${scrollWidth} pixels wide, in a view ${wide} wide`);
  check(lines.length === fixture.split("\n").length - 1, `at ${size} the page shows ${lines.length} lines`);
  check(split.length === 0, `at ${size} these break over two rows: ${split.join(", ")}`);
  const start = lines[0]?.[0]?.left;
  for (const [number, line] of lines.entries()) {
    check(Math.abs(line[0].left - start) < 1, `at ${size} line ${number + 1} does not start where the lines start`);
    for (const row of line.slice(1)) {
      check(row.left > start + 1, `at ${size} a row of line ${number + 1} starts where the lines start, as a line would`);
    }
  }
  if (scale === 1) {
    check(scrollHeight <= shown, `at ${size} the page is ${scrollHeight} pixels high: it scrolls`);
  } else {
    check(lines[0] && lines[0][0].top < shown, `at ${size} the first line starts below the first screen`);
  }
  return tab;
}

// Lines that are lines, each of which starts a row of its own: an item, a
// field, a copyright holder's years, a file's path, an underline.
const OWN_LINE = /^ *(?:(?:\d+\.|[a-z]\.|[ivx]+\.|\(?[a-z]\)|[*#]) |[A-Z][\w-]*: |\d{4}\b|\S*\/\S*$|([-=])\1+$)/;

// Where each line of each notice shows, at the size the page was opened at:
// the row of its first word, the row and the right edge of its last, and
// how many rows it takes (null for a line without words); and the
// notice's box, the text it holds and the text it shows.
function noticeRows() {
  return [...document.querySelectorAll(".notice")].map((notice) => {
    const text = notice.textContent;
    const nodes = [];
    const walker = document.createTreeWalker(notice, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(), at = 0; node; at += node.data.length, node = walker.nextNode()) {
      nodes.push({ node, at });
    }
    const rects = (start, end) => {
      const range = document.createRange();
      const from = nodes.findLast(({ at }) => at <= start), to = nodes.findLast(({ at }) => at < end);
      range.setStart(from.node, start - from.at);
      range.setEnd(to.node, end - to.at);
      return [...range.getClientRects()].filter((rect) => rect.width > 0);
    };
    const lines = [];
    for (let at = 0; at <= text.length;) {
      const end = text.includes("\n", at) ? text.indexOf("\n", at) : text.length;
      const words = [...text.slice(at, end).matchAll(/\S+/g)];
      if (words.length) {
        const [first, last] = [words[0], words.at(-1)];
        const line = rects(at + first.index, at + last.index + last[0].length);
        const ending = rects(at + last.index, at + last.index + last[0].length).at(-1);
        lines.push({ top: line[0].top, lastTop: ending.top, right: ending.right,
          rows: new Set(line.map((rect) => Math.round(rect.top))).size });
      } else {
        lines.push(null);
      }
      at = end + 1;
    }
    const box = notice.getBoundingClientRect();
    return { text, shown: notice.innerText, left: box.left, width: box.width, lines };
  });
}

// The notices hold their files' text, byte for byte, and show it so where
// nothing flows, on a desktop.
async function noticeTexts(engine, url) {
  const tab = await engine.open(url);
  await tab.evaluate(() => (document.querySelector("footer details").open = true));
  for (const [index, notice] of (await tab.evaluate(noticeRows)).entries()) {
    const name = ["LICENSE", "THIRD-PARTY-NOTICES.txt"][index];
    check(notice.text === texts[index], `the page's ${name} is not the file's text`);
    check(notice.shown === texts[index], `at 1280x800 the page shows its ${name} otherwise than the file`);
  }
  await tab.close();
}

// The notices, opened on a phone, read as text that wraps at words: each
// paragraph flows, so that no row ends before 60% of the box where a
// sentence goes on (a line of 60 characters or more, whose next starts in
// lower case and is no line of its own), while the lines that are lines
// start rows of their own and an underline keeps to one row; the bill of
// materials stays folded until it is asked for. A screenshot shows the BSD
// licence's items.
async function notices(engine, url) {
  const tab = await engine.open(url, { width: 360, height: 740 });
  const found = await tab.evaluate(() => {
    const outer = document.querySelector("footer details");
    outer.open = true;
    const bill = outer.querySelector("details");
    const notice = [...outer.querySelectorAll("pre")].find((pre) => /Third-party notices/.test(pre.textContent));
    return { wide: document.documentElement.scrollWidth, view: innerWidth, wrap: getComputedStyle(notice).overflowWrap,
      space: getComputedStyle(notice).whiteSpace, bill: Boolean(bill) && !bill.open && !bill.querySelector("pre").checkVisibility() };
  });
  check(found.wide <= found.view, `with its notices open at 360x740, the page is ${found.wide} pixels wide`);
  check(found.space === "pre-wrap" && found.wrap !== "anywhere", `the notices wrap as ${found.space}, ${found.wrap}`);
  check(found.bill, "with the notices open, the bill of materials shows too");
  const placed = await tab.evaluate(noticeRows);
  for (const [index, notice] of placed.entries()) {
    const name = ["LICENSE", "THIRD-PARTY-NOTICES.txt"][index];
    const [short, joined, wrapped] = [[], [], []];
    texts[index].split("\n").forEach((line, at, lines) => {
      const [before, row, after] = [notice.lines[at - 1], notice.lines[at], notice.lines[at + 1]];
      const goesOn = /^ *[a-z]/.test(lines[at + 1] ?? "") && !OWN_LINE.test(lines[at + 1]);
      if (line.length >= 60 && goesOn && Math.abs(after.top - row.lastTop) >= 1 &&
          row.right - notice.left < 0.6 * notice.width) {
        short.push(line.trim());
      }
      if (OWN_LINE.test(line) && before && Math.abs(row.top - before.lastTop) < 1) joined.push(line.trim());
      if (/^ *([-=])\1+$/.test(line) && row.rows !== 1) wrapped.push(line.trim());
    });
    check(short.length === 0, `at 360x740, rows of ${name} end short where the sentence goes on: ${short.join(" | ")}`);
    check(joined.length === 0, `at 360x740, these lines of ${name} run on from the line before: ${joined.join(" | ")}`);
    check(wrapped.length === 0, `at 360x740, these underlines of ${name} wrap: ${wrapped.join(" | ")}`);
  }
  const bsd = texts[1].slice(0, texts[1].indexOf("License: BSD-3-clause\n Redistribution")).split("\n").length - 1;
  await tab.evaluate((top) => scrollTo(0, top + scrollY - 8), placed[1].lines[bsd].top);
  await tab.screenshot(path.join(output, `${engineName}-360x740-notices.png`), false);
  await tab.close();
}

// In light and dark, at a phone's size and a desktop's, with every section
// open, axe-core finds no violation and leaves no colour contrast
// undecided; screenshots show each with the notices closed.
async function accessible(engine, url) {
  const axe = fs.readFileSync(path.join(driver, "node_modules", "axe-core", "axe.min.js"), "utf8");
  for (const dark of [false, true]) {
    const scheme = dark ? "dark" : "light";
    for (const [width, height] of [[360, 740], [1280, 800]]) {
      const tab = await engine.open(url, { width, height, dark });
      await tab.screenshot(path.join(output, `${engineName}-${width}x${height}-${scheme}.png`));
      check(await tab.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches) === dark,
        `the page cannot be opened in the ${scheme} scheme`);
      await tab.evaluate(() => document.querySelectorAll("details").forEach((details) => (details.open = true)));
      await tab.evaluate(axe);
      const found = await tab.evaluate(async () => {
        const results = await window.axe.run(document, { resultTypes: ["violations", "incomplete"] });
        const undecided = results.incomplete.filter((result) => result.id === "color-contrast");
        return results.violations.map((violation) => `${violation.id} (${violation.nodes.length})`)
          .concat(undecided.map((result) => `undecided contrast (${result.nodes.length})`));
      });
      check(found.length === 0, `in the ${scheme} scheme at ${width}x${height}, axe-core finds ${found.join(", ")}`);
      await tab.close();
    }
  }
}

// Nothing moves as the page loads: no layout shift at all, where the
// engine can say (Chromium).
async function stays(engine, url) {
  const tab = await engine.open(url, { width: 360, height: 740 });
  const shift = await tab.evaluate(() => new Promise((resolve) => {
    let total = 0;
    new PerformanceObserver((list) => list.getEntries().forEach((entry) => (total += entry.value)))
      .observe({ type: "layout-shift", buffered: true });
    setTimeout(() => resolve(total), 200);
  }));
  check(shift === 0, `its layout shifts by ${shift} as it loads`);
  await tab.close();
}

async function main() {
  fs.mkdirSync(output, { recursive: true });
  const engine = require(`./${engineName}.cjs`).engine(driver, browserPath);
  const server = http.createServer((request, response) => {
    if (request.url !== "/intro.html") problems.push(`${engineName}: the web host was asked for ${request.url}`);
    response.writeHead(request.url === "/intro.html" ? 200 : 404, { "Content-Type": "text/html; charset=utf-8" });
    response.end(request.url === "/intro.html" ? source : "");
  });
  try {
    const fileUrl = pathToFileURL(path.resolve(pagePath)).href;
    const tab = await shows(engine, fileUrl, "from a file");
    const printed = await tab.printed();
    check(printed.includes(fixture.trimEnd()), `printed, the page does not show the lines: ${JSON.stringify(printed)}`);
    check(/Exit status/.test(printed), "printed, the page does not show the exit status");
    check(!/Licences and notices|Salin/.test(printed), "printed, the page shows its notices or its copy button");
    await tab.close();

    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    await (await shows(engine, `http://127.0.0.1:${server.address().port}/intro.html`, "from a web host")).close();

    await saysWhy(engine, fileUrl, { javaScript: false }, "with JavaScript off",
      /JavaScript is turned off[^]*Turn JavaScript on for this page/);
    if (engine.turnsOff.includes("WebAssembly")) {
      await saysWhy(engine, fileUrl, { wasm: false }, "with WebAssembly off",
        /cannot run WebAssembly[^]*Open the page in a current browser/);
    } else {
      console.log(`${engineName} cannot turn WebAssembly off: that case is Chromium's and Firefox's`);
    }

    // A WebKit window is no narrower than its toolbar: its phone sizes are
    // Chromium's and Firefox's to show.
    const sizes = [[768, 1024], [1280, 800]];
    if (engineName !== "webkit") sizes.unshift([360, 740], [412, 915], [180, 370, 4]);
    for (const size of sizes) await (await fits(engine, fileUrl, size)).close();
    await noticeTexts(engine, fileUrl);
    if (engineName !== "webkit") await notices(engine, fileUrl);
    await accessible(engine, fileUrl);
    if (engineName === "chromium") await stays(engine, fileUrl);
  } finally {
    server.close();
    await engine.close();
  }
  for (const problem of problems) console.error(`${pagePath}: ${problem}`);
  if (problems.length === 0) console.log(`${pagePath}: shows the introduction and exit status 0 in ${engineName}`);
  process.exitCode = problems.length ? 1 : 0;
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
