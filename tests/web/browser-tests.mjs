// Browser tests of the web build (docs/web.md): Debian's Chromium, driven by
// playwright-core, against the page served by sprigwells-server --web.
//
//   node tests/web/browser-tests.mjs --server BUILD/backend/sprigwells-server --site BUILD_WEB/site
//        [--test-site BUILD_WEB/test-site] [--content DIR] [--shots DIR] [--figures FILE]
//        [--scale css] [--only NAME[,NAME...]] [--repeat N]
//
// The server serves the test site (the page that runs driver scripts, and the
// scripts) over the site, as only a server started for tests does; the tests
// of the family's page start one without it.
// Chromium is the `chromium` on PATH, or $SW_CHROMIUM. Each test prints one
// line and the run ends with "browser: N passed, N failed"; the exit status is
// the number of failed tests. Figures (first menu frame, frame times, first
// download) are printed as "figure: ..." lines and written to --figures: they
// are measured, not held against goals, since a loaded machine slows them.
// Every wait is on a condition with a generous limit, never a fixed sleep.
import { spawn, execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

const argv = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = argv.indexOf('--' + name);
  return i >= 0 ? argv[i + 1] : fallback;
};
const serverBin = opt('server');
const site = opt('site');
const testSite = opt('test-site', site && path.join(path.dirname(site), 'test-site'));
const content = opt('content');
const shots = opt('shots');
const only = opt('only') ? opt('only').split(',') : null;
// --repeat N: each test chosen N times in a row (to show one is reliable).
const repeat = Math.max(1, Number(opt('repeat', '1')) || 1);
const figuresFile = opt('figures');
const figures = [];
function figure(text) {
  console.log('figure: ' + text);
  figures.push(text);
}
// --scale css: screenshots at CSS pixels (small, for the docs) instead of device pixels.
const scale = opt('scale', 'device');
if (!serverBin || !site) {
  console.error('usage: browser-tests.mjs --server PATH --site DIR [--test-site DIR] [--content DIR] [--shots DIR] ' +
                '[--scale css] [--only NAME,...] [--repeat N]');
  process.exit(2);
}

function findChromium() {
  if (process.env.SW_CHROMIUM) return process.env.SW_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (set SW_CHROMIUM)');
}

// The reference server on a free port, with a data folder of its own.
// `forTests` lays the test site (or `testWeb`) over the site; `web` serves another site folder.
async function startServer({ forTests = true, web = site, testWeb = testSite } = {}) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'sw-web-server-'));
  const args = ['--port', '0', '--data', data, '--web', web];
  if (forTests) args.push('--web-test', testWeb);
  if (content) args.push('--content', content);
  const child = spawn(serverBin, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/^page at (\S+)/m);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
  const stop = async () => {
    if (child.exitCode === null) {
      const ended = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await ended;
    }
    fs.rmSync(data, { recursive: true, force: true });
  };
  return { child, url, data, stop };
}

// WebGL through ANGLE on Mesa's OpenGL (llvmpipe: the software rasterizer the desktop build's
// headless runs draw with, so frame figures compare like with like), else SwiftShader's
// (about four times slower at a tablet's pixels). SW_BROWSER_GL=swiftshader picks the latter.
const glFlags = {
  mesa: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  swiftshader: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
};
let glRenderer = '';

let glChosen = 'mesa';
function browserArgs(gl = glChosen) {
  const args = ['--headless', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', ...glFlags[gl]];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

async function launchWith(gl) {
  glChosen = gl;
  const browser = await chromium.launch({ executablePath: findChromium(), args: browserArgs(gl), headless: true });
  const page = await browser.newPage();
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return '';
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  });
  await page.close();
  return { browser, renderer };
}

async function launch() {
  const wanted = process.env.SW_BROWSER_GL === 'swiftshader' ? 'swiftshader' : 'mesa';
  let { browser, renderer } = await launchWith(wanted);
  if (!renderer && wanted !== 'swiftshader') {
    await browser.close();
    ({ browser, renderer } = await launchWith('swiftshader'));
  }
  glRenderer = renderer || 'none';
  return browser;
}

// Waits for a console line matching `re`; rejects after `ms`.
function consoleLine(page, re, ms) {
  const line = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no console line ' + re + ' within ' + ms + ' ms')), ms);
    page.on('console', (m) => {
      const match = m.text().match(re);
      if (match) {
        clearTimeout(timer);
        resolve(match);
      }
    });
  });
  // A wait not yet awaited when it fails is the awaiting test's failure, not the run's end.
  line.catch(() => {});
  return line;
}

// The desktop's default game size (1080x1920), which the e2e scripts were written at.
const desktopSize = { width: 360, height: 640, deviceScaleFactor: 3 };
const sizes = {
  'phone-portrait': { width: 390, height: 844, deviceScaleFactor: 3 },
  'phone-landscape': { width: 844, height: 390, deviceScaleFactor: 3 },
  'tablet-portrait': { width: 768, height: 1024, deviceScaleFactor: 2 },
  'tablet-landscape': { width: 1024, height: 768, deviceScaleFactor: 2 },
};

// A page in a context of its own. The tests of play run without the service
// worker (its fetches would escape the page's network throttling); the tests
// of installing and offline play ask for it.
async function newPage(browser, size = sizes['phone-portrait'], { worker = false } = {}) {
  const context = await browser.newContext({ viewport: { width: size.width, height: size.height },
                                             deviceScaleFactor: size.deviceScaleFactor, hasTouch: true,
                                             isMobile: true, serviceWorkers: worker ? 'allow' : 'block' });
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  return { context, page, log };
}

