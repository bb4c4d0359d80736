// Plays the web build in Debian's Chromium by touch: a 390x844 phone screen, a tap on the menu, the
// joystick dragged along the route to the finish of the first level, then reloads that check the
// saved level and a damaged store. Reads the game's trace from the page's console.
//   node play.mjs SITE_FOLDER
// Prints the figures (boot time, frame CPU time) and "N passed, N failed".
import { chromium } from "playwright-core";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";

const site = path.resolve(process.argv[2] || "");
if (!fs.existsSync(path.join(site, "index.html"))) {
  console.error(`play: no index.html in '${site}'; build with: bash scripts/web.sh --build`);
  process.exit(2);
}
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
const server = http.createServer((req, res) => {
  const name = path.basename(new URL(req.url, "http://x").pathname) || "index.html";
  const file = path.join(site, name);
  if (!fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/index.html?trace`;

const W = 390, H = 844;
let passed = 0, failed = 0;
const check = (ok, what) => { if (ok) { passed++; console.log(`ok: ${what}`); } else { failed++; console.log(`FAILED: ${what}`); } };

const browser = await chromium.launch({
  executablePath: process.env.KETCH_CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--ignore-gpu-blocklist", "--no-sandbox",
    "--autoplay-policy=no-user-gesture-required"],
});
const context = await browser.newContext({ viewport: { width: W, height: H }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
const page = await context.newPage();
const cdp = await context.newCDPSession(page);
let events = [];
const errors = [];
page.on("console", (msg) => {
  const text = msg.text();
  if (text.startsWith("{")) {
    try { events.push(JSON.parse(text)); } catch { /* a line that is not the trace's */ }
  } else if (msg.type() === "error" && !text.startsWith("Failed to load resource")) errors.push(text);
  if (process.env.KETCH_WEB_LOG) fs.appendFileSync(process.env.KETCH_WEB_LOG, `${msg.type()}: ${text}\n`);
});
page.on("pageerror", (e) => errors.push(String(e)));

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
async function waitFor(what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const found = events.find(test);
    if (found) return found;
    if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}; page errors: ${errors.join(" | ") || "none"}`);
    await sleep(50);
  }
}
const menuShown = (e) => e.type === "window" && e.event === "shown" && e.name === "UIWMain";
const levelLoaded = (e) => e.type === "level" && e.event === "loaded";
const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent",
  { type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] });

async function boot(label) {
  events = [];
  await page.goto(url, { waitUntil: "load" });
  const menu = await waitFor(`the main menu (${label})`, menuShown, 120);
  const level = events.find(levelLoaded);
  const times = await page.evaluate(() => ({ files: window.ketchFilesLoadedAt, menu: window.ketchMenuAt, main: window.ketchBootMs }));
  return { menu, level, times };
}

let status = 0;
try {
  // First visit: a fresh store.
  await page.goto(url, { waitUntil: "load" });
  await page.evaluate(() => localStorage.clear());
  const first = await boot("first visit");
  const bootMs = first.times.menu - first.times.files;
  console.log(`figure: boot to main menu ${bootMs.toFixed(0)} ms after the files loaded (main ${first.times.main.toFixed(0)} ms)`);
  const startLevel = first.level ? first.level.index : -1;
  const shots = process.env.KETCH_WEB_SHOTS; // a folder for pictures of the menu and the run
  if (shots) await page.screenshot({ path: path.join(shots, "menu.png") });

  // Tap to start, then hold the thumb down and drag along the route the game reports. A touch that
  // lands while a screen fades away does not reach the joystick: when the route stays the same for
  // a while the finger is lifted and put down again.
  const thumb = { x: W * 0.5, y: H * (1 - 0.28) };
  await sleep(1000);
  await page.touchscreen.tap(thumb.x, thumb.y);
  await waitFor("the gameplay screen", (e) => e.type === "window" && e.event === "shown" && e.name === "UIWGameplay", 30);
  await sleep(700);
  const reach = 144 * W * H / (1920 * 1080); // near full deflection of the joystick
  const end = Date.now() + 150 * 1000;
  let down = false, routeSeen = 0, lastKey = "", sameSince = Date.now();
  let finished = null, runShot = false;
  while (!finished && Date.now() < end) {
    finished = events.find((e) => e.type === "event" && e.name === "RoundFinished");
    const routes = events.filter((e) => e.type === "route");
    if (routes.length > routeSeen) {
      routeSeen = routes.length;
      const [sx, sy] = routes[routes.length - 1].stick;
      const key = `${sx.toFixed(3)},${sy.toFixed(3)}`;
      if (key !== lastKey) { lastKey = key; sameSince = Date.now(); }
      if (down && Date.now() - sameSince > 2500) {
        await touch("touchEnd");
        down = false;
        sameSince = Date.now();
        await sleep(200);
      }
      if (!down) { await touch("touchStart", thumb.x, thumb.y); down = true; await sleep(100); }
      await touch("touchMove", thumb.x + sx * reach, thumb.y - sy * reach);
      if (shots && !runShot && routeSeen > 20) { runShot = true; await page.screenshot({ path: path.join(shots, "run.png") }); }
    }
    await sleep(30);
  }
  if (shots) await page.screenshot({ path: path.join(shots, "finish.png") });
  if (down) await touch("touchEnd");
  check(finished && finished.won === true, "the first level's round was won by touch");

  const perf = events.filter((e) => e.type === "perf");
  if (perf.length) {
    const avg = perf.reduce((s, e) => s + e.cpu_ms_avg, 0) / perf.length;
    const max = Math.max(...perf.map((e) => e.cpu_ms_max));
    console.log(`figure: frame CPU time in the first level ${avg.toFixed(2)} ms average, ${max.toFixed(1)} ms worst (${perf.length} s)`);
  }

  // The win is saved: the saved level comes back after a reload.
  await waitFor("a prefs save after the win", (e) => e.type === "prefs" && e.values && e.values.Level > startLevel, 30);
  const second = await boot("reload");
  check(second.level && second.level.index > startLevel, `a reload goes on from the saved level (${startLevel} then ${second.level && second.level.index})`);

  // A damaged store is set aside, and the game still starts.
  await page.evaluate(() => localStorage.setItem("ketch.prefs", "{\"Level\": {\"i\": 1"));
  const third = await boot("damaged store");
  const aside = await page.evaluate(() => localStorage.getItem("ketch.prefs.damaged"));
  check(third.level && third.level.index === 0 && aside !== null, "a damaged store is set aside and the game starts afresh");
  check(errors.length === 0, `no page errors${errors.length ? ": " + errors.join(" | ") : ""}`);
} catch (e) {
  failed++;
  console.log(`FAILED: ${e.message}`);
}
await browser.close();
server.close();
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : status);
