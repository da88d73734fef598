// What the browser tests and the benchmark share: the page served by scripts/serve-web, a
// tablet in headless Chromium (its size, pixel ratio and touch screen), real touches at game
// points, the game's state, the canvas as pixels, and the console watched for errors.
"use strict";

const { spawn } = require("child_process");
const path = require("path");
const { Browser, sleep } = require("./cdp.js");

const kRoot = path.join(__dirname, "..", "..");

// Serves dir on a free port of 127.0.0.1; resolves to { url, stop() }.
function serve(dir) {
    return new Promise((resolve, reject) => {
        const child = spawn("python3", [path.join(kRoot, "scripts", "serve-web"), "--dir", dir, "--port", "0"],
                            { stdio: ["ignore", "pipe", "pipe"] });
        let text = "";
        const onData = (chunk) => {
            text += chunk;
            const m = text.match(/the game is at (http:\/\/\S+)/);
            if (m) resolve({ url: m[1], stop: () => child.kill("SIGTERM") });
        };
        child.stdout.on("data", onData);
        child.stderr.on("data", onData);
        child.on("exit", (code) => reject(new Error("serve-web ended (" + code + "): " + text)));
    });
}

class Tablet {
    // A browser showing the page at width x height CSS pixels and the pixel ratio, as a touch
    // screen. Console errors and exceptions are collected in `errors`.
    static async open(url, { width = 768, height = 1024, dpr = 2, seed = 1, args = [] } = {}) {
        const browser = await Browser.launch({ args });
        const tablet = new Tablet(browser);
        await tablet.setUp(width, height, dpr);
        await browser.page("Page.navigate", { url: url + "?seed=" + seed });
        return tablet;
    }

    constructor(browser) {
        this.browser = browser;
        this.errors = [];
        this.logs = [];
        this.dpr = 1;
        browser.on((method, params) => {
            if (method === "Runtime.consoleAPICalled") {
                const text = params.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(" ");
                this.logs.push(params.type + ": " + text);
                if (params.type === "error" || params.type === "assert") this.errors.push("console: " + text);
            } else if (method === "Runtime.exceptionThrown") {
                const d = params.exceptionDetails;
                this.errors.push("exception: " + (d.exception ? d.exception.description : d.text));
            } else if (method === "Log.entryAdded" && params.entry.level === "error") {
                this.errors.push("browser: " + params.entry.text + (params.entry.url ? " (" + params.entry.url + ")" : ""));
            }
        });
    }

