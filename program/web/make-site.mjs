// Lays out the browser build's site from the link's output (docs/web.md):
//
//   node make-site.mjs --link DIR --package DIR --page DIR --site DIR
//                      [--test-site DIR --scripts DIR[,DIR...]]
//
// --link holds sprigwells.js, .wasm and .data as emscripten wrote them;
// --package is a native build's package (the starter pack, the voices, the
// Web pictures contentgen draws); --page is program/web (the page, the service
// worker and the manifest, with @NAME@ holes this fills).
//
// The site: the page, the service worker and the manifest at the top under
// fixed names (served to be revalidated); everything under app/ named by its
// content (served as immutable), each compressible file with a .gz beside it;
// package/ the starter pack and the voices, read on demand. The test site
// holds only what tests add: the page with its driver hook and the scripts.
// It is served over the site only by a server started for tests.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const argv = process.argv.slice(2);
const opt = (name) => {
  const i = argv.indexOf('--' + name);
  return i >= 0 ? argv[i + 1] : undefined;
};
const linkDir = opt('link'), packageDir = opt('package'), pageDir = opt('page'), siteDir = opt('site');
const testSiteDir = opt('test-site'), scriptDirs = (opt('scripts') || '').split(',').filter(Boolean);
if (!linkDir || !packageDir || !pageDir || !siteDir) {
  console.error('usage: make-site.mjs --link DIR --package DIR --page DIR --site DIR ' +
                '[--test-site DIR --scripts DIR,...]');
  process.exit(2);
}

const hashOf = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16);

function writeIfChanged(file, bytes) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  if (fs.existsSync(file) && fs.readFileSync(file).equals(Buffer.from(bytes))) return;
  fs.writeFileSync(file, bytes);
}

// A file and, when compressing pays, its gzip form beside it (the server sends
// that one with Content-Encoding to a browser that takes gzip).
function writeServed(file, bytes) {
  writeIfChanged(file, bytes);
  const gz = zlib.gzipSync(bytes, { level: 9 });
  if (gz.length < bytes.length * 0.9) writeIfChanged(file + '.gz', gz);
  else fs.rmSync(file + '.gz', { force: true });
  return gz.length < bytes.length * 0.9 ? gz.length : bytes.length;
}

// app/: the program's three files and the pictures, each under its content's name.
const appDir = path.join(siteDir, 'app');
fs.mkdirSync(appDir, { recursive: true });
const kept = new Set();
const app = {};
const wire = {};
function addApp(key, source, base, ext) {
  const bytes = fs.readFileSync(source);
  const name = `${base}.${hashOf(bytes)}${ext}`;
  wire[key] = writeServed(path.join(appDir, name), bytes);
  kept.add(name).add(name + '.gz');
  app[key] = { url: 'app/' + name, size: bytes.length };
  return bytes;
}
for (const ext of ['js', 'wasm', 'data']) addApp(ext, path.join(linkDir, 'sprigwells.' + ext), 'sprigwells', '.' + ext);
const web = path.join(packageDir, 'Web');
for (const icon of ['icon-192', 'icon-512', 'icon-maskable-512']) addApp(icon, path.join(web, icon + '.png'), icon, '.png');
// Files of earlier builds go: the site holds one build.
for (const f of fs.readdirSync(appDir)) if (!kept.has(f)) fs.rmSync(path.join(appDir, f), { force: true });

// package/: the starter pack and the voices as the package has them, listed
// with their contents' hashes for the service worker (which keeps the starter
// pack for offline play and knows which files exist without asking).
const siteFiles = new Set();
const packFiles = {};
function copyTree(from, to, rel) {
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    const src = path.join(from, entry.name), dst = path.join(to, entry.name), r = rel + '/' + entry.name;
    if (entry.isDirectory()) {
      copyTree(src, dst, r);
      continue;
    }
    const bytes = fs.readFileSync(src);
    writeIfChanged(dst, bytes);
    siteFiles.add(path.resolve(dst));
    packFiles['package' + r] = hashOf(bytes);
  }
}
function removeOthers(dir) {
  if (!fs.existsSync(dir)) return;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const p = path.resolve(dir, entry.name);
    if (entry.isDirectory()) removeOthers(p);
    else if (!siteFiles.has(p)) fs.rmSync(p);
  }
}
for (const folder of ['StarterPack', 'Voices']) {
  copyTree(path.join(packageDir, folder), path.join(siteDir, 'package', folder), '/' + folder);
}
removeOthers(path.join(siteDir, 'package'));

