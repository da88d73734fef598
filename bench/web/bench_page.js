// The browser benchmark, in one run: the real-frame road (the built-in demo, every frame drawn on
// one thread, at 768 x 1024 and 1080 x 1920 unless --sizes says otherwise) in headless Chromium
// against the native renderer (bench_frames), as median, 99th percentile and worst, each with
// today's renderer beside it and, in the page, the current renderer with pixman's upright scaling
// in place of the own bilinear loop and with pixman's unscaled composites in place of the own OVER
// rows; the page's start-up to its first frame on a first visit and
// on a later one; and the bytes a first visit downloads.
//   node --experimental-websocket bench/web/bench_page.js WEB_DIR BENCH_FRAMES [--sizes WxH,WxH] [--csv FILE]
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve, Tablet } = require("../../tests/web/session.js");

const args = process.argv.slice(2);
const [webDir, benchFrames] = args;
const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const threads = 1;  // the one-thread build against one native thread
const csvFile = option("--csv", "");
const sizes = option("--sizes", "768x1024,1080x1920").split(",");
if (!benchFrames) {
    console.error("usage: bench_page.js WEB_DIR BENCH_FRAMES [--sizes WxH,WxH] [--csv FILE]");
    process.exit(2);
}

function summary(values) {
    const sorted = values.slice().sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { frames: sorted.length, median: at(0.5), p99: at(0.99), worst: sorted[sorted.length - 1] };
}
const ms = (v) => v.toFixed(2).padStart(7);

// The native times for the same road: today's renderer and the current one on one thread.
function nativeRoad(size) {
    const csv = path.join(os.tmpdir(), "bento-bench-web-native.csv");
    execFileSync(benchFrames, ["--reps", "1", "--threads", String(threads), "--sizes", size,
                               "--benchmark_filter", "frames/demo$", "--csv", csv], { stdio: ["ignore", "ignore", "inherit"] });
    const lines = fs.readFileSync(csv, "utf8").trim().split("\n").map((l) => l.split(","));
    const column = (name) => lines[0].indexOf(name);
    const [script, room, today, one] = ["script", "room", "today_ms", "one_thread_ms"].map(column);
    return lines.slice(1).filter((r) => r[script] === "demo")
        .map((r) => ({ room: r[room], today: Number(r[today]), render: Number(r[one]) }));
}

// Where the road stopped part-way (a window size its taps were not made for), size by size.
const stoppedAt = new Set();

// The road in the page at SIZE drawn by renderer WHICH (0 current, 1 pixman's upright scaling, 2
// today's, 3 pixman's unscaled composites), a fresh page each time.
async function pageRoad(server, size, which) {
    const tablet = await Tablet.open("about:blank", { width: 768, height: 1024, dpr: 1 });
    await tablet.browser.page("Page.navigate", { url: server.url + `?sw=0&threads=0&road=${size},1,${which}` });
    const text = await tablet.until("window.bentoStats && window.bentoStats.road", 600000, "the road");
    await tablet.close();
    if (text.startsWith("error")) throw new Error("the road in the page: " + text);
    const lines = text.trim().split("\n");
    const stopped = lines.filter((l) => l.startsWith("#"));
    if (stopped.length) stoppedAt.add(`${size}: ${stopped[0].slice(2)}`);
    return lines.filter((l) => !l.startsWith("#")).map((l) => l.split(","))
        .map((r) => ({ room: r[0], step: Number(r[1]), render: Number(r[2]) }));
}