    async setUp(width, height, dpr) {
        const b = this.browser;
        await b.page("Runtime.enable");
        await b.page("Log.enable");
        await b.page("Page.enable");
        await b.page("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
        await this.turn(width, height, dpr);
    }

    // The tablet's screen: turning it is a new size, and the page gets its resize event.
    async turn(width, height, dpr = this.dpr) {
        this.dpr = dpr;
        const landscape = width > height;
        await this.browser.page("Emulation.setDeviceMetricsOverride", {
            width, height, deviceScaleFactor: dpr, mobile: true,
            screenOrientation: { type: landscape ? "landscapePrimary" : "portraitPrimary", angle: landscape ? 90 : 0 },
        });
    }

    evaluate(expression) { return this.browser.evaluate(expression); }
    until(expression, timeoutMs, what) { return this.browser.until(expression, timeoutMs, what); }

    async started(timeoutMs = 30000) {
        await this.until("window.bentoStats && window.bentoStats.firstFrame > 0", timeoutMs, "the first frame");
        return this.evaluate("JSON.parse(JSON.stringify(bentoStats))");
    }
    async debug(request) { return JSON.parse(await this.evaluate("bentoDebug(" + JSON.stringify(request) + ")")); }
    async state() { return this.debug("state"); }
    async recording() { return this.evaluate("bentoDebug('recording')"); }
    async room() { return (await this.state()).room; }
    async waitRoom(room, timeoutMs = 15000) {
        await this.until("(() => { try { return JSON.parse(bentoDebug('state')).room === " + JSON.stringify(room) + "; } catch (e) { return false; } })()",
                         timeoutMs, "room " + room);
    }

    // Where a game point or a node's centre is, in CSS pixels of the page.
    async cssOf(target) {
        const request = typeof target === "string" ? "node " + target : "point " + target[0] + " " + target[1];
        const where = await this.debug(request);
        if (!where.page) throw new Error("not on the page: " + request);
        return [where.page[0] / this.dpr, where.page[1] / this.dpr];
    }

    touch(type, points) {
        return this.browser.page("Input.dispatchTouchEvent", {
            type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })),
        });
    }
    async tap(target) {
        const p = await this.cssOf(target);
        await this.touch("touchStart", [p]);
        await sleep(40);
        await this.touch("touchEnd", []);
    }
    // A finger from one place to another over the seconds given, one move an animation frame.
    async drag(from, to, seconds) {
        const a = await this.cssOf(from), b = await this.cssOf(to);
        await this.touch("touchStart", [a]);
        const start = Date.now();
        for (;;) {
            await sleep(16);
            const t = Math.min(1, (Date.now() - start) / (seconds * 1000));
            await this.touch("touchMove", [[a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t]]);
            if (t >= 1) break;
        }
        await this.touch("touchEnd", []);
    }

    // Waits until the game has run this many seconds of its own frames (the page may run them
    // slower than real time on a busy machine).
    async play(seconds, timeoutMs = 30000 + seconds * 4000) {
        const from = await this.evaluate("bentoStats.frames");
        const to = from + Math.round(seconds * 60);
        await this.until("bentoStats.frames >= " + to + " || bentoStats.resting", timeoutMs, seconds + " s of game frames");
        if (await this.evaluate("bentoStats.resting")) await sleep(Math.max(0, seconds * 1000 - 0));
    }

    // Waits until the game rests (draws nothing) for a while.
    async rest(timeoutMs = 15000) {
        await this.until("window.bentoStats.resting", timeoutMs, "the game to rest");
    }

    // The canvas against a PNG (decoded by the browser): the pixels that differ in colour and the
    // box around them, or the two sizes when they differ.
    async compareCanvas(png) {
        return this.evaluate(`(async () => {
            const bytes = Uint8Array.from(atob(${JSON.stringify(png.toString("base64"))}), (c) => c.charCodeAt(0));
            const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }),
                                                   { premultiplyAlpha: "none", colorSpaceConversion: "none" });
            const canvas = document.getElementById("game");
            if (bitmap.width !== canvas.width || bitmap.height !== canvas.height)
                return { differ: -1, png: [bitmap.width, bitmap.height], canvas: [canvas.width, canvas.height] };
            const other = new OffscreenCanvas(bitmap.width, bitmap.height);
            const g = other.getContext("2d");
            g.drawImage(bitmap, 0, 0);
            const a = g.getImageData(0, 0, other.width, other.height).data;
            const b = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
            let differ = 0, x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
            for (let i = 0; i < a.length; i += 4) {
                if (a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2]) continue;
                ++differ;
                const x = (i / 4) % canvas.width, y = Math.floor(i / 4 / canvas.width);
                x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
            }
            return { differ, box: differ ? [x0, y0, x1 + 1, y1 + 1] : [] };
        })()`);
    }

    async screenshot(file) {
        const shot = await this.browser.page("Page.captureScreenshot", { format: "png" });
        require("fs").writeFileSync(file, Buffer.from(shot.data, "base64"));
    }

    close() { return this.browser.close(); }
}

// A test's checks: each says ok or FAILED with what it checks; `runChecks` runs the test's main,
// prints the tally and exits non-zero when a check failed or the test threw.
let failures = 0;
function check(ok, what) {
    console.log((ok ? "ok: " : "FAILED: ") + what);
    if (!ok) ++failures;
}

function runChecks(main) {
    main().then(() => {
        console.log(failures ? failures + " check(s) failed" : "all checks passed");
        process.exit(failures ? 1 : 0);
    }, (e) => {
        console.error("FAILED: " + (e.stack || e));
        process.exit(1);
    });
}

module.exports = { serve, Tablet, sleep, kRoot, check, runChecks };
