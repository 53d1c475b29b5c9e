// Sprigwells' service worker (docs/web.md): the game plays offline from what
// it keeps. A new build installs beside the old one while a game plays and
// takes over when no page of the old build is open any more (the browser's
// own rule for a waiting worker): at the next start, never in a game.
//
// Caches:
//   sprigwells-app-BUILD   the page, the manifest, the program's files, the icons
//   sprigwells-pack-BUILD  the starter pack and the voices of the page's
//                          language (kept whole once the menu asks), other
//                          voices as they are fetched
//   sprigwells-fetched     bundles from the content server once fetched, and the
//                          server's addresses (config.json) for an offline start
// A build's caches are filled while it installs, from the caches of the build
// before when a file is the same, and dropped once a newer build has taken over.
'use strict';

const BUILD = '@BUILD@';
const SHELL = @SHELL@;
// Every file under package/ with its content's hash: what is not here does
// not exist, and is answered at once without a request.
const PACK = @PACK@;
const APP_CACHE = 'sprigwells-app-' + BUILD;
const PACK_CACHE = 'sprigwells-pack-' + BUILD;
const FETCHED_CACHE = 'sprigwells-fetched';
const HASH_HEADER = 'x-sprigwells-hash';
const scope = new URL(self.registration.scope);

// The address of a site-relative path (the pack's names hold spaces).
const siteUrl = (rel) => new URL(rel.split('/').map(encodeURIComponent).join('/'), scope).href;
const isStarter = (rel) => rel.startsWith('package/StarterPack/');

// A response kept with its content's hash, so that a later build can tell whether it changed.
async function withHash(response, hash) {
  const headers = new Headers(response.headers);
  headers.set(HASH_HEADER, hash);
  return new Response(await response.blob(), { status: response.status, statusText: response.statusText, headers });
}

async function fetchOk(url, init) {
  const response = await fetch(url, init);
  if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
  return response;
}

// The caches of builds before this one, newest first.
async function olderCaches(prefix) {
  const names = (await caches.keys()).filter((n) => n.startsWith(prefix) && n !== prefix + BUILD);
  return Promise.all(names.reverse().map((n) => caches.open(n)));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const app = await caches.open(APP_CACHE);
    const before = await olderCaches('sprigwells-app-');
    await Promise.all(SHELL.map(async (rel) => {
      const url = new URL(rel, scope).href;
      // The program's files are named by their content: the same name is the same file.
      if (rel.startsWith('app/')) {
        for (const c of before) {
          const kept = await c.match(url);
          if (kept) return app.put(url, kept);
        }
        return app.put(url, await fetchOk(url));
      }
      const response = await fetchOk(url, { cache: 'no-cache' });
      // The page must be this build's: a server that changed between the two
      // requests would pair this worker with another build's page.
      if (rel === './' && !(await response.clone().text()).includes(BUILD)) throw new Error('the page is of another build');
      return app.put(url, response);
    }));
    // The server's addresses, for a start without a network (the page asked
    // for them before this worker was there).
    try {
      const config = new URL('config.json', scope).href;
      const response = await fetch(config, { cache: 'no-cache' });
      if (response.ok) await (await caches.open(FETCHED_CACHE)).put(config, response);
    } catch (e) {
      // Kept at the next start that has a network.
    }
    // Pack files of the build before that are unchanged are taken over; changed
    // ones are fetched now, so that an offline start after the switch still
    // has all that the old build had. New files come when the menu asks.
    const pack = await caches.open(PACK_CACHE);
    const packBefore = await olderCaches('sprigwells-pack-');
    for (const [rel, hash] of Object.entries(PACK)) {
      const url = siteUrl(rel);
      for (const c of packBefore) {
        const kept = await c.match(url);
        if (!kept) continue;
        if (kept.headers.get(HASH_HEADER) === hash) await pack.put(url, kept);
        else await pack.put(url, await withHash(await fetchOk(url + '?v=' + hash, { cache: 'no-store' }), hash));
        break;
      }
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // A first visit's page was loaded without a worker: from now on what it
    // fetches is kept too. (No page of an older build is open by now.)
    await self.clients.claim();
    for (const name of await caches.keys()) {
      const ours = name === APP_CACHE || name === PACK_CACHE || name === FETCHED_CACHE;
      if (name.startsWith('sprigwells-') && !ours) await caches.delete(name);
    }
  })());
});

