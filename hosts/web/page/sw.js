// The page's service worker: keeps every file of the game so that it starts from the home screen
// and plays offline after the first visit. The build writes the version and the file list; a new
// build is a new cache, and the old one goes once the new worker takes over.
//
// Answers from the cache carry the cross-origin isolation headers, so the threaded build can run
// on a static host that cannot set headers of its own.
const VERSION = "@BENTO_VERSION@";
const FILES = @BENTO_FILES@;
const CACHE = "bento-" + VERSION;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(names.filter((n) => n.startsWith("bento-") && n !== CACHE).map((n) => caches.delete(n))))
            .then(() => self.clients.claim()));
});

function isolated(response) {
    if (!response || response.status === 0 || response.type === "opaque") return response;
    const headers = new Headers(response.headers);
    headers.set("Cross-Origin-Opener-Policy", "same-origin");
    headers.set("Cross-Origin-Embedder-Policy", "require-corp");
    headers.set("Cross-Origin-Resource-Policy", "same-origin");
    return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith((async () => {
        const cache = await caches.open(CACHE);
        // A page request is answered with the page, whatever its query.
        const key = request.mode === "navigate" ? "./" : request;
        const kept = await cache.match(key, { ignoreSearch: request.mode === "navigate" });
        if (kept) return isolated(kept);
        try {
            return isolated(await fetch(request));
        } catch (error) {
            return new Response("offline and not kept: " + request.url, { status: 504, headers: { "Content-Type": "text/plain" } });
        }
    })());
});
