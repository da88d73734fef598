// Plays a headless script (the built-in demo unless told) in the page, on a tablet in headless
// Chromium, with real touches in real time: taps, drags and finger moves, waits counted in the
// game's own frames, screenshots of the page at its `shot` lines and its `expect` lines checked
// against the game's state. The whole game from the logo to the photo, as a child plays it.
//   node --experimental-websocket tests/web/play.js WEB_DIR OUT_DIR [SCRIPT]
"use strict";

const fs = require("fs");
const path = require("path");
const { serve, Tablet, sleep, kRoot } = require("./session.js");

const [webDir, outDir, scriptFile] = process.argv.slice(2);
if (!outDir) {
    console.error("usage: play.js WEB_DIR OUT_DIR [SCRIPT]");
    process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const script = fs.readFileSync(scriptFile || path.join(kRoot, "hosts/headless/demo.txt"), "utf8").split("\n");

async function main() {
    const server = await serve(webDir);
    const tablet = await Tablet.open(server.url, { width: 768, height: 1024, dpr: 1 });
    let failed = 0;
    let finger = null;  // where the finger is, in CSS pixels, while it is down
    try {
        await tablet.started();
        for (let n = 0; n < script.length; ++n) {
            const line = script[n].replace(/(^|\s)#(?!\d).*$/, "").trim();
            if (!line) continue;
            const [cmd, ...w] = line.split(/\s+/);
            const num = w.map(Number);
            const where = async (x, y) => tablet.cssOf([x, y]);
            if (cmd === "wait") {
                await tablet.play(num[0]);
            } else if (cmd === "tap") {
                await tablet.tap([num[0], num[1]]);
            } else if (cmd === "tap-node") {
                let target = w[0];
                if (/^bolizhao_shiwu_/.test(target)) {
                    // A dish on the counter: the counter may have slid elsewhere in real time, so
                    // turn it with the arrow until the dish is on the glass, as a child would.
                    target = "#100/page/" + target;
                    for (let turns = 0; turns < 8; ++turns) {
                        const at = await tablet.debug("node " + target);
                        if (at.game && at.game[0] > 60 && at.game[0] < 708) break;
                        await tablet.tap("jiantou_shiwu_xuanze_right");
                        await tablet.play(0.6);
                    }
                }
                await tablet.tap(target);
            } else if (cmd === "drag") {
                await tablet.drag([num[0], num[1]], [num[2], num[3]], num[4]);
            } else if (cmd === "drag-node") {
                await tablet.drag(w[0], w[1], num[2]);
            } else if (cmd === "drag-node-by") {
                const from = (await tablet.debug("node " + w[0])).game;
                await tablet.drag(from, [from[0] + num[1], from[1] + num[2]], num[3]);
            } else if (cmd === "down") {
                finger = await where(num[0], num[1]);
                await tablet.touch("touchStart", [finger]);
            } else if (cmd === "move") {
                finger = await where(num[0], num[1]);
                await tablet.touch("touchMove", [finger]);
            } else if (cmd === "up") {
                await tablet.touch("touchMove", [await where(num[0], num[1])]);
                await tablet.touch("touchEnd", []);
                finger = null;
            } else if (cmd === "shot") {
                await sleep(50);  // the frame of the last tick is on the canvas
                await tablet.screenshot(path.join(outDir, w[0]));
            } else if (cmd === "expect") {
                const state = await tablet.state();
                const want = JSON.parse(w.slice(1).join(" "));
                const ok = JSON.stringify(state[w[0]]) === JSON.stringify(want);
                console.log((ok ? "ok: " : "FAILED: ") + `line ${n + 1}: ${w[0]} is ${JSON.stringify(state[w[0]])}` + (ok ? "" : `, not ${JSON.stringify(want)}`));
                if (!ok) ++failed;
            } else if (cmd === "key" && w[0] === "back") {
                await tablet.browser.page("Input.dispatchKeyEvent", { type: "keyUp", key: "Escape", code: "Escape", windowsVirtualKeyCode: 27 });
            } else if (cmd !== "dump") {
                console.log(`line ${n + 1}: '${cmd}' is not played in the page`);
            }
        }
        if (tablet.errors.length) {
            console.log("FAILED: console errors: " + tablet.errors.join("; "));
            ++failed;
        }
        const photo = await tablet.evaluate("JSON.stringify(bentoStats.lastPhoto || null)");
        console.log("photo handed to the page: " + photo);
    } finally {
        await tablet.close();
        server.stop();
    }
    return failed;
}

main().then((failed) => {
    console.log(failed ? failed + " check(s) failed" : "the script played through in the page");
    process.exit(failed ? 1 : 0);
}, (e) => {
    console.error("FAILED: " + (e.stack || e));
    process.exit(1);
});
