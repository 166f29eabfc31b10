// Keeps one whole version of the game on the device, so that a second visit starts and plays with no
// network at all. The build writes the version (a hash of the files) and the list of files in.
//
// A version is never mixed with another: its files are fetched into a cache of their own at install,
// and the worker that serves them only takes over once no page of the older version is open (no
// skipWaiting), at which point the older caches are deleted whole.

const VERSION = "@PAWVELLA_WEB_VERSION@";
const FILES = @PAWVELLA_WEB_FILES@;
const PREFIX = "pawvella-";
const CACHE = PREFIX + VERSION;
// The pictures of one density: the page fetches the package its screen uses and registers the worker
// with it (index.html), which keeps that one; another density a page asks for later is kept when
// fetched. A device never downloads both for nothing.
const DENSITY = new URL(self.location).searchParams.get("density") === "hd" ? "hd" : "sd";
const ONE_DENSITY = /\/pawvella-[sh]d\.(data|json)$/;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // "no-cache" revalidates with the server rather than trusting the browser's HTTP cache, which may
    // still hold a file of the older version; the first visit has just loaded these, so that is cheap.
    const wanted = ["./", ...FILES, `pawvella-${DENSITY}.data`, `pawvella-${DENSITY}.json`];
    await cache.addAll(wanted.map((path) => new Request(path, { cache: "no-cache" })));
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page is opened with its options in the query (and a launcher may add its own): the page is
    // the same file whatever follows the "?".
    const hit = await cache.match(request, { ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok && ONE_DENSITY.test(new URL(request.url).pathname)) await cache.put(request, response.clone());
    return response;
  })());
});