// Keeps the whole starter pack and the voices of the page's language and of
// English (the game says the names in English where its language has none);
// the page asks once its menu shows. Tells the page how far it is:
// {type: 'pack', have, total}.
async function keepPack(client, language) {
  const pack = await caches.open(PACK_CACHE);
  const voices = ['package/Voices/en/', 'package/Voices/' + language + '/'];
  const wanted = Object.entries(PACK).filter(([rel]) => isStarter(rel) || voices.some((v) => rel.startsWith(v)));
  let have = 0;
  const report = () => client && client.postMessage({ type: 'pack', build: BUILD, have, total: wanted.length });
  const queue = [];
  for (const [rel, hash] of wanted) {
    if (await pack.match(siteUrl(rel))) have++;
    else queue.push([rel, hash]);
  }
  report();
  // A few at a time: the game's own requests go on meanwhile.
  await Promise.all([0, 1, 2].map(async () => {
    while (queue.length) {
      const [rel, hash] = queue.shift();
      try {
        const url = siteUrl(rel);
        await pack.put(url, await withHash(await fetchOk(url + '?v=' + hash, { cache: 'no-store' }), hash));
        have++;
        report();
      } catch (e) {
        // Offline or the server away: the rest comes at a later start.
      }
    }
  }));
  report();
}

self.addEventListener('message', (event) => {
  const type = event.data && event.data.type;
  if (type === 'keep-pack') {
    const language = /^[a-z]{2}$/.test(event.data.language) ? event.data.language : 'en';
    event.waitUntil(keepPack(event.source, language));
  }
});

async function fromCache(cacheName, url, request, keep) {
  const cache = await caches.open(cacheName);
  const kept = await cache.match(url);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok && keep) await cache.put(url, await keep(response.clone()));
  return response;
}

// Bundles of the content server: a puzzle's bundle never changes under its
// name, so a kept one is used as it is; a category's thumbnails may grow, so
// a kept one is shown and refreshed for the next time.
async function contentBundle(event) {
  const request = event.request;
  const cache = await caches.open(FETCHED_CACHE);
  const kept = await cache.match(request.url);
  const refresh = fetch(request).then(async (response) => {
    if (response.ok) await cache.put(request.url, response.clone());
    return response;
  });
  if (!kept) return refresh;
  if (/\/thumbnails[^/]*$/.test(new URL(request.url).pathname)) event.waitUntil(refresh.catch(() => {}));
  return kept;
}

// The server's addresses: fresh when there is a network, the last ones when not.
async function networkFirst(request) {
  const cache = await caches.open(FETCHED_CACHE);
  try {
    const response = await fetch(request);
    if (response.ok) await cache.put(request.url, response.clone());
    return response;
  } catch (e) {
    const kept = await cache.match(request.url);
    if (kept) return kept;
    throw e;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin === scope.origin && url.pathname.startsWith(scope.pathname)) {
    const rel = url.pathname.slice(scope.pathname.length);
    if (request.mode === 'navigate' || rel === '' || rel === 'index.html') {
      event.respondWith(fromCache(APP_CACHE, scope.href, request));
    } else if (SHELL.includes(rel)) {
      event.respondWith(fromCache(APP_CACHE, new URL(rel, scope).href, request));
    } else if (rel.startsWith('package/')) {
      let path;
      try {
        path = decodeURIComponent(rel);
      } catch (e) {
        path = '';
      }
      const hash = PACK[path];
      if (hash === undefined) {
        event.respondWith(new Response('not found\n', { status: 404, headers: { 'Content-Type': 'text/plain' } }));
      } else {
        event.respondWith(fromCache(PACK_CACHE, siteUrl(path), request, (r) => withHash(r, hash)));
      }
    } else if (rel === 'config.json') {
      event.respondWith(networkFirst(request));
    }
    // Anything else of the site (the worker itself, test files) goes to the network.
    return;
  }
  // The content server's bundles (under its platform folders), wherever it is;
  // its index is the game's connection check and always asks the network.
  if (/\/(ios|android)\/./.test(url.pathname)) event.respondWith(contentBundle(event));
});
