// The browser benchmark, in one run: the real-frame road (the built-in demo, every frame drawn at
// 768 x 1024 on one thread) in headless Chromium against the native renderer (bench_frames), as
// median, 99th percentile and worst; the page's start-up to its first frame on a first visit and
// on a later one; and the bytes a first visit downloads.
//   node --experimental-websocket bench/web/bench_page.js WEB_DIR BENCH_FRAMES [--csv FILE]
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
if (!benchFrames) {
    console.error("usage: bench_page.js WEB_DIR BENCH_FRAMES [--csv FILE]");
    process.exit(2);
}

function summary(values) {
    const sorted = values.slice().sort((a, b) => a - b);
    const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
    return { frames: sorted.length, median: at(0.5), p99: at(0.99), worst: sorted[sorted.length - 1] };
}
const ms = (v) => v.toFixed(2).padStart(7);

// The native renderer's times for the same road (bench_frames' "now" column).
function nativeRoad() {
    const csv = path.join(os.tmpdir(), "bento-bench-web-native.csv");
    execFileSync(benchFrames, ["--reps", "1", "--threads", String(threads), "--sizes", "768x1024",
                               "--benchmark_filter", "frames/demo$", "--csv", csv], { stdio: ["ignore", "ignore", "inherit"] });
    const rows = fs.readFileSync(csv, "utf8").trim().split("\n").slice(1).map((l) => l.split(","));
    // size,script,frame,room,today_ms,now_ms,changed_pixels
    return rows.filter((r) => r[1] === "demo").map((r) => ({ room: r[3], render: Number(r[5]) }));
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

        // The road in the page.
        tablet = await Tablet.open("about:blank", { width: 768, height: 1024, dpr: 1 });
        await tablet.browser.page("Page.navigate", { url: server.url + "?sw=0&threads=0&road=768x1024,1" });
        const text = await tablet.until("window.bentoStats && window.bentoStats.road", 600000, "the road");
        await tablet.close();
        if (text.startsWith("error")) throw new Error("the road in the page: " + text);
        const web = text.trim().split("\n").map((l) => l.split(",")).map((r) => ({ room: r[0], step: Number(r[1]), render: Number(r[2]) }));
        const native = nativeRoad();
        results.web = summary(web.map((f) => f.render));
        results.webStep = summary(web.map((f) => f.step));
        results.native = summary(native.map((f) => f.render));
        if (csvFile) {
            const lines = ["frame,room,web_render_ms,web_step_ms,native_render_ms"];
            web.forEach((f, i) => lines.push([i, f.room, f.render, f.step, native[i] ? native[i].render : ""].join(",")));
            fs.writeFileSync(csvFile, lines.join("\n") + "\n");
        }
    } finally {
        server.stop();
    }

    const wasm = fs.statSync(path.join(webDir, "bento.wasm")).size;
    const data = fs.statSync(path.join(webDir, "bento.data")).size;
    const script = fs.statSync(path.join(webDir, "bento.js")).size;
    const { web, native } = results;
    console.log(`road: the demo at 768 x 1024, ${threads === 1 ? "one thread" : threads + " render threads"}, render ms a frame`);
    console.log(`                 frames  median     p99   worst`);
    console.log(`  browser (wasm)  ${String(web.frames).padStart(5)} ${ms(web.median)} ${ms(web.p99)} ${ms(web.worst)}`);
    console.log(`  native          ${String(native.frames).padStart(5)} ${ms(native.median)} ${ms(native.p99)} ${ms(native.worst)}`);
    console.log(`  browser / native          ${(web.median / native.median).toFixed(2)}x   ${(web.p99 / native.p99).toFixed(2)}x   ${(web.worst / native.worst).toFixed(2)}x`);
    console.log(`  the game's own step in the browser: median ${results.webStep.median.toFixed(2)}, p99 ${results.webStep.p99.toFixed(2)}, worst ${results.webStep.worst.toFixed(2)} ms`);
    console.log(`start-up: first frame ${results.firstFrameMs.toFixed(0)} ms after the page was asked for (runtime ready at ${results.runtimeReadyMs.toFixed(0)} ms); a later visit, from the offline copy, ${results.laterFirstFrameMs.toFixed(0)} ms`);
    console.log(`first visit: ${(results.firstVisitBytes / 1e6).toFixed(2)} MB downloaded (wasm ${(wasm / 1e6).toFixed(2)} MB, script ${(script / 1e3).toFixed(0)} KB, pack ${(data / 1e6).toFixed(2)} MB, uncompressed)`);
    console.log(`goals: p99 at most 2x native: ${web.p99 <= 2 * native.p99 ? "met" : "NOT met"}; first frame under 1 s: ${results.firstFrameMs < 1000 ? "met" : "NOT met"}`);
}

main().catch((e) => {
    console.error("bench_page: " + (e.stack || e));
    process.exit(1);
});