async function main() {
    const server = await serve(webDir);
    const results = {};
    try {
        // A first visit on a fresh profile: bytes and the time to the first frame.
        let tablet = await Tablet.open("about:blank", { width: 768, height: 1024, dpr: 1 });
        await tablet.browser.page("Network.enable");
        let bytes = 0;
        tablet.browser.on((method, params) => {
            if (method === "Network.loadingFinished") bytes += params.encodedDataLength;
        });
        await tablet.browser.page("Page.navigate", { url: server.url });
        const first = await tablet.started();
        await tablet.until("navigator.serviceWorker.ready.then((r) => !!r.active)", 20000, "the service worker");
        await new Promise((r) => setTimeout(r, 500));
        results.firstVisitBytes = bytes;
        results.firstFrameMs = first.firstFrame;
        results.runtimeReadyMs = first.runtimeReady;
        // A later visit: from the offline copy.
        await tablet.browser.page("Page.reload", {});
        await new Promise((r) => setTimeout(r, 300));
        const again = await tablet.started();
        results.laterFirstFrameMs = again.firstFrame;
        await tablet.close();

        // The road in the page and natively, size by size.
        results.sizes = [];
        const lines = ["size,frame,room,web_render_ms,web_pixman_scaled_ms,web_today_ms,web_pixman_copies_ms,web_step_ms,native_render_ms,native_today_ms"];
        for (const size of sizes) {
            // Where the page's road stopped part-way, the same first frames natively.
            const roads = [await pageRoad(server, size, 0), await pageRoad(server, size, 1), await pageRoad(server, size, 2),
                           await pageRoad(server, size, 3), nativeRoad(size)];
            const frames = Math.min(...roads.map((r) => r.length));
            const [web, pixmanScaled, webToday, pixmanComposite, native] = roads.map((r) => r.slice(0, frames));
            results.sizes.push({
                size,
                web: summary(web.map((f) => f.render)),
                pixmanScaled: summary(pixmanScaled.map((f) => f.render)),
                pixmanComposite: summary(pixmanComposite.map((f) => f.render)),
                webToday: summary(webToday.map((f) => f.render)),
                webStep: summary(web.map((f) => f.step)),
                native: summary(native.map((f) => f.render)),
                nativeToday: summary(native.map((f) => f.today)),
            });
            web.forEach((f, i) => lines.push([size, i, f.room, f.render, pixmanScaled[i] ? pixmanScaled[i].render : "",
                                              webToday[i] ? webToday[i].render : "", pixmanComposite[i].render, f.step,
                                              native[i] ? native[i].render : "", native[i] ? native[i].today : ""].join(",")));
        }
        if (csvFile) fs.writeFileSync(csvFile, lines.join("\n") + "\n");
    } finally {
        server.stop();
    }

    const wasm = fs.statSync(path.join(webDir, "bento.wasm")).size;
    const data = fs.statSync(path.join(webDir, "bento.data")).size;
    const script = fs.statSync(path.join(webDir, "bento.js")).size;
    const row = (name, v) => console.log(`  ${name.padEnd(40)} ${String(v.frames).padStart(5)} ${ms(v.median)} ${ms(v.p99)} ${ms(v.worst)}`);
    const ratio = (name, a, b) => console.log(`  ${name.padEnd(46)} ${(a.median / b.median).toFixed(2)}x   ${(a.p99 / b.p99).toFixed(2)}x   ${(a.worst / b.worst).toFixed(2)}x`);
    const goals = [];
    for (const r of results.sizes) {
        console.log(`road: the demo at ${r.size.replace("x", " x ")}, one thread, render ms a frame`);
        console.log(`  ${"".padEnd(40)} frames  median     p99   worst`);
        row("browser (wasm), today's renderer", r.webToday);
        row("browser (wasm), now", r.web);
        row("browser (wasm), now with pixman's scaling", r.pixmanScaled);
        row("browser (wasm), now with pixman's copies", r.pixmanComposite);
        row("native, today's renderer", r.nativeToday);
        row("native, now", r.native);
        ratio("browser / native, now", r.web, r.native);
        ratio("own copies / pixman's, browser", r.web, r.pixmanComposite);
        ratio("browser now / browser today", r.web, r.webToday);
        console.log(`  the game's own step in the browser: median ${r.webStep.median.toFixed(2)}, p99 ${r.webStep.p99.toFixed(2)}, worst ${r.webStep.worst.toFixed(2)} ms`);
        goals.push(`${r.size} p99 at most 2x native: ${r.web.p99 <= 2 * r.native.p99 ? "met" : "NOT met"}`);
        if (r.size === "1080x1920") {
            goals.push(`1080x1920 p99 at most 1.5x native: ${r.web.p99 <= 1.5 * r.native.p99 ? "met" : "NOT met"}`);
            goals.push(`1080x1920 p99 at most 16.7 / 4 ms: ${r.web.p99 <= 16.7 / 4 ? "met" : "NOT met"}`);
        }
    }
    console.log(`start-up: first frame ${results.firstFrameMs.toFixed(0)} ms after the page was asked for (runtime ready at ${results.runtimeReadyMs.toFixed(0)} ms); a later visit, from the offline copy, ${results.laterFirstFrameMs.toFixed(0)} ms`);
    console.log(`first visit: ${(results.firstVisitBytes / 1e6).toFixed(2)} MB downloaded (wasm ${(wasm / 1e6).toFixed(2)} MB, script ${(script / 1e3).toFixed(0)} KB, pack ${(data / 1e6).toFixed(2)} MB, uncompressed)`);
    for (const s of stoppedAt) console.log(`the road stopped part-way at ${s}`);
    goals.push(`first frame under 1 s: ${results.firstFrameMs < 1000 ? "met" : "NOT met"}`);
    console.log(`goals: ${goals.join("; ")}`);
}

main().catch((e) => {
    console.error("bench_page: " + (e.stack || e));
    process.exit(1);
});