// The build's identity: its files and the page's own (the page, the worker
// and the manifest as written). A page and a service worker of one build
// always go together; any change makes a new build.
const pageSources = ['index.html', 'sw.js', 'manifest.webmanifest'].map((f) => fs.readFileSync(path.join(pageDir, f), 'utf8'));
const build = hashOf(JSON.stringify({ app, packFiles, pageSources, logo: hashOf(fs.readFileSync(path.join(web, 'loading-logo.png'))) }));

const fill = (text, values) => text.replace(/@([A-Z0-9_]+)@/g, (all, key) => {
  if (!(key in values)) throw new Error('make-site: no value for ' + all);
  return values[key];
});

// The page: the loading picture (the game's logo) is part of it, so the
// first paint already shows it. Test-only parts sit between
// "test:begin" and "test:end" comments and stay in the test page alone.
const logo = fs.readFileSync(path.join(web, 'loading-logo.png'));
const pageValues = {
  BUILD: build,
  APP: JSON.stringify({ build, js: app.js, wasm: app.wasm, data: app.data }),
  LOGO: 'data:image/png;base64,' + logo.toString('base64'),
  ICON: app['icon-192'].url,
};
const pageTemplate = fill(fs.readFileSync(path.join(pageDir, 'index.html'), 'utf8'), pageValues);
const testOnly = /[ \t]*(?:\/\/|<!--) test:begin[\s\S]*?(?:\/\/|<!--) test:end(?: -->)?\n/g;
const familyPage = pageTemplate.replace(testOnly, '');
if (/test:|script=/.test(familyPage)) throw new Error('make-site: a test part is left in the page');
const testPage = pageTemplate.replace(/[ \t]*(?:\/\/|<!--) test:(?:begin|end)(?: -->)?\n/g, '');
writeServed(path.join(siteDir, 'index.html'), Buffer.from(familyPage));

const manifest = fill(fs.readFileSync(path.join(pageDir, 'manifest.webmanifest'), 'utf8'), {
  ICON_192: app['icon-192'].url, ICON_512: app['icon-512'].url, ICON_MASKABLE: app['icon-maskable-512'].url,
});
JSON.parse(manifest);
writeServed(path.join(siteDir, 'manifest.webmanifest'), Buffer.from(manifest));

// The service worker: what it keeps for this build.
const shell = ['./', 'manifest.webmanifest', app.js.url, app.wasm.url, app.data.url,
               app['icon-192'].url, app['icon-512'].url, app['icon-maskable-512'].url];
const worker = fill(fs.readFileSync(path.join(pageDir, 'sw.js'), 'utf8'), {
  BUILD: build, SHELL: JSON.stringify(shell), PACK: JSON.stringify(packFiles),
});
writeServed(path.join(siteDir, 'sw.js'), Buffer.from(worker));

// Nothing else stays at the top of the site.
const top = new Set(['index.html', 'index.html.gz', 'manifest.webmanifest', 'manifest.webmanifest.gz',
                     'sw.js', 'sw.js.gz', 'app', 'package']);
for (const f of fs.readdirSync(siteDir)) if (!top.has(f)) fs.rmSync(path.join(siteDir, f), { recursive: true, force: true });

if (testSiteDir) {
  fs.rmSync(testSiteDir, { recursive: true, force: true });
  writeServed(path.join(testSiteDir, 'index.html'), Buffer.from(testPage));
  // The driver's scripts and the files they name (.second, .args ...), no sources.
  for (const dir of scriptDirs) {
    for (const f of fs.readdirSync(dir)) {
      if (/\.(cpp|h|txt|mjs|js)$|^CMakeLists/.test(f) || !fs.statSync(path.join(dir, f)).isFile()) continue;
      fs.mkdirSync(path.join(testSiteDir, 'scripts'), { recursive: true });
      fs.copyFileSync(path.join(dir, f), path.join(testSiteDir, 'scripts', f));
    }
  }
}

const mib = (n) => (n / 1048576).toFixed(2);
console.log(`make-site: build ${build}: script ${mib(wire.js)} MiB, wasm ${mib(wire.wasm)} MiB, ` +
            `data ${mib(wire.data)} MiB on the wire; ${Object.keys(packFiles).length} package files`);
