// A small driver for Debian's headless Chromium over the DevTools protocol, with nothing but
// node: starts the browser with a fresh profile, opens a page, sends commands and waits for
// events. Node 20 needs --experimental-websocket for its WebSocket.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const kChromium = process.env.BENTO_CHROMIUM || "/usr/bin/chromium";

class Browser {
    // Starts Chromium and connects to its first page.
    static async launch(options = {}) {
        const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bento-chromium-"));
        const args = [
            "--headless=new", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-extensions", "--mute-audio", "--autoplay-policy=no-user-gesture-required",
            "--user-data-dir=" + profile, "--remote-debugging-port=0",
            ...(options.args || []), "about:blank",
        ];
        // Chromium's sandbox cannot start for root.
        if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
        const child = spawn(kChromium, args, { stdio: ["ignore", "ignore", "pipe"] });
        const endpoint = await new Promise((resolve, reject) => {
            let text = "";
            const timer = setTimeout(() => reject(new Error("chromium did not start: " + text.slice(-500))), 30000);
            child.stderr.on("data", (chunk) => {
                text += chunk;
                const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
                if (m) {
                    clearTimeout(timer);
                    resolve(m[1]);
                }
            });
            child.on("exit", (code) => {
                clearTimeout(timer);
                reject(new Error("chromium ended (" + code + "): " + text.slice(-500)));
            });
        });
        const browser = new Browser(child, profile, endpoint);
        await browser.connect();
        return browser;
    }

    constructor(child, profile, endpoint) {
        this.child = child;
        this.profile = profile;
        this.endpoint = endpoint;
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = [];
    }

    async connect() {
        const socket = new WebSocket(this.endpoint);
        await new Promise((resolve, reject) => {
            socket.onopen = resolve;
            socket.onerror = () => reject(new Error("cannot reach chromium at " + this.endpoint));
        });
        socket.onmessage = (message) => this.receive(JSON.parse(message.data));
        this.socket = socket;
        const { targetInfos } = await this.send("Target.getTargets");
        const page = targetInfos.find((t) => t.type === "page");
        const { sessionId } = await this.send("Target.attachToTarget", { targetId: page.targetId, flatten: true });
        this.session = sessionId;
    }

    receive(message) {
        if (message.id && this.pending.has(message.id)) {
            const { resolve, reject, method } = this.pending.get(message.id);
            this.pending.delete(message.id);
            if (message.error) reject(new Error(method + ": " + message.error.message));
            else resolve(message.result);
            return;
        }
        if (message.method) for (const listener of this.listeners.slice()) listener(message.method, message.params);
    }

    // A command to the browser (no session) or to the page.
    send(method, params = {}, toPage = false) {
        const id = this.nextId++;
        const message = { id, method, params };
        if (toPage) message.sessionId = this.session;
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.socket.send(JSON.stringify(message));
        });
    }
    page(method, params = {}) { return this.send(method, params, true); }

    on(listener) { this.listeners.push(listener); }

    // Waits for an event of the page for which the test holds.
    waitFor(method, test = () => true, timeoutMs = 20000) {
        return new Promise((resolve, reject) => {
            const timer = setTimeout(() => {
                this.listeners = this.listeners.filter((l) => l !== listener);
                reject(new Error("no " + method + " within " + timeoutMs + " ms"));
            }, timeoutMs);
            const listener = (m, params) => {
                if (m !== method || !test(params)) return;
                clearTimeout(timer);
                this.listeners = this.listeners.filter((l) => l !== listener);
                resolve(params);
            };
            this.listeners.push(listener);
        });
    }

    // The value of a script run in the page (awaited when it is a promise).
    async evaluate(expression) {
        const r = await this.page("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
        if (r.exceptionDetails) throw new Error("in the page: " + (r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text));
        return r.result.value;
    }

    // Polls a script until it gives a true value.
    async until(expression, timeoutMs = 20000, what = expression) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const value = await this.evaluate(expression);
            if (value) return value;
            if (Date.now() > end) throw new Error("timed out waiting for " + what);
            await sleep(25);
        }
    }

    async close() {
        try {
            await this.send("Browser.close");
        } catch (e) { /* already gone */ }
        await new Promise((resolve) => {
            if (this.child.exitCode !== null) return resolve();
            const timer = setTimeout(() => { this.child.kill("SIGKILL"); resolve(); }, 5000);
            this.child.on("exit", () => { clearTimeout(timer); resolve(); });
        });
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

module.exports = { Browser, sleep };