// Waits until fn (run in the page with arg) is true, checking every 100 ms;
// fails after `ms` naming `what`. Limits are generous: a loaded two-core
// machine runs the page several times slower than a free one.
async function until(page, what, fn, arg = null, ms = 60000) {
  try {
    await page.waitForFunction(fn, arg, { timeout: ms, polling: 100 });
  } catch (e) {
    throw new Error(`no ${what} within ${ms} ms`);
  }
}

// The driver's dump of the page's game (objects, scenes, game time, frame).
const dump = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._sw_page_dump())));

// Waits for `seconds` of game time to pass (the game's clock follows the
// frames, so a slow machine waits longer in wall-clock time).
async function gameSeconds(page, seconds) {
  const t0 = (await dump(page)).time;
  await until(page, `${seconds} s of game time`,
              (t) => JSON.parse(UTF8ToString(Module._sw_page_dump())).time >= t, t0 + seconds);
}

// Runs a driver script in the page; resolves with its exit status. `query`
// adds to the page's address (such as '&lang=es').
async function runScript(page, base, name, ms = 240000, query = '') {
  const ended = consoleLine(page, /sprigwells: script \S+ (?:ended with exit status (\d+)|cannot be fetched)/, ms);
  await page.goto(base + '?script=' + name + query);
  const line = await ended;
  return line[1] === undefined ? 'not fetched' : Number(line[1]);
}

// The driver's dump of the live page (call only while no script runs).
const pageDump = (page) => page.evaluate(() => JSON.parse(UTF8ToString(Module._sw_page_dump())));

// Touches the on-screen centre of the named hidden object, where the dump puts it.
async function tapHiddenObject(page, name, dpr) {
  const state = await pageDump(page);
  const o = state.objects.find((x) => x.name === name && x.active &&
                                      x.components.some((c) => c.kind === 'HiddenObject'));
  if (!o) throw new Error('no hidden object ' + name + ' on screen');
  await page.touchscreen.tap((o.rect[0] + o.rect[2] / 2) / dpr, (o.rect[1] + o.rect[3] / 2) / dpr);
  await page.waitForTimeout(150);
}

const foundCount = async (page) => {
  const tray = (await pageDump(page)).objects.flatMap((o) => o.components).find((c) => c.kind === 'MenuObjects');
  return tray ? tray.found : -1;
};

// The names of the hidden objects the tray shows now (an item of the tray holds
// an object of its hidden object's name), in the tray's order.
function trayNames(state) {
  const hidden = new Set(state.objects.filter((x) => x.active && x.components.some((c) => c.kind === 'HiddenObject'))
    .map((x) => x.name));
  return state.objects.filter((p) => p.active && p.components.some((c) => c.kind === 'MenuObject'))
    .flatMap((p) => state.objects.filter((x) => x.active && x.path === p.path + '/' + x.name && hidden.has(x.name)))
    .map((x) => x.name);
}

// Touches the on-screen centre of a hidden object the tray shows that is not
// in `found` (a found one stays in the tray while it shrinks away) and waits
// for the tray's count of found objects to go up; adds its name to `found`.
async function tapAnObjectOfTheTray(page, dpr, found) {
  let names = [];
  for (let i = 0; i < 100 && !names.length; i++) {
    names = trayNames(await pageDump(page)).filter((n) => !found.has(n));
    if (!names.length) await page.waitForTimeout(100);
  }
  if (!names.length) throw new Error('the tray shows no object to find');
  const before = await foundCount(page);
  await tapHiddenObject(page, names[0], dpr);
  await until(page, `the find of ${names[0]}`, (n) => JSON.parse(UTF8ToString(Module._sw_page_dump())).objects
    .flatMap((x) => x.components).find((c) => c.kind === 'MenuObjects')?.found > n, before);
  found.add(names[0]);
}


// The bytes that come over the network for a context: the page's requests and
// its service worker's (Playwright reports both in Chromium); a page request
// that the worker answers from its caches costs nothing. `since(t)` sums every
// request started after t and before now, whole even when it ends later: the
// figure is never below what went over the wire.
function wireMeter(context) {
  const requests = [];
  context.on('request', (request) => {
    const entry = { url: request.url(), at: Date.now(), done: null };
    entry.done = request.response().then(async (response) => {
      if (!response) return { bytes: 0, body: 0, response };
      await response.finished().catch(() => {});
      if (response.fromServiceWorker()) return { bytes: 0, body: 0, response };
      // A file from the HTTP cache has a body of 0 (its headers are still counted).
      const sizes = await request.sizes().catch(() => ({ responseBodySize: 0, responseHeadersSize: 0 }));
      const body = Math.max(0, sizes.responseBodySize);
      return { bytes: body + Math.max(0, sizes.responseHeadersSize), body, response };
    }).catch(() => ({ bytes: 0, body: 0, response: null }));
    requests.push(entry);
  });
  return {
    async since(t0, t1 = Date.now()) {
      const chosen = requests.filter((r) => r.at >= t0 && r.at <= t1);
      const settled = await Promise.all(chosen.map((r) => Promise.race([
        r.done, new Promise((resolve) => setTimeout(() => resolve({ bytes: 0, body: 0, response: null, hung: true }), 5000))])));
      return chosen.map((r, i) => ({ url: r.url, ...settled[i] }));
    },
  };
}

