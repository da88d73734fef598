// The page around the game: loads the build that suits the browser, gives the game a canvas the
// size of the page in device pixels, turns pointer events, keys, the back button and the page
// being hidden into the game's touches, back key and background calls, draws the frames the game
// makes (and nothing while it rests), plays its sounds through WebAudio, and answers what the game
// asks of its host: the exit prompt, rewarded videos (granted at once by the game's host side), the
// photo. Whatever stops the game from starting is said on the page.
"use strict";

(() => {
    const canvas = document.getElementById("game");
    const loading = document.getElementById("loading");
    const shade = document.getElementById("shade");
    const messagePanel = document.getElementById("message");
    const exitPanel = document.getElementById("exit");
    const goodbyePanel = document.getElementById("goodbye");

    // What tests and the benchmark read: start-up times, frames drawn, problems seen.
    const stats = { started: performance.now(), runtimeReady: 0, firstFrame: 0, frames: 0, draws: 0, build: "" };
    window.bentoStats = stats;
    // The game's answers to tests (WebHost::debug): "state", "recording", "node PATH", "point X Y".
    window.bentoDebug = (request) => (game ? game.ccall("bento_debug", "string", ["string"], [request]) : "{}");
    window.bentoHold = (on) => {
        held = !!on;
        if (!held) {
            lastTick = 0;
            wake();
        }
    };

    function say(text, fatal) {
        messagePanel.querySelector("p").textContent = text;
        messagePanel.querySelector("button").hidden = !!fatal;
        messagePanel.hidden = false;
        shade.hidden = false;
        loading.hidden = true;
        (fatal ? console.error : console.warn)("bento: " + text);
    }
    messagePanel.querySelector("button").addEventListener("click", () => {
        messagePanel.hidden = true;
        shade.hidden = exitPanel.hidden;
    });

    // --- what the browser must have -------------------------------------------------------------

    // A module with an exception tag and a try block: valid only where WebAssembly exceptions are.
    const kExceptionsProbe = new Uint8Array([
        0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,  // magic, version
        0x01, 0x04, 0x01, 0x60, 0x00, 0x00,              // type: () -> ()
        0x03, 0x02, 0x01, 0x00,                          // one function of that type
        0x0d, 0x03, 0x01, 0x00, 0x00,                    // one tag of that type
        0x0a, 0x07, 0x01, 0x05, 0x00, 0x06, 0x40, 0x0b, 0x0b,  // body: try end end
    ]);

    function missingFeature() {
        if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
            return "This browser cannot run WebAssembly, which the game needs. Please open it in a recent Chrome, Edge, Firefox or Safari.";
        let exceptions = false;
        try {
            exceptions = WebAssembly.validate(kExceptionsProbe);
        } catch (e) {
            exceptions = false;
        }
        if (!exceptions)
            return "This browser is too old for the game (it has no WebAssembly exceptions). Please update it: Chrome 95, Safari 15.2 or Firefox 100 and newer work.";
        return "";
    }

    // --- sound ----------------------------------------------------------------------------------

    // Sound through WebAudio for the game's audio engine. The game addresses effects by its own
    // ids; a sound is decoded once from the game's files and kept by path. Until the first touch
    // unlocks the audio context, what plays is queued by the context itself and heard afterwards.
    class PageAudio {
        constructor() {
            this.context = null;
            this.buffers = new Map();   // path -> Promise<AudioBuffer|null>
            this.effects = new Map();   // id -> { source, gain, done, paused, offset, started, buffer, loop, pitch }
            this.music = null;          // the same kind of record for the track
            this.musicVolume = 1;
            this.effectsVolume = 1;
            this.readFile = null;
            this.refused = false;
            const Context = window.AudioContext || window.webkitAudioContext;
            if (!Context) {
                console.warn("bento: this browser has no WebAudio: the game plays silently");
                return;
            }
            try {
                this.context = new Context();
            } catch (e) {
                console.warn("bento: the browser refused an audio context (" + e.message + "): the game plays silently");
                this.context = null;
            }
        }
        available() { return !!this.context; }
        // Called from a touch: browsers start sound only after the player has touched the page.
        unlock() {
            const c = this.context;
            if (!c || c.state !== "suspended" || this.hidden) return;
            c.resume().catch((e) => {
                if (this.refused) return;
                this.refused = true;
                console.warn("bento: the browser refused to start the sound (" + e.message + "): the game plays silently");
            });
        }
        hide() {
            this.hidden = true;
            if (this.context && this.context.state === "running") this.context.suspend().catch(() => {});
        }
        show() {
            this.hidden = false;
            if (this.context && this.context.state === "suspended") this.context.resume().catch(() => {});
        }
        decoded(path) {
            let p = this.buffers.get(path);
            if (p) return p;
            p = new Promise((resolve) => {
                let bytes;
                try {
                    bytes = this.readFile(path);
                } catch (e) {
                    resolve(null);  // the game has logged the missing file already
                    return;
                }
                const copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
                this.context.decodeAudioData(copy, resolve, () => {
                    console.warn("bento: cannot decode the sound " + path);
                    resolve(null);
                });
            });
            this.buffers.set(path, p);
            return p;
        }
        // Starts a record's buffer at its offset; the record learns when it ends by itself.
        start(record, volume) {
            const c = this.context;
            const source = c.createBufferSource();
            source.buffer = record.buffer;
            source.loop = record.loop;
            source.playbackRate.value = record.pitch;
            let last = source;
            if (record.pan && c.createStereoPanner) {
                const panner = c.createStereoPanner();
                panner.pan.value = record.pan;
                last.connect(panner);
                last = panner;
            }
            last.connect(record.gain);
            record.gain.gain.value = volume;
            record.gain.connect(c.destination);
            source.onended = () => {
                if (record.source === source && !record.paused) record.done = true;
            };
            const duration = record.buffer.duration;
            const offset = duration > 0 ? record.offset % duration : 0;
            source.start(0, offset);
            record.source = source;
            record.started = c.currentTime - offset / record.pitch;
        }
        halt(record) {
            if (!record || !record.source) return;
            const source = record.source;
            record.source = null;
            try { source.stop(); } catch (e) { /* never started */ }
            source.disconnect();
        }
        newRecord(path, loop, pitch, pan, gainValue) {
            const record = { source: null, gain: null, done: false, paused: false, stopped: false, offset: 0, started: 0,
                             buffer: null, loop, pitch, pan, gainValue };
            if (!this.context) {
                record.done = true;
                return record;
            }
            record.gain = this.context.createGain();
            this.decoded(path).then((buffer) => {
                if (record.stopped) return;
                if (!buffer) {
                    record.done = true;
                    return;
                }
                record.buffer = buffer;
                if (!record.paused) this.start(record, record.volume());
            });
            return record;
        }
        pause(record) {
            if (!record || record.paused || record.done) return;
            record.paused = true;
            if (record.source) {
                record.offset = (this.context.currentTime - record.started) * record.pitch;
                this.halt(record);
            }
        }
        resume(record) {
            if (!record || !record.paused) return;
            record.paused = false;
            if (record.buffer && !record.done && !record.stopped) this.start(record, record.volume());
        }
        stop(record) {
            if (!record) return;
            record.stopped = true;
            this.halt(record);
        }

        playMusic(path, loop) {
            this.stopMusic();
            const record = this.newRecord(path, loop, 1, 0, 1);
            record.volume = () => this.musicVolume;
            this.music = record;
        }
        stopMusic() {
            this.stop(this.music);
            this.music = null;
        }
        pauseMusic() { this.pause(this.music); }
        resumeMusic() { this.resume(this.music); }
        setMusicVolume(v) {
            this.musicVolume = v;
            if (this.music && this.music.gain) this.music.gain.gain.value = v;
        }
        isMusicDone() { return !!this.music && this.music.done; }

        playEffect(id, path, loop, pitch, pan, gain) {
            const record = this.newRecord(path, loop, pitch, pan, gain);
            record.volume = () => this.effectsVolume * record.gainValue;
            this.effects.set(id, record);
        }
        stopEffect(id) {
            this.stop(this.effects.get(id));
            this.effects.delete(id);
        }
        pauseEffect(id) { this.pause(this.effects.get(id)); }
        resumeEffect(id) { this.resume(this.effects.get(id)); }
        setEffectsVolume(v) {
            this.effectsVolume = v;
            for (const record of this.effects.values()) if (record.gain) record.gain.gain.value = record.volume();
        }
        isEffectDone(id) {
            const record = this.effects.get(id);
            if (!record) return true;
            if (record.done) this.effects.delete(id);
            return record.done;
        }
        preloadEffect(path) { if (this.context) this.decoded(path); }
        unloadEffect(path) { this.buffers.delete(path); }
    }

    // --- the game -------------------------------------------------------------------------------

    let game = null;        // the emscripten module once it runs
    let frame = null;       // ImageData over the game's picture in the module's memory
    let frameBuffer = null; // the memory the ImageData was made on (it changes when memory grows)
    let context2d = null;
    let rafPending = false;
    let wakeTimer = 0;
    let lastTick = 0;
    let hidden = document.visibilityState === "hidden";
    let paused = false;     // a dialog stands over the game
    let ended = false;
    let held = false;       // a test holds the game still to compare its picture
    const audio = new PageAudio();

    // The page in device pixels; the game caps its own size (see WebHost).
    function pageSize() {
        const dpr = window.devicePixelRatio || 1;
        const width = canvas.clientWidth || window.innerWidth;
        const height = canvas.clientHeight || window.innerHeight;
        return { dpr, width: Math.max(1, Math.round(width * dpr)), height: Math.max(1, Math.round(height * dpr)) };
    }

    function present() {
        const ptr = game._bento_frame_pixels();
        const w = canvas.width, h = canvas.height;
        // An ImageData straight over the game's memory; the threaded build's memory is shared,
        // which an ImageData may not be, so there the changed rows are copied into one of its own.
        const shared = typeof SharedArrayBuffer === "function" && game.HEAPU8.buffer instanceof SharedArrayBuffer;
        if (!frame || (!shared && frameBuffer !== game.HEAPU8.buffer)) {
            frameBuffer = game.HEAPU8.buffer;
            frame = shared ? new ImageData(w, h) : new ImageData(new Uint8ClampedArray(frameBuffer, ptr, w * h * 4), w, h);
        }
        const x0 = game._bento_dirty_x0(), y0 = game._bento_dirty_y0();
        const x1 = game._bento_dirty_x1(), y1 = game._bento_dirty_y1();
        if (shared && x1 > x0 && y1 > y0) {
            const heap = game.HEAPU8;
            for (let y = y0; y < y1; ++y) {
                const from = ptr + (y * w + x0) * 4;
                frame.data.set(heap.subarray(from, from + (x1 - x0) * 4), (y * w + x0) * 4);
            }
        }
        if (x1 > x0 && y1 > y0) context2d.putImageData(frame, 0, 0, x0, y0, x1 - x0, y1 - y0);
        stats.draws++;
        if (!stats.firstFrame) {
            stats.firstFrame = performance.now();
            loading.hidden = true;
        }
    }

    function tick(now) {
        rafPending = false;
        if (!game || hidden || paused || ended || held) return;
        const seconds = lastTick ? (now - lastTick) / 1000 : 0;
        lastTick = now;
        const sleep = game._bento_advance(seconds);
        stats.frames = game._bento_frames();
        if (game._bento_draw()) present();
        schedule(sleep);
    }

    // Runs the next tick on an animation frame, now or after the game's own sleep; at rest with
    // no timer pending nothing is scheduled until the player does something.
    function schedule(sleep) {
        clearTimeout(wakeTimer);
        wakeTimer = 0;
        if (hidden || paused || ended) return;
        if (sleep <= 0.02) {
            wake();
        } else if (Number.isFinite(sleep)) {
            wakeTimer = setTimeout(wake, Math.max(0, sleep * 1000 - 4));
        } else {
            lastTick = 0;  // the game's clock does not run while nothing waits
            stats.resting = true;
        }
    }

    function wake() {
        stats.resting = false;
        if (rafPending || !game || hidden || paused || ended) return;
        rafPending = true;
        requestAnimationFrame(tick);
    }

    // --- touches, keys, the back button, the page hidden -----------------------------------------

    const fingers = new Map();  // pointerId -> the game's touch id
    const kPhases = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3 };

    function touchId(pointerId) {
        let id = fingers.get(pointerId);
        if (id !== undefined) return id;
        const used = new Set(fingers.values());
        for (id = 0; used.has(id); ++id) {}
        fingers.set(pointerId, id);
        return id;
    }

    function onPointer(event) {
        event.preventDefault();
        if (!game || paused || ended) return;
        const phase = kPhases[event.type];
        if (phase === 0) {
            if (event.pointerType === "mouse" && event.button !== 0) return;
            audio.unlock();
            canvas.focus({ preventScroll: true });
            try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* released already */ }
        } else if (!fingers.has(event.pointerId)) {
            return;  // a mouse moving without a button, or a finger the game never saw go down
        }
        const id = touchId(event.pointerId);
        if (phase >= 2) fingers.delete(event.pointerId);
        const rect = canvas.getBoundingClientRect();
        const dpr = window.devicePixelRatio || 1;
        // Coalesced moves of one frame all go to the game, so a fast stroke keeps its shape.
        const moves = phase === 1 && event.getCoalescedEvents ? event.getCoalescedEvents() : [];
        for (const e of moves.length ? moves : [event])
            game._bento_pointer(id, phase, (e.clientX - rect.left) * dpr, (e.clientY - rect.top) * dpr);
        wake();
    }
    for (const type of Object.keys(kPhases)) canvas.addEventListener(type, onPointer, { passive: false });
    canvas.addEventListener("lostpointercapture", (event) => {
        if (fingers.has(event.pointerId)) onPointer(new PointerEvent("pointercancel", event));
    });
    // No scrolling, zooming, selection or long-press menu anywhere on the page while playing.
    for (const type of ["touchstart", "touchmove", "gesturestart", "gesturechange", "dblclick"])
        document.addEventListener(type, (e) => {
            // The dialogs' buttons keep their taps.
            if (e.cancelable && !(e.target.closest && e.target.closest(".panel"))) e.preventDefault();
        }, { passive: false });
    for (const type of ["contextmenu", "selectstart", "dragstart"])
        document.addEventListener(type, (e) => e.preventDefault());
    document.addEventListener("wheel", (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });

    function backKey() {
        if (!game || ended) return;
        if (!exitPanel.hidden) {
            answerExit(false);  // back again over the prompt: keep playing
            return;
        }
        if (paused) return;
        game._bento_back();
        wake();
    }
    window.addEventListener("keydown", (e) => {
        if (e.key === "Escape" || e.key === "Backspace") e.preventDefault();
    });
    window.addEventListener("keyup", (e) => {
        if (e.key !== "Escape" && e.key !== "Backspace") return;
        e.preventDefault();
        backKey();
    });
    // The browser's back button: one page of history of our own, taken back each time it is used.
    function guardHistory() {
        if (!history.state || !history.state.bento) history.pushState({ bento: true }, "");
    }
    window.addEventListener("popstate", () => {
        if (ended) return;
        guardHistory();
        backKey();
    });

    function setHidden(nowHidden) {
        if (nowHidden === hidden || !game) {
            hidden = nowHidden;
            return;
        }
        hidden = nowHidden;
        if (hidden) {
            fingers.clear();
            game._bento_visibility(0);
            audio.hide();
            clearTimeout(wakeTimer);
        } else {
            game._bento_visibility(1);
            audio.show();
            lastTick = 0;
            wake();
        }
    }
    document.addEventListener("visibilitychange", () => setHidden(document.visibilityState === "hidden"));
    window.addEventListener("pagehide", () => setHidden(true));
    window.addEventListener("pageshow", () => setHidden(document.visibilityState === "hidden"));

    function refit() {
        if (!game) return;
        const page = pageSize();
        game._bento_resize(page.width, page.height);
    }
    window.addEventListener("resize", refit);
    window.addEventListener("orientationchange", refit);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", refit);

    // --- what the game asks of the page ------------------------------------------------------------

    function showPanel(panel) {
        panel.hidden = false;
        shade.hidden = false;
    }

    function askExit() {
        paused = true;
        fingers.clear();
        showPanel(exitPanel);
        exitPanel.querySelector("button").focus();
    }

    function answerExit(leave) {
        exitPanel.hidden = true;
        shade.hidden = messagePanel.hidden;
        paused = false;
        game._bento_dialog_closed();
        if (!leave) {
            lastTick = 0;
            wake();
            return;
        }
        ended = true;
        audio.hide();
        showPanel(goodbyePanel);
        // Out of the page where the browser allows it: a window of its own closes, a tab goes
        // back to what came before the game.
        try { window.close(); } catch (e) { /* not ours to close */ }
        if (history.length > 2) history.go(-2);
    }
    exitPanel.addEventListener("click", (e) => {
        const answer = e.target.dataset && e.target.dataset.answer;
        if (answer) answerExit(answer === "leave");
    });
    goodbyePanel.querySelector("button").addEventListener("click", () => location.reload());

    let photos = 0;
    async function photo(method, path) {
        let bytes;
        try {
            bytes = audio.readFile(path);
        } catch (e) {
            say("The photo could not be made.", false);
            return;
        }
        const name = "bento-photo-" + (++photos) + ".png";
        const file = new File([bytes], name, { type: "image/png" });
        const canShare = !!(navigator.canShare && navigator.share && navigator.canShare({ files: [file] }));
        const share = async () => {
            try {
                await navigator.share({ files: [file], title: "My lunch box" });
                return true;
            } catch (e) {
                return e && e.name === "AbortError";  // the player closed the sheet
            }
        };
        const download = () => {
            const url = URL.createObjectURL(file);
            const link = document.createElement("a");
            link.href = url;
            link.download = name;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(url), 60000);
        };
        stats.lastPhoto = { method, name, bytes: bytes.length };
        if (method === "savePrintScreen") {
            download();
            if (canShare) await share();
        } else if (method === "sharePrintScreen") {
            if (!(canShare && await share())) {
                download();
                say("This browser cannot share pictures: the photo was downloaded as " + name + ".", false);
            }
        } else if (canShare) {
            await share();  // mail is one of the places the share sheet offers
        } else {
            download();
            say("This browser cannot send e-mail: the photo was downloaded as " + name + ", ready to attach to a message.", false);
        }
    }

    // The calls the game's host side makes into the page.
    const pageCalls = {
        audio,
        askExit,
        photo: (method, path) => { photo(method, path); },
        packDamage: (text) => say("Some of the game's files are damaged, so parts of it may look wrong:\n" + text, false),
        setReader: (reader) => { audio.readFile = reader; },
    };

    // --- loading ----------------------------------------------------------------------------------

    async function fetchBytes(url, what) {
        let response;
        try {
            response = await fetch(url);
        } catch (e) {
            throw new Error("The " + what + " could not be loaded (" + e.message + "). Check the connection and reload the page.");
        }
        if (!response.ok)
            throw new Error("The " + what + " could not be loaded: " + url + " answered " + response.status + ". Reload the page, or put every file of build/web on the server.");
        return response.arrayBuffer();
    }

    function loadScript(url) {
        return new Promise((resolve, reject) => {
            const script = document.createElement("script");
            script.src = url;
            script.onload = resolve;
            script.onerror = () => reject(new Error("The game's script " + url + " could not be loaded. Reload the page."));
            document.head.appendChild(script);
        });
    }

    async function start() {
        const missing = missingFeature();
        if (missing) {
            say(missing, true);
            return;
        }
        const info = JSON.parse(new TextDecoder().decode(await fetchBytes("bento-build.json", "description of the build")));
        // The threaded build only where the page is cross-origin isolated (shared memory).
        const threaded = !!(info.threaded && window.crossOriginIsolated && typeof SharedArrayBuffer === "function"
                            && !/[?&]threads=0/.test(location.search));
        const build = threaded ? info.threaded : info.single;
        stats.build = threaded ? "threaded" : "single";
        const [pack] = await Promise.all([fetchBytes(info.pack, "game's pictures and sounds"), loadScript(build.script)]);
        if (pack.byteLength !== info.packBytes)
            throw new Error("The game's pictures and sounds arrived incomplete (" + pack.byteLength + " of " + info.packBytes + " bytes). Reload the page.");
        const page = pageSize();
        const factory = window[build.factory];
        if (typeof factory !== "function") throw new Error("The game's script " + build.script + " is not a build of the game.");
        game = await factory({
            page: pageCalls,
            getPreloadedPackage: () => pack,
            locateFile: (file) => file,
            print: (text) => console.log(text),
            printErr: (text) => (/^\[error\]/.test(text) ? console.error : /^\[warning\]/.test(text) ? console.warn : console.log)(text),
            onAbort: (what) => say("The game stopped with an error (" + what + "). Reload the page to play again.", true),
        });
        stats.runtimeReady = performance.now();
        // ?road=WxH[,THREADS]: the benchmark's road (bench/web) in place of a game.
        const road = /[?&]road=(\d+)x(\d+)(?:,(\d+))?/.exec(location.search);
        if (road) {
            loading.textContent = "Timing the road…";
            await new Promise((resolve) => setTimeout(resolve, 50));
            stats.road = game.ccall("bento_time_road", "string", ["number", "number", "number"],
                                    [Number(road[1]), Number(road[2]), Number(road[3] || 1)]);
            loading.textContent = "Done.";
            return;
        }
        // A fresh game every visit; ?seed=N plays a given one again (tests, a bug to show).
        const seedAsked = /[?&]seed=(\d+)/.exec(location.search);
        const seed = seedAsked ? Number(seedAsked[1]) >>> 0 : (Math.random() * 0x7fffffff) | 0;
        const status = game._bento_start(page.width, page.height, audio.available() ? 1 : 0, seed);
        if (status !== 0) {
            say("The game's pictures and sounds are not a game pack. Rebuild it with ./dev web.", true);
            game = null;
            return;
        }
        canvas.width = game._bento_game_width();
        canvas.height = game._bento_game_height();
        context2d = canvas.getContext("2d", { alpha: false });
        guardHistory();
        if (!hidden) wake();
        else game._bento_visibility(0);
    }

    window.addEventListener("error", (e) => {
        if (!stats.firstFrame) say("The game could not start: " + (e.message || "an error in its script") + ". Reload the page.", true);
    });
    // The offline copy is made once the game runs, from what the browser has just loaded.
    start().then(() => {
        if ("serviceWorker" in navigator && window.isSecureContext && !/[?&]sw=0/.test(location.search))
            navigator.serviceWorker.register("sw.js").catch((e) => console.warn("bento: no offline play: " + e.message));
    }, (e) => say(e.message || String(e), true));
})();
