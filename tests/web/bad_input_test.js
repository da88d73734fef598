// What the page says when it cannot start as it should, in headless Chromium: a browser without
// WebAssembly exceptions, a pack that is missing or cut short, and an audio context the browser
// refuses (the game then plays silently and says so in the console). Never a blank canvas.
//   node --experimental-websocket tests/web/bad_input_test.js WEB_DIR OUT_DIR
"use strict";

const fs = require("fs");
const path = require("path");
const { serve, Tablet, check, runChecks } = require("./session.js");

const [webDir, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error("usage: bad_input_test.js WEB_DIR OUT_DIR");
    process.exit(2);
}


// A copy of the page whose pack is changed by `damage` (a folder of links to the real files).
function pageWith(name, damage) {
    const dir = path.join(outDir, name);
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    for (const f of fs.readdirSync(webDir)) fs.symlinkSync(path.resolve(webDir, f), path.join(dir, f));
    damage(dir);
    return dir;
}

// Opens the page (with a script run before the page's own, when given) and waits for its message.
async function message(dir, before) {
    const server = await serve(dir);
    const tablet = await Tablet.open("about:blank", { width: 768, height: 1024, dpr: 1 });
    try {
        if (before) await tablet.browser.page("Page.addScriptToEvaluateOnNewDocument", { source: before });
        await tablet.browser.page("Page.navigate", { url: server.url + "?sw=0" });
        await tablet.until("(() => { const m = document.getElementById('message'); return !!m && !m.hidden; })()", 20000,
                           "the page's message");
        return await tablet.evaluate("document.querySelector('#message p').textContent");
    } finally {
        await tablet.close();
        server.stop();
    }
}

async function main() {
    fs.mkdirSync(outDir, { recursive: true });
    const old = await message(webDir, "WebAssembly.validate = () => false;");
    check(/WebAssembly exceptions/.test(old), "a browser without WebAssembly exceptions is told to update: " + old);

    const missing = await message(pageWith("no-pack", (dir) => fs.rmSync(path.join(dir, "bento.data"))));
    check(/could not be loaded/.test(missing) && /404/.test(missing), "a missing pack is said: " + missing);

    const cut = await message(pageWith("cut-pack", (dir) => {
        const data = path.join(dir, "bento.data");
        const bytes = fs.readFileSync(data);
        fs.rmSync(data);
        fs.writeFileSync(data, bytes.subarray(0, bytes.length >> 1));
    }));
    check(/incomplete/.test(cut), "a pack cut short is said: " + cut);

    // The audio context refused: the game starts and plays; the console says it is silent.
    const server = await serve(webDir);
    const tablet = await Tablet.open("about:blank", { width: 768, height: 1024, dpr: 1 });
    try {
        await tablet.browser.page("Page.addScriptToEvaluateOnNewDocument", {
            source: "window.AudioContext = function () { throw new Error('not allowed'); }; window.webkitAudioContext = undefined;",
        });
        await tablet.browser.page("Page.navigate", { url: server.url + "?sw=0&threads=0" });
        await tablet.started();
        await tablet.waitRoom("title");
        check(tablet.logs.some((l) => /refused an audio context.*silently/.test(l)), "a refused audio context is said in the console");
        check(tablet.errors.length === 0, "and the game plays without an error" + (tablet.errors.length ? ": " + tablet.errors.join("; ") : ""));
    } finally {
        await tablet.close();
        server.stop();
    }
}

runChecks(main);
