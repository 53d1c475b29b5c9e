// Browser tests of the web build (docs/web.md): Debian's Chromium, driven by
// playwright-core, against the page served by sprigwells-server --web.
//
//   node tests/web/browser-tests.mjs --server BUILD/backend/sprigwells-server --site BUILD_WEB/site
//        [--content DIR] [--shots DIR] [--figures FILE] [--scale css] [--only NAME]
//
// Chromium is the `chromium` on PATH, or $SW_CHROMIUM. Each test prints one
// line and the run ends with "browser: N passed, N failed"; the exit status is
// the number of failed tests. Figures (first menu frame, frame times, first
// download) are printed as "figure: ..." lines and written to --figures: they
// are measured, not held against goals, since a loaded machine slows them.
// Every wait is on a condition with a generous limit, never a fixed sleep.
import { spawn, execFileSync } from 'node:child_process';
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
const content = opt('content');
const shots = opt('shots');
const only = opt('only');
const figuresFile = opt('figures');
const figures = [];
function figure(text) {
  console.log('figure: ' + text);
  figures.push(text);
}
// --scale css: screenshots at CSS pixels (small, for the docs) instead of device pixels.
const scale = opt('scale', 'device');
if (!serverBin || !site) {
  console.error('usage: browser-tests.mjs --server PATH --site DIR [--content DIR] [--shots DIR] [--scale css] [--only NAME]');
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
async function startServer() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'sw-web-server-'));
  const args = ['--port', '0', '--data', data, '--web', site];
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
  return { child, url, data };
}

// WebGL through ANGLE on Mesa's OpenGL (llvmpipe: the software rasterizer the desktop build's
// headless runs draw with, so frame figures compare like with like), else SwiftShader's
// (about four times slower at a tablet's pixels). SW_BROWSER_GL=swiftshader picks the latter.
const glFlags = {
  mesa: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
  swiftshader: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
};
let glRenderer = '';

async function launchWith(gl) {
  const args = ['--headless', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', ...glFlags[gl]];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: findChromium(), args, headless: true });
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

function gzipSize(file) {
  return zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
}

// The desktop's default game size (1080x1920), which the e2e scripts were written at.
const desktopSize = { width: 360, height: 640, deviceScaleFactor: 3 };
const sizes = {
  'phone-portrait': { width: 390, height: 844, deviceScaleFactor: 3 },
  'phone-landscape': { width: 844, height: 390, deviceScaleFactor: 3 },
  'tablet-portrait': { width: 768, height: 1024, deviceScaleFactor: 2 },
  'tablet-landscape': { width: 1024, height: 768, deviceScaleFactor: 2 },
};

async function newPage(browser, size = sizes['phone-portrait']) {
  const context = await browser.newContext({ viewport: { width: size.width, height: size.height },
                                             deviceScaleFactor: size.deviceScaleFactor, hasTouch: true,
                                             isMobile: true });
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
  const ended = consoleLine(page, /sprigwells: script \S+ ended with exit status (\d+)/, ms);
  await page.goto(base + '?script=' + name + query);
  return Number((await ended)[1]);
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

const tests = {
  // The page's first download and the first menu frame after navigation.
  async first_menu_frame(browser, base) {
    const bytes = ['sprigwells.js', 'sprigwells.wasm', 'sprigwells.data', 'index.html']
      .map((f) => gzipSize(path.join(site, f)));
    const total = bytes.reduce((a, b) => a + b, 0);
    figure(`first download gzipped ${(total / 1048576).toFixed(2)} MiB ` +
                `(script ${(bytes[0] / 1048576).toFixed(2)}, wasm ${(bytes[1] / 1048576).toFixed(2)}, ` +
                `preloaded data ${(bytes[2] / 1048576).toFixed(2)}, page ${(bytes[3] / 1024).toFixed(1)} KiB)`);
    const { context, page, log } = await newPage(browser);
    const first = consoleLine(page, /sprigwells: scene (\S+) shown at (\d+) ms/, 60000);
    const menu = consoleLine(page, /sprigwells: scene _Scenes\/NewMenu shown at (\d+) ms/, 60000);
    await page.goto(base);
    const firstAt = Number((await first)[2]);
    const at = Number((await menu)[1]);
    // The start scene shows the studio's logo for 3 s by design before the menu.
    figure(`first frame (${(await first)[1]}) ${firstAt} ms after navigation, ` +
                `first menu frame ${at} ms (${at - firstAt - 3000} ms beyond the logo's 3 s)`);
    const gl = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, dpr: devicePixelRatio };
    });
    await context.close();
    if (gl.w !== Math.round(gl.cssW * gl.dpr)) throw new Error(`canvas ${gl.w} px wide for ${gl.cssW} css px at ${gl.dpr}`);
    if (log.some((l) => /WebGL|pageerror/i.test(l) && /error|fail/i.test(l))) throw new Error(log.join('\n'));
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
    // The number of objects found so far (the tray's MenuObjects).
    const foundIn = (state) => state.objects.flatMap((x) => x.components)
      .find((c) => c.kind === 'MenuObjects')?.found ?? -1;
    // A tap on the object; the tray's count of found objects goes up by one.
    const tapObject = async (name) => {
      const state = await dump(page);
      const o = state.objects.find((x) => x.name === name && x.active &&
                                          x.components.some((c) => c.kind === 'HiddenObject'));
      if (!o) throw new Error('no hidden object ' + name + ' on screen');
      const found = foundIn(state);
      await page.touchscreen.tap((o.rect[0] + o.rect[2] / 2) / dpr, (o.rect[1] + o.rect[3] / 2) / dpr);
      await until(page, `find of ${name}`, (n) => JSON.parse(UTF8ToString(Module._sw_page_dump())).objects
        .flatMap((x) => x.components).find((c) => c.kind === 'MenuObjects')?.found > n, found);
    };
    for (const name of ['airplane', 'star', 'umbrella', 'parrot', 'owl']) await tapObject(name);
    // The found objects leave the tray; the last one comes in.
    await until(page, 'the butterfly in the tray', () => {
      const objects = JSON.parse(UTF8ToString(Module._sw_page_dump())).objects;
      return objects.some((x) => x.name === 'butterfly' && x.active && objects.some(
        (p) => p.active && x.path === p.path + '/butterfly' && p.components.some((c) => c.kind === 'MenuObject')));
    });
    await tapObject('butterfly');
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
    const width = async () => {
      const state = await dump(page);
      const o = state.objects.find((x) => x.name === 'airplane' && x.active &&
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
    const turns = [['phone-landscape', 'airplane'], ['phone-portrait', 'star'], ['phone-landscape', 'umbrella']];
    for (const [shape, name] of turns) {
      await canvasFits(sizes[shape]);
      const before = await foundCount(page);
      await tapHiddenObject(page, name, dpr);
      const after = await foundCount(page);
      if (after !== before + 1) throw new Error(`in ${shape} the touch on ${name} found nothing (${before} -> ${after})`);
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
  for (const [name, test] of Object.entries(tests)) {
    if (only && only !== name) continue;
    const started = Date.now();
    try {
      await test(browser, server.url);
      passed++;
      console.log(`ok ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
    } catch (e) {
      failed++;
      console.log(`FAILED ${name}: ${e.message}`);
    }
  }
} finally {
  await browser.close();
  server.child.kill('SIGTERM');
  fs.rmSync(server.data, { recursive: true, force: true });
}
if (figuresFile) fs.writeFileSync(figuresFile, figures.map((f) => f + '\n').join(''));
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed);
