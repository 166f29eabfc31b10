// Keeps one whole version of the game on the device, so that a second visit starts and plays with no
// network at all. The build writes the version (a hash of the files) and each file's SHA-256 in.
//
// A version is never mixed with another: its files are fetched into a cache of their own at install,
// and the worker that serves them only takes over once no page of the older version is open (no
// skipWaiting), at which point the older caches are deleted whole.
//
// A version is kept only when every file is the one the build made: a network may answer with some
// other page (a hotel's sign-in page in place of the program), and a site caught half-way through a
// deploy serves new files beside old ones. Such a version fails to install and is never used; the
// version kept before it goes on serving, and the next visit tries again.

const VERSION = "@PAWVELLA_WEB_VERSION@";
const FILES = @PAWVELLA_WEB_FILES@;
const PREFIX = "pawvella-";
const CACHE = PREFIX + VERSION;
// The pictures of one density: the page fetches the package its screen uses and registers the worker
// with it (pawvella-keep.js), which keeps that one; another density a page asks for later is kept when
// fetched. A device never downloads both for nothing.
const DENSITY = new URL(self.location).searchParams.get("density") === "hd" ? "hd" : "sd";
const ONE_DENSITY = /\/pawvella-[sh]d\.(data|json)$/;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

// The file as the network gives it now, once its bytes are the build's.
async function checked(path, sha256) {
  // "no-cache" revalidates with the server rather than trusting the browser's HTTP cache, which may
  // still hold a file of the older version; the first visit has just loaded these, so that is cheap.
  // What the HTTP cache holds may be stale all the same (a file of an earlier visit that the server
  // calls unchanged by its date): one more try then asks the network for the whole file.
  let found = "";
  for (const mode of ["no-cache", "reload"]) {
    const response = await fetch(new Request(path, { cache: mode }));
    if (!response.ok) throw new Error(`${path}: ${response.status} ${response.statusText}`);
    found = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
    if (found === sha256) return response;
  }
  throw new Error(`${path} is not this version's file (SHA-256 ${found}, not ${sha256})`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    // The page is also asked for as the folder it is in; of the pictures with two densities, the one
    // this device's page fetched.
    const wanted = [["./", FILES["index.html"]], ...Object.entries(FILES).filter(([path]) =>
      !ONE_DENSITY.test("/" + path) || path.startsWith(`pawvella-${DENSITY}.`))];
    try {
      const responses = await Promise.all(wanted.map(([path, sha256]) => checked(path, sha256)));
      const cache = await caches.open(CACHE);
      await Promise.all(responses.map((response, i) => cache.put(wanted[i][0], response)));
    } catch (error) {
      await caches.delete(CACHE);
      console.log(`[worker] version ${VERSION} is not kept: ${error.message}`);
      throw error;
    }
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
    // The page is opened with its options in the query (and a launcher may add its own): the page is
    // the same file whatever follows the "?". A cache the page dropped is not made again here.
    const hit = await caches.match(request, { cacheName: CACHE, ignoreSearch: true });
    if (hit) return hit;
    const response = await fetch(request);
    const path = new URL(request.url).pathname;
    if (response.ok && ONE_DENSITY.test(path) && (await caches.has(CACHE))) {
      // The other density, asked for later, joins the version once it checks out like the rest.
      const sha256 = FILES[path.slice(path.lastIndexOf("/") + 1)];
      const found = hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer()));
      if (found === sha256) await (await caches.open(CACHE)).put(request, response.clone());
    }
    return response;
  })());
});