const sum = (list) => list.reduce((a, r) => a + r.bytes, 0);
const kib = (n) => (n / 1024).toFixed(1);
const mib = (n) => (n / 1048576).toFixed(2);
// The page's network as a family at 9 Mbit/s with 60 ms of latency would have it.
const nineMbit = { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 };
const unthrottled = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };

// Loads the page (the family's, unless told) and waits for the menu's first
// frame; what the page measured on the way.
async function loadToMenu(page, url) {
  const firstScene = consoleLine(page, /sprigwells: scene (\S+) shown at (\d+) ms/, 120000);
  const menu = consoleLine(page, /sprigwells: scene _Scenes\/NewMenu shown at (\d+) ms/, 120000);
  const t0 = Date.now();
  await page.goto(url);
  const first = await firstScene;
  const menuAt = Number((await menu)[1]);
  const t1 = Date.now();
  const measured = await page.evaluate(() => ({
    load: window.swLoad,
    paint: (performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime || 0,
    build: window.swBuild,
  }));
  return { t0, t1, firstScene: first[1], firstAt: Number(first[2]), menuAt, ...measured };
}

// Waits until the service worker controls the page and has kept the whole starter pack.
async function packKept(page) {
  await until(page, 'the starter pack kept for offline play',
              () => navigator.serviceWorker.controller && window.swPack && window.swPack.have === window.swPack.total &&
                    window.swPack.build === window.swBuild, null, 180000);
  return page.evaluate(() => window.swPack);
}

// The builds of a context's running service workers, each "BUILD:active" or "BUILD:not".
const activeWorkers = (context) => Promise.all(context.serviceWorkers().map((w) => w.evaluate(
  () => BUILD + ':' + (self.registration.active === self.serviceWorker ? 'active' : 'not')).catch(() => '')));

// The site holds what the game needs and nothing else: no tests, no sources.
function siteFiles(dir, rel = '') {
  return fs.readdirSync(path.join(dir, rel), { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? siteFiles(dir, path.join(rel, e.name)) : [path.join(rel, e.name)]);
}

// Where a test is, named in its failure (a test that hangs fails at its limit).
let stage = '';
const at = (what) => { stage = what; };
const TEST_LIMIT_MS = 600000;

const tests = {
  // A first visit to the family's page at 9 Mbit/s and 60 ms: the loading
  // screen's bar moves from the first bytes, and the bytes before the menu's
  // first frame. Then, with the worker in place: the starter pack kept, and a
  // reload that transfers only the page.
  async first_visit(browser) {
    const server = await startServer({ forTests: false });
    const { context, page, log } = await newPage(browser, sizes['phone-portrait'], { worker: true });
    try {
      const meter = wireMeter(context);
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', nineMbit);
      let loadingShot = null;
      if (shots) {
        // The loading screen part-way, as a family sees it.
        loadingShot = page.waitForFunction(() => window.swLoad && window.swLoad.received > window.swLoad.total / 3,
                                           null, { timeout: 120000, polling: 50 })
          .then(() => page.screenshot({ path: path.join(shots, 'loading-phone-portrait.png'), scale }))
          .catch(() => {});
      }
      const first = await loadToMenu(page, server.url);
      await loadingShot;
      const before = await meter.since(first.t0, first.t1);
      const bytes = sum(before);
      const of = (re) => sum(before.filter((r) => re.test(r.url)));
      figure(`first visit at 9 Mbit/s, 60 ms: ${mib(bytes)} MiB on the wire before the menu's first frame ` +
             `(wasm ${mib(of(/\.wasm$/))}, preloaded data ${mib(of(/\.data$/))}, script ${mib(of(/sprigwells\.[0-9a-f]+\.js$/))}, ` +
             `page ${kib(of(/\/web\/$/))} KiB, the rest ${kib(bytes - of(/\.(wasm|data)$|sprigwells\.[0-9a-f]+\.js$|\/web\/$/))} KiB ` +
             `in ${before.length} requests)`);
      const values = first.load.values.filter((v) => v > 0.02 && v < 0.98);
      figure(`first visit: first paint ${first.paint.toFixed(0)} ms, progress first shown ${first.load.firstProgressShownAt.toFixed(0)} ms ` +
             `(first bytes ${first.load.firstBytesAt.toFixed(0)} ms, ${values.length} bar steps), game's first frame ` +
             `(${first.firstScene}) ${first.firstAt} ms, menu ${first.menuAt} ms (${first.menuAt - first.firstAt - 3000} ms ` +
             `beyond the logo's 3 s)`);
      if (bytes > 6 * 1048576) throw new Error(`${mib(bytes)} MiB before the menu's first frame (goal 6)`);
      if (values.length < 3) throw new Error('the loading bar did not move: ' + first.load.values.join(' '));
      if (!(first.load.firstProgressShownAt > 0 && first.load.firstProgressShownAt < first.firstAt))
        throw new Error('no progress shown before the game\'s first frame');
      // Compressed on the wire, the wasm still as application/wasm; named files kept for good.
      for (const [re, type] of [[/\.wasm$/, 'application/wasm'], [/\.data$/, 'application/octet-stream']]) {
        const r = before.find((x) => re.test(x.url));
        const h = r && r.response ? await r.response.allHeaders() : {};
        if (h['content-encoding'] !== 'gzip' || h['content-type'] !== type || !/immutable/.test(h['cache-control'] || ''))
          throw new Error(`${r ? r.url : re}: ${JSON.stringify(h)}`);
      }

      // The worker comes with the menu and keeps the starter pack.
      await cdp.send('Network.emulateNetworkConditions', unthrottled);
      const keptAt = Date.now();
      const pack = await packKept(page);
      figure(`the starter pack and the voices (${pack.total} files) kept for offline play ${((Date.now() - keptAt) / 1000).toFixed(1)} s after the menu`);
      const persistent = await page.evaluate(() => window.swPersistent);
      figure(`persistent storage asked for, granted: ${persistent}`);
      if (persistent === undefined) throw new Error('persistent storage was not asked for');

      // A reload: only the page's own small requests go over the wire.
      await cdp.send('Network.emulateNetworkConditions', nineMbit);
      const again = await loadToMenu(page, server.url);
      const reload = await meter.since(again.t0, again.t1);
      const big = reload.filter((r) => r.body > 0 && /\/app\//.test(r.url));
      figure(`reload with the worker: ${kib(sum(reload))} KiB on the wire before the menu's first frame ` +
             `(${reload.filter((r) => r.bytes > 0).map((r) => r.url.replace(server.url, '') + ' ' + r.bytes).join(', ')}); ` +
             `menu ${again.menuAt} ms`);
      if (sum(reload) > 100 * 1024) throw new Error(`a reload transferred ${kib(sum(reload))} KiB (goal 100)`);
      if (big.length) throw new Error('a reload fetched the program again: ' + big.map((r) => r.url).join(' '));
      if (log.some((l) => /pageerror|cannot start/.test(l))) throw new Error(log.filter((l) => /pageerror|cannot start/.test(l)).join('\n'));
    } finally {
      await context.close();
      await server.stop();
    }
  },

  // Chromium finds nothing that keeps the page from being installed as an app
  // (a profile on disk: an incognito window cannot install).
  async installable() {
    const server = await startServer({ forTests: false });
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sw-web-profile-'));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(), args: browserArgs(), headless: true,
      viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true });
    try {
      const page = context.pages()[0] || await context.newPage();
      await loadToMenu(page, server.url);
      await packKept(page);
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      // The icons are fetched as Chromium looks: asked again until its answer settles.
      let errors = [];
      for (let i = 0; i < 50; i++) {
        errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
        if (!errors.length) break;
        await page.waitForTimeout(200);
      }
      figure(`installability errors: ${JSON.stringify(errors)}; manifest errors: ${JSON.stringify(manifest.errors)}`);
      if (errors.length) throw new Error('not installable: ' + JSON.stringify(errors));
      if (manifest.errors.length) throw new Error('manifest: ' + JSON.stringify(manifest.errors));
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
      await server.stop();
    }
  },

  // Without a service worker (a browser that has none, or before it came) the
  // HTTP caches alone keep a reload small: the program's files by their names,
  // the page by its tag.
  async reload_http_cache(browser) {
    const server = await startServer({ forTests: false });
    const { context, page } = await newPage(browser);
    try {
      const meter = wireMeter(context);
      await loadToMenu(page, server.url);
      const again = await loadToMenu(page, server.url);
      const reload = await meter.since(again.t0, again.t1);
      const pageRequest = reload.find((r) => /\/web\/$/.test(r.url));
      figure(`reload without the worker: ${kib(sum(reload))} KiB on the wire before the menu's first frame, ` +
             `the page's body ${pageRequest ? pageRequest.body : 'not asked for'} bytes (revalidated by its tag)`);
      if (!pageRequest || pageRequest.body > 0) throw new Error('the page came again whole, or not at all');
      if (sum(reload) > 100 * 1024) throw new Error(`a reload transferred ${kib(sum(reload))} KiB (goal 100)`);
      const refetched = reload.filter((r) => r.body > 0 && /\/app\//.test(r.url));
      if (refetched.length) throw new Error('a reload fetched the program again: ' + refetched.map((r) => r.url + ' ' + r.bytes).join(', '));
    } finally {
      await context.close();
      await server.stop();
    }
  },

  // Offline after one visit (the server stopped): the page starts from the
  // worker's caches, a starter puzzle plays to the win screen, and a puzzle
  // that was never fetched shows the no-connection popup.
  async offline_after_first_visit(browser) {
    const server = await startServer();
    const { context, page, log } = await newPage(browser, desktopSize, { worker: true });
    try {
      await loadToMenu(page, server.url);
      await packKept(page);
      await server.stop();
      // Only the driver's script still comes, from the test's own folder: nothing else answers.
      await context.route('**/web/scripts/*', (route) => route.fulfill({
        path: path.join(testSite, 'scripts', path.basename(new URL(route.request().url()).pathname)) }));
      const status = await runScript(page, server.url, 'web_offline');
      if (status !== 0) throw new Error('web_offline ended with ' + status + '\n' + log.slice(-30).join('\n'));
    } finally {
      await context.close();
      await server.stop();
    }
  },

  // A new build served while a game is open: it installs beside the open
  // game, which plays on with its own files (a reload too); the new build
  // takes over at the next start.
  async new_build_while_playing(browser) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'sw-web-builds-'));
    const { context, page, log } = await newPage(browser, sizes['phone-portrait'], { worker: true });
    let server = null;
    try {
      // The site and the test page, each behind a link that a deployment turns.
      const siteLink = path.join(work, 'site'), testLink = path.join(work, 'test-site');
      fs.symlinkSync(path.resolve(site), siteLink);
      fs.symlinkSync(path.resolve(testSite), testLink);
      server = await startServer({ web: siteLink, testWeb: testLink });
      at('a first visit');
      await loadToMenu(page, server.url);
      const buildA = (await packKept(page)).build;
      const status = await runScript(page, server.url, 'web_open_puzzle');
      if (status !== 0) throw new Error('web_open_puzzle ended with ' + status);

      // Build B: the same files under another build's identity.
      const buildB = crypto.randomBytes(8).toString('hex');
      for (const [from, name] of [[site, 'site-b'], [testSite, 'test-site-b']]) {
        const to = path.join(work, name);
        fs.cpSync(path.resolve(from), to, { recursive: true });
        for (const f of ['index.html', 'sw.js']) {
          const file = path.join(to, f);
          if (!fs.existsSync(file)) continue;
          const text = fs.readFileSync(file, 'utf8').replaceAll(buildA, buildB);
          fs.writeFileSync(file, text);
          fs.writeFileSync(file + '.gz', zlib.gzipSync(text));
        }
      }
      const meter = wireMeter(context);
      const turnedAt = Date.now();
      for (const [link, name] of [[siteLink, 'site-b'], [testLink, 'test-site-b']]) {
        fs.symlinkSync(path.join(work, name), link + '.new');
        fs.renameSync(link + '.new', link);
      }
      at('the new build installing');
      // The browser looks for a new worker now and then; here at once.
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      for (let i = 0; ; i++) {
        if (await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting))) break;
        if (i === 600) throw new Error('no new build installed and waiting within 60 s');
        await page.waitForTimeout(100);
      }
      at('the open game under the new build waiting');
      // The open game plays on: a touch still finds an object, under the old build.
      await tapAnObjectOfTheTray(page, sizes['phone-portrait'].deviceScaleFactor, new Set());
      const during = await page.evaluate(async () => ({ build: window.swBuild, caches: await caches.keys() }));
      if (during.build !== buildA || !during.caches.includes('sprigwells-app-' + buildA))
        throw new Error('the open game lost its build: ' + JSON.stringify(during));
      const refetched = (await meter.since(turnedAt)).filter((r) => r.body > 0 && /\/app\//.test(r.url));
      if (refetched.length) throw new Error('the new build fetched unchanged files: ' + refetched.map((r) => r.url).join(' '));

      at('a reload of the open game');
      // A reload while the game is open keeps its build: nothing changes under it.
      const reloaded = await loadToMenu(page, server.url);
      if (reloaded.build !== buildA) throw new Error('a reload of the open game ran ' + reloaded.build);
      // The next start (the app closed and opened again) is the new build's,
      // and the old one's caches are gone.
      at('the new build taking over once the page closed');
      await page.close();
      // The browser lets the waiting build take over once no page of the old one is open.
      for (let i = 0; ; i++) {
        const states = await activeWorkers(context);
        if (states.includes(buildB + ':active')) break;
        if (i === 300) throw new Error('the new build did not take over once the old page closed: ' + states.join(' '));
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
      at('the next start');
      const next = await context.newPage();
      next.on('console', (m) => log.push(m.text()));
      const started = await loadToMenu(next, server.url);
      const after = await next.evaluate(async () => ({ build: window.swBuild, caches: await caches.keys() }));
      figure(`new build: ${buildA} open, ${buildB} installed and waiting while the game played; the next start ran ` +
             `${after.build} (menu at ${started.menuAt} ms), caches ${after.caches.join(' ')}`);
      if (after.build !== buildB) throw new Error('the next start ran ' + after.build);
      if (after.caches.some((c) => c.includes(buildA))) throw new Error('the old build\'s caches stayed: ' + after.caches);
      if (log.some((l) => /pageerror/.test(l))) throw new Error(log.filter((l) => /pageerror/.test(l)).join('\n'));
    } finally {
      await context.close();
      if (server) await server.stop();
      fs.rmSync(work, { recursive: true, force: true });
    }
  },

  // The family's page runs no test: no scripts are served, ?script= does
  // nothing but play, the site holds no tests or sources; and a bad query on
  // the test page plays too instead of leaving a blank page.
  async family_page_runs_no_test(browser) {
    const allowed = /^(index\.html|sw\.js|manifest\.webmanifest)(\.gz)?$|^app\/[^/]+\.[0-9a-f]{16}\.(js|wasm|data|png)(\.gz)?$|^package\/(StarterPack|Voices)\//;
    const stray = siteFiles(site).filter((f) => !allowed.test(f));
    if (stray.length) throw new Error('the site holds more than the game: ' + stray.slice(0, 10).join(' '));
    const family = await startServer({ forTests: false });
    const testing = await startServer();
    try {
      for (const name of ['puzzle_play.script', 'secret_room_delete_bundles.script', 'web_offline.script']) {
        const r = await fetch(family.url + 'scripts/' + name);
        if (r.status !== 404) throw new Error(`the family's server serves scripts/${name} (${r.status})`);
      }
      const html = await (await fetch(family.url)).text();
      if (/--script|script=|swTest/.test(html)) throw new Error('the family\'s page holds the driver\'s hook');
      const cases = [
        [family, '?script=secret_room_delete_bundles'],
        [family, '?script=puzzle_play&lang=%zz'],
        [testing, '?script=nosuchscript'],
        [testing, '?script=../../secret'],
      ];
      for (const [server, query] of cases) {
        const { context, page, log } = await newPage(browser);
        try {
          await loadToMenu(page, server.url + query);
          await gameSeconds(page, 1);
          const ran = log.filter((l) => /sprigwells: script \S+ ended/.test(l));
          if (ran.length) throw new Error(`${query}: a script ran: ${ran.join(' ')}`);
        } finally {
          await context.close();
        }
      }
    } finally {
      await family.stop();
      await testing.stop();
    }
  },

  // The menu's music through the game's mixer on the page's audio device: what
  // SDL hands to the browser's audio graph is sound, not silence.
  async menu_music_sounds(browser, base) {
    const { context, page, log } = await newPage(browser);
    const menu = consoleLine(page, /sprigwells: scene _Scenes\/NewMenu shown/, 60000);
    await page.goto(base);
    await menu;
    const heard = await page.evaluate(async () => {
      const sdl = Module.SDL2;
      const node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
      if (!node) return { error: 'no audio device open' };
      await sdl.audioContext.resume();
      const mix = node.onaudioprocess;
      let peak = 0;
      let calls = 0;
      node.onaudioprocess = (e) => {
        mix(e);
        calls++;
        for (const s of e.outputBuffer.getChannelData(0)) peak = Math.max(peak, Math.abs(s));
      };
      await new Promise((resolve) => setTimeout(resolve, 2000));
      return { peak, calls, rate: sdl.audioContext.sampleRate, state: sdl.audioContext.state };
    });
    await context.close();
    figure(`menu music on the page's audio device: ${JSON.stringify(heard)}`);
    if (heard.error) throw new Error(heard.error + '\n' + log.slice(-20).join('\n'));
    if (!(heard.calls > 0 && heard.peak > 0.01 && heard.peak <= 1)) throw new Error('silence: ' + JSON.stringify(heard));
    const bad = log.filter((l) => /Audio output unavailable|could not be played|pageerror/.test(l));
    if (bad.length) throw new Error(bad.join('\n'));
  },

  // A starter puzzle played to the win screen by the desktop's driver script;
  // after a reload the stars are still kept (IndexedDB).
  async puzzle_stars_kept(browser, base) {
    const { context, page, log } = await newPage(browser, desktopSize);
    const first = await runScript(page, base, 'puzzle_play');
    if (first !== 0) throw new Error('puzzle_play ended with ' + first + '\n' + log.slice(-30).join('\n'));
    await until(page, 'save in IndexedDB', () => window.swPersistIdle() && (window.swPersisted || 0) > 0);
    const second = await runScript(page, base, 'puzzle_play.second');
    await context.close();
    if (second !== 0) throw new Error('after the reload the stars are gone (exit ' + second + ')\n' +
                                      log.slice(-30).join('\n'));
  },

  // A starter puzzle played to the win screen by touches on the canvas, where
  // the dump shows each hidden object; after a reload the stars are kept.
  async puzzle_by_taps(browser, base) {
    const { context, page, log } = await newPage(browser, sizes['phone-portrait']);
    const status = await runScript(page, base, 'web_open_puzzle');
    if (status !== 0) throw new Error('web_open_puzzle ended with ' + status);
    const dpr = sizes['phone-portrait'].deviceScaleFactor;
    // Each object the tray shows, one after the other, until the puzzle is won.
    const objects = (await pageDump(page)).objects.filter((x) => x.components.some((c) => c.kind === 'HiddenObject'));
    const found = new Set();
    while (found.size < objects.length) await tapAnObjectOfTheTray(page, dpr, found);
    await until(page, 'win screen', () => JSON.parse(UTF8ToString(Module._sw_page_dump())).scenes
                                            .includes('_Scenes/WinScreen'));
    await until(page, 'save in IndexedDB', () => window.swPersistIdle() && (window.swPersisted || 0) > 0);
    if (shots) await page.screenshot({ path: path.join(shots, 'win-by-taps.png') });
    const second = await runScript(page, base, 'puzzle_play.second');
    await context.close();
    if (second !== 0) throw new Error('after the reload the stars are gone (exit ' + second + ')\n' +
                                      log.slice(-30).join('\n'));
  },

  // Two fingers spread on a tablet's canvas (the browser's touch events) zoom the picture.
  async puzzle_pinch(browser, base) {
    const { context, page } = await newPage(browser, sizes['tablet-portrait']);
    const status = await runScript(page, base, 'web_open_puzzle');
    if (status !== 0) throw new Error('web_open_puzzle ended with ' + status);
    const name = trayNames(await dump(page))[0];
    const width = async () => {
      const state = await dump(page);
      const o = state.objects.find((x) => x.name === name && x.active &&
                                          x.components.some((c) => c.kind === 'HiddenObject'));
      return o.rect[2];
    };
    const before = await width();
    const cdp = await context.newCDPSession(page);
    const touch = (type, spread) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: 384 - spread, y: 500, id: 0 }, { x: 384 + spread, y: 500, id: 1 }],
    });
    // Each move is followed by a game frame, so the game sees every step of the spread.
    const nextFrame = async () => {
      const f = (await dump(page)).frame;
      await until(page, 'a game frame', (n) => JSON.parse(UTF8ToString(Module._sw_page_dump())).frame > n, f);
    };
    await touch('touchStart', 40);
    await nextFrame();
    for (let spread = 60; spread <= 240; spread += 20) {
      await touch('touchMove', spread);
      await nextFrame();
    }
    await touch('touchEnd', 0);
    await gameSeconds(page, 0.5);
    const after = await width();
    await context.close();
    figure(`pinch zoomed a hidden object from ${before} to ${after} px wide`);
    if (!(after > before * 2)) throw new Error(`the pinch did not zoom (${before} -> ${after} px)`);
  },

  // The mouse wheel over the picture zooms it about the pointer, and a trackpad's pinch
  // (which the browser sends as the wheel with ctrl held) zooms it back.
  async puzzle_wheel(browser, base) {
    const { context, page } = await newPage(browser, sizes['tablet-portrait']);
    const status = await runScript(page, base, 'web_open_puzzle');
    if (status !== 0) throw new Error('web_open_puzzle ended with ' + status);
    const zoom = async () => (await dump(page)).objects.flatMap((o) => o.components)
      .find((c) => c.kind === 'PinchZoom').scale[0];
    const settle = async (what, fn) => {
      for (let i = 0; i < 100; i++) {
        if (fn(await zoom())) return;
        await page.waitForTimeout(50);
      }
      throw new Error(`${what}: the zoom is ${await zoom()}`);
    };
    const before = await zoom();
    await page.mouse.move(384, 480);
    // Away from the player: in (1.1 a step of the wheel, however many the browser makes of it).
    await page.mouse.wheel(0, -200);
    await settle('after the wheel', (z) => z > 1.05);
    const zoomed = await zoom();
    // The same amount back with ctrl held, as a pinch comes: at rest again.
    await page.keyboard.down('Control');
    await page.mouse.wheel(0, 200);
    await page.keyboard.up('Control');
    await settle('after the pinch', (z) => Math.abs(z - 1) < 0.01);
    await context.close();
    figure(`the wheel zoomed the picture from ${before} to ${zoomed.toFixed(3)} and a trackpad's pinch back to 1`);
  },

  // Frame times in a live puzzle: the game's work per frame and the browser's frame intervals.
  async puzzle_frame_times(browser, base) {
    const { context, page } = await newPage(browser, sizes['tablet-portrait']);
    const status = await runScript(page, base, 'web_open_puzzle');
    if (status !== 0) throw new Error('web_open_puzzle ended with ' + status);
    await page.evaluate(() => { swFrames.work.length = 0; swFrames.intervals.length = 0; });
    const frameCount = 150;
    await until(page, `${frameCount} frames`, (n) => swFrames.work.length >= n, frameCount, 180000);
    const f = await page.evaluate(() => ({ work: swFrames.work.slice(), intervals: swFrames.intervals.slice() }));
    await context.close();
    const stats = (a) => {
      const s = a.slice().sort((x, y) => x - y);
      const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
      return `mean ${(s.reduce((x, y) => x + y, 0) / s.length).toFixed(2)} ms, median ${q(0.5).toFixed(2)}, ` +
             `p95 ${q(0.95).toFixed(2)}, max ${s[s.length - 1].toFixed(2)} over ${s.length} frames`;
    };
    figure('puzzle frame work (1536x2048 device px) ' + stats(f.work));
    figure('puzzle frame intervals ' + stats(f.intervals));
  },

  // A puzzle's spoken names come from beside the page as it opens: the
  // desktop's voice scripts pass in the browser, in English and in Spanish.
  async puzzle_voices(browser, base) {
    for (const [script, query] of [['voice_names', ''], ['voice_names_es', '&lang=es']]) {
      const { context, page, log } = await newPage(browser, desktopSize);
      const status = await runScript(page, base, script, 120000, query);
      await context.close();
      if (status !== 0) throw new Error(script + ' ended with ' + status + '\n' + log.slice(-20).join('\n'));
    }
  },

  // The window turned from portrait to landscape and back, in the menu and in
  // a puzzle: the canvas follows at the device pixel ratio, and touches land
  // on the hidden objects where the dump then puts them.
  async resize_follows_window(browser, base) {
    const { context, page, log } = await newPage(browser, sizes['phone-portrait']);
    const dpr = sizes['phone-portrait'].deviceScaleFactor;
    const canvasFits = async (size) => {
      await page.setViewportSize({ width: size.width, height: size.height });
      await page.waitForFunction(([w, h]) => {
        const c = document.getElementById('canvas');
        return c.width === w && c.height === h;
      }, [size.width * dpr, size.height * dpr], { timeout: 10000 });
      await page.waitForTimeout(300);
    };
    const menu = consoleLine(page, /sprigwells: scene _Scenes\/NewMenu shown/, 60000);
    await page.goto(base);
    await menu;
    await canvasFits(sizes['phone-landscape']);
    if (shots) await page.screenshot({ path: path.join(shots, 'resized-menu-phone-landscape.png'), scale });
    await canvasFits(sizes['phone-portrait']);
    const status = await runScript(page, base, 'web_open_puzzle');
    if (status !== 0) throw new Error('web_open_puzzle ended with ' + status);
    const found = new Set();
    for (const shape of ['phone-landscape', 'phone-portrait', 'phone-landscape']) {
      await canvasFits(sizes[shape]);
      try {
        await tapAnObjectOfTheTray(page, dpr, found);
      } catch (e) {
        throw new Error(`in ${shape}: ${e.message}`);
      }
    }
    if (shots) await page.screenshot({ path: path.join(shots, 'resized-puzzle-phone-landscape.png'), scale });
    await context.close();
    if (log.some((l) => /pageerror/.test(l))) throw new Error(log.join('\n'));
  },

  // A download from a slow network (Chromium's throttling): the download
  // popup's bar moves through the values between empty and full.
  async download_progress(browser, base) {
    const { context, page, log } = await newPage(browser, desktopSize);
    const menu = consoleLine(page, /sprigwells: scene _Scenes\/NewMenu shown/, 90000);
    const ended = consoleLine(page, /sprigwells: script \S+ ended with exit status (\d+)/, 240000);
    await page.goto(base + '?script=web_download');
    await menu;
    // The category's page and its thumbnails have come once the first-press popup shows (the
    // script holds it 3 s of game time): from then on about 200 KB a second, so the puzzle's
    // bundle (about 0.7 MB) comes slowly.
    await until(page, 'the first-press popup', () =>
      JSON.parse(UTF8ToString(Module._sw_page_dump())).scenes.includes('_Scenes/GenericPopup'), null, 120000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 0, downloadThroughput: 200000, uploadThroughput: -1 });
    const status = Number((await ended)[1]);
    if (status !== 0) throw new Error('web_download ended with ' + status + '\n' + log.slice(-20).join('\n'));
    const values = [];
    for (let i = 0; i < 600; i++) {
      const state = await pageDump(page);
      if (state.scenes.includes('_Scenes/Sprigwells')) break;
      const bar = state.objects.find((o) => o.path.includes('DownloadPopup') && o.active &&
                                            o.components.some((c) => c.kind === 'Slider'));
      if (bar) values.push(bar.components.find((c) => c.kind === 'Slider').value);
      await page.waitForTimeout(100);
    }
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const between = [...new Set(values.filter((v) => v > 0.05 && v < 0.95).map((v) => v.toFixed(2)))];
    figure(`download bar values seen between empty and full: ${between.length} (${between.slice(0, 8).join(' ')})`);
    await page.waitForFunction(() => JSON.parse(UTF8ToString(Module._sw_page_dump())).scenes
                                       .includes('_Scenes/Sprigwells'), null, { timeout: 60000 });
    await context.close();
    if (between.length < 2) throw new Error('the download bar did not move: ' + values.join(' '));
  },

  // A landscape puzzle on a phone held upright: drawn upright for the window it
  // has (outside full screen a page cannot turn the screen), the screen asked to
  // turn as it opens and back as it goes.
  async landscape_puzzle_upright(browser, base) {
    const { context, page, log } = await newPage(browser, sizes['phone-portrait']);
    try {
      const ended = consoleLine(page, /sprigwells: script \S+ (?:ended with exit status (\d+)|cannot be fetched)/, 240000);
      await page.goto(base + '?script=web_landscape');
      await until(page, 'the landscape puzzle at rest', () => (window.swOrientationRequests || []).length === 1 &&
        JSON.parse(UTF8ToString(Module._sw_page_dump())).objects.some((o) => o.components.some(
          (c) => c.kind === 'SprigwellsManager' && c.objectsLock === 0)), null, 120000);
      if (shots) await page.screenshot({ path: path.join(shots, 'landscape-puzzle-phone-portrait.png'), scale });
      const status = Number((await ended)[1]);
      if (status !== 0) throw new Error('web_landscape ended with ' + status + '\n' + log.slice(-20).join('\n'));
      const asked = await page.evaluate(() => window.swOrientationRequests);
      if (JSON.stringify(asked) !== '["landscape","portrait"]') throw new Error('the page was asked ' + JSON.stringify(asked));
    } finally {
      await context.close();
    }
  },

  // The menu and a puzzle at a phone and a tablet size, portrait and landscape.
  async screenshots(browser, base) {
    if (!shots) return;
    fs.mkdirSync(shots, { recursive: true });
    for (const [name, size] of Object.entries(sizes)) {
      const { context, page } = await newPage(browser, size);
      const menu = consoleLine(page, /sprigwells: scene _Scenes\/NewMenu shown/, 60000);
      await page.goto(base);
      await menu;
      await gameSeconds(page, 1.5);  // the menu's opening animation
      await page.screenshot({ path: path.join(shots, `menu-${name}.png`), scale });
      const status = await runScript(page, base, 'web_open_puzzle');
      if (status !== 0) throw new Error('web_open_puzzle ended with ' + status);
      await page.screenshot({ path: path.join(shots, `puzzle-${name}.png`), scale });
      await context.close();
    }
  },
};

const server = await startServer();
const browser = await launch();
figure(`WebGL renderer: ${glRenderer}`);
let failed = 0, passed = 0;
try {
  for (const [name, test] of Object.entries(tests).flatMap((t) => Array(repeat).fill(t))) {
    if (only && !only.includes(name)) continue;
    const started = Date.now();
    stage = '';
    let limit = null;
    try {
      await Promise.race([test(browser, server.url), new Promise((resolve, reject) => {
        limit = setTimeout(() => reject(new Error(`not done within ${TEST_LIMIT_MS / 1000} s`)), TEST_LIMIT_MS);
      })]);
      passed++;
      console.log(`ok ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAILED ${name}${stage ? ` (at: ${stage})` : ''}: ${e.message}`);
    } finally {
      clearTimeout(limit);
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
if (figuresFile) fs.writeFileSync(figuresFile, figures.map((f) => f + '\n').join(''));
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed);
