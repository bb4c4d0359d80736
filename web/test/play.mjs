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
// Floors measured in the same run: the browser's frame rate on an empty page, and on a page that
// only clears a WebGL2 canvas of the game's size each frame.
const floorPage = `<!doctype html><body style="margin:0"><canvas id="c" style="width:100vw;height:100vh"></canvas><script>
  window.measure = (gl) => new Promise((done) => {
    const c = document.getElementById("c"), ctx = gl && c.getContext("webgl2", { antialias: true, alpha: false });
    if (ctx) { c.width = innerWidth; c.height = innerHeight; }
    let frames = 0, start = 0;
    const step = (t) => {
      if (ctx) { ctx.clearColor(0.2, 0.3, 0.5, 1); ctx.clear(ctx.COLOR_BUFFER_BIT | ctx.DEPTH_BUFFER_BIT); }
      if (!start) start = t; else frames++;
      if (t - start < 3000) requestAnimationFrame(step); else done(frames * 1000 / (t - start));
    };
    requestAnimationFrame(step);
  });
</script></body>`;
const server = http.createServer((req, res) => {
  if (req.url === "/floor.html") { res.writeHead(200, { "Content-Type": "text/html" }); res.end(floorPage); return; }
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
// The game's network check asks public pages. Here they fail at once, as on a machine without a
// network, every run alike: the game keeps asking and gives up on requests still in flight.
await context.route(/^https?:\/\/www\.example\.(com|org)\//, (route) => route.abort("namenotresolved"));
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
page.on("pageerror", (e) => errors.push(String(e.stack || e))); // the stack names the wasm functions

// A CPU profile of a stretch of the run (KETCH_WEB_PROFILE=DIR, with a build that keeps function
// names): saved for the browser's tools, and the functions that took the most time printed.
const profileDir = process.env.KETCH_WEB_PROFILE;
async function profileStart() {
  if (!profileDir) return;
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 250 });
  await cdp.send("Profiler.start");
}
async function profileStop(label) {
  if (!profileDir) return;
  const { profile } = await cdp.send("Profiler.stop");
  fs.mkdirSync(profileDir, { recursive: true });
  fs.writeFileSync(path.join(profileDir, `${label}.cpuprofile`), JSON.stringify(profile));
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const self = new Map(), total = new Map();
  let all = 0;
  profile.samples.forEach((id, i) => {
    const ms = (profile.timeDeltas[i] || 0) / 1000;
    all += ms;
    const name = (n) => n.callFrame.functionName || `(anonymous ${path.basename(n.callFrame.url)})`;
    self.set(name(byId.get(id)), (self.get(name(byId.get(id))) || 0) + ms);
    const seen = new Set();
    for (let at = id; at !== undefined; at = parent.get(at)) {
      const f = name(byId.get(at));
      if (!seen.has(f)) { seen.add(f); total.set(f, (total.get(f) || 0) + ms); }
    }
  });
  const top = (m) => [...m].sort((a, b) => b[1] - a[1]).slice(0, 25)
    .map(([f, ms]) => `  ${ms.toFixed(0).padStart(7)} ms ${(100 * ms / all).toFixed(1).padStart(5)}%  ${f.slice(0, 110)}`).join("\n");
  console.log(`profile ${label}: ${all.toFixed(0)} ms sampled\n self:\n${top(self)}\n total:\n${top(total)}`);
}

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
  await page.goto(url.replace(/index\.html.*/, "floor.html"), { waitUntil: "load" });
  const floorEmpty = await page.evaluate(() => window.measure(false));
  const floorGl = await page.evaluate(() => window.measure(true));
  console.log(`figure: floor: empty page ${floorEmpty.toFixed(1)} fps, a cleared WebGL2 canvas ${floorGl.toFixed(1)} fps`);

  // First visit: a store that knows nothing but the finished tutorial.
  await page.goto(url, { waitUntil: "load" });
  // The jump tutorial is played through on the desktop's scenario tests; here the store starts
  // with it done, so the first level is a plain run by joystick.
  await page.evaluate(() => { localStorage.clear(); localStorage.setItem("ketch.prefs", "{\"TutorialCompleted\": {\"i\": 1}}"); });
  await profileStart();
  const first = await boot("first visit");
  await profileStop("boot");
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
  await profileStart();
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
  await profileStop("level");
  if (shots) await page.screenshot({ path: path.join(shots, "finish.png") });
  if (down) await touch("touchEnd");
  check(finished && finished.won === true, "the first level's round was won by touch");

  const playFrom = events.findIndex((e) => e.type === "window" && e.event === "shown" && e.name === "UIWGameplay");
  const perf = events.slice(playFrom).filter((e) => e.type === "perf");
  if (perf.length) {
    const avg = perf.reduce((s, e) => s + e.cpu_ms_avg, 0) / perf.length;
    const max = Math.max(...perf.map((e) => e.cpu_ms_max));
    const frames = perf.reduce((s, e) => s + e.frames, 0);
    const seconds = perf.reduce((s, e) => s + e.frames / e.fps, 0);
    console.log(`figure: frame CPU time in the first level ${avg.toFixed(2)} ms average, ${max.toFixed(1)} ms worst; ` +
      `${(frames / seconds).toFixed(1)} fps over ${frames} frames`);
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
