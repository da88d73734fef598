// The page in headless Chromium, on a tablet at pixel ratio 2 touched with real touch events: it
// starts, the play button takes a tap, the food choice opens the cake, the tin is dragged into the
// oven, the tablet turns from portrait to landscape and the oven's switch still takes a tap
// through the new letterbox; then the canvas must equal what the native runner draws when it
// replays the page's own session, and the console must hold no error. The back key's exit prompt
// is the page's dialog, and a second visit plays offline from the service worker.
//   node --experimental-websocket tests/web/page_test.js WEB_DIR RUNNER ASSETS OUT_DIR
"use strict";

const { execFileSync } = require("child_process");
const fs = require("fs");
const path = require("path");
const { serve, Tablet, sleep, check, runChecks } = require("./session.js");

const [webDir, runner, assets, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error("usage: page_test.js WEB_DIR RUNNER ASSETS OUT_DIR");
    process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });


async function main() {
    const server = await serve(webDir);
    let tablet;
    try {
        tablet = await Tablet.open(server.url, { width: 768, height: 1024, dpr: 2 });
        const stats = await tablet.started();
        check(stats.build === "single" || stats.build === "threaded", "the page started the " + stats.build + " build");
        const size = await tablet.evaluate("[document.getElementById('game').width, document.getElementById('game').height]");
        check(size[0] === 1536 && size[1] === 2048, "the game's window is the page in device pixels: " + size.join(" x "));
        const style = await tablet.evaluate("getComputedStyle(document.getElementById('game')).touchAction + ' ' + getComputedStyle(document.body).userSelect");
        check(style === "none none", "no touch gestures or selection on the page (" + style + ")");

        await tablet.waitRoom("title");
        await tablet.play(1.5);  // the buttons grow in
        await tablet.tap("begin4_start");
        await tablet.waitRoom(6);
        check(true, "a touch on the play button reached the food choice");
        await tablet.screenshot(path.join(outDir, "food-choice.png"));

        await tablet.play(3.1);  // the counter slides in
        // The right arrow turns the counter until the cake's cover is on the glass.
        const cake = "#100/page/bolizhao_shiwu_dangao";
        for (let turns = 0; turns < 6 && (await tablet.cssOf(cake))[0] > 700; ++turns) {
            await tablet.tap("jiantou_shiwu_xuanze_right");
            await tablet.play(0.6);
        }
        await tablet.tap(cake);
        await tablet.waitRoom(2);
        check(true, "the cake's cover opened the cake workshop");
        await tablet.play(2);
        // The tin from its stand into the oven (the game is twice the design size here).
        await tablet.drag([572 * 2, 434 * 2], [210 * 2, 520 * 2], 0.8);
        await tablet.play(0.5);
        await tablet.screenshot(path.join(outDir, "tin-in-oven-portrait.png"));

        // Turn the tablet: the picture keeps its pixels and re-fits the page; touches follow it.
        await tablet.turn(1024, 768);
        await tablet.until("(() => { const r = document.getElementById('game').getBoundingClientRect(); return r.width === 1024 && r.height === 768; })()", 5000, "the page to turn");
        const turned = await tablet.evaluate("[document.getElementById('game').width, document.getElementById('game').height]");
        check(turned[0] === 1536 && turned[1] === 2048, "turned to landscape the game keeps its size");
        const button = await tablet.cssOf("kaiguan_pizza_zhizuo");
        const box = { left: (1024 - 768 * 0.75) / 2, width: 768 * 0.75 };
        check(button[0] > box.left && button[0] < box.left + box.width, "the oven switch is inside the letterbox in landscape");
        await tablet.tap("kaiguan_pizza_zhizuo");
        await tablet.play(2.5);
        await tablet.screenshot(path.join(outDir, "baking-landscape.png"));
        // Held still, the canvas shows the frame after the last one in the page's session.
        await tablet.evaluate("bentoHold(true)");

        // The same touches in the native runner: the page's session replayed, its last frame
        // against the canvas.
        const script = (await tablet.recording()) + "shot native.png\ndump\n";
        const scriptFile = path.join(outDir, "page-session.txt");
        fs.writeFileSync(scriptFile, script);
        execFileSync(runner, ["--headless", "--assets", assets, "--script", scriptFile, "--out", outDir], { stdio: ["ignore", "ignore", "pipe"] });
        const same = await tablet.compareCanvas(fs.readFileSync(path.join(outDir, "native.png")));
        check(same.differ === 0, "the canvas equals the native runner's frame for the same touches (" + JSON.stringify(same) + ")");
        await tablet.screenshot(path.join(outDir, "page-landscape.png"));
        await tablet.evaluate("bentoHold(false)");

        // The back key: the game asks to leave, the page shows its dialog, keep playing closes it.
        await tablet.browser.page("Input.dispatchKeyEvent", { type: "keyDown", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
        await tablet.browser.page("Input.dispatchKeyEvent", { type: "keyUp", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
        await tablet.until("!document.getElementById('exit').hidden", 5000, "the exit dialog");
        await tablet.screenshot(path.join(outDir, "exit-dialog.png"));
        const stay = await tablet.evaluate("(() => { const r = document.querySelector('#exit [data-answer=stay]').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()");
        await tablet.touch("touchStart", [stay]);
        await tablet.touch("touchEnd", []);
        await tablet.until("document.getElementById('exit').hidden", 5000, "the dialog to close");
        check((await tablet.room()) === 2, "back then keep playing: still in the cake workshop");

        // The page hidden stops the game; shown again it goes on from where it was.
        await tablet.browser.page("Emulation.setFocusEmulationEnabled", { enabled: false });
        await tablet.evaluate("Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true }); document.dispatchEvent(new Event('visibilitychange')); true");
        const hiddenFrames = await tablet.evaluate("bentoStats.frames");
        await sleep(500);
        check((await tablet.evaluate("bentoStats.frames")) === hiddenFrames, "hidden, the page runs no frames");
        await tablet.evaluate("Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true }); document.dispatchEvent(new Event('visibilitychange')); true");
        const recording = await tablet.recording();
        check(/host background\n[\s\S]*host foreground/.test(recording), "the game heard background and foreground");

        check(tablet.errors.length === 0, "no console error" + (tablet.errors.length ? ": " + tablet.errors.join("; ") : ""));

        // Offline: the service worker kept every file; the network gone, the page still starts.
        await tablet.until("navigator.serviceWorker.ready.then((r) => !!r.active)", 15000, "the service worker");
        await tablet.until("caches.keys().then((k) => Promise.all(k.map((n) => caches.open(n).then((c) => c.keys())))).then((l) => l.flat().length >= 10)", 15000, "the offline copy");
        await tablet.browser.page("Network.enable");
        await tablet.browser.page("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
        server.stop();
        await tablet.browser.page("Page.reload", { ignoreCache: false });
        const again = await tablet.started();
        check(again.firstFrame > 0, "offline, the page starts from its service worker");
    } finally {
        if (tablet) await tablet.close();
        server.stop();
    }
}

runChecks(main);
