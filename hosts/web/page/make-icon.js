// Draws the home-screen icon (the lunch box of icon.svg) as a square PNG, for browsers that want
// a picture rather than an SVG.   node make-icon.js OUT.png SIZE
"use strict";
const fs = require("fs");
const zlib = require("zlib");

const [out, sizeText] = process.argv.slice(2);
const size = Number(sizeText) || 512;
const k = size / 512;

// The shapes of icon.svg in its 512 units, drawn in order.
const shapes = [
    ["rect", 0, 0, 512, 512, 96, "#ffcf4a"],
    ["rect", 64, 132, 384, 276, 40, "#c0392b"],
    ["rect", 88, 156, 336, 228, 24, "#fff7e8"],
    ["rect", 88, 156, 160, 228, 24, "#fbfbf5"],
    ["circle", 138, 220, 30, "#2e2e2e"],
    ["circle", 198, 312, 30, "#2e2e2e"],
    ["rect", 262, 170, 148, 96, 18, "#7cc24f"],
    ["circle", 300, 326, 38, "#f08a24"],
    ["circle", 372, 326, 38, "#e84d6c"],
    ["circle", 372, 326, 12, "#fff7e8"],
];

function inside(shape, x, y) {
    if (shape[0] === "circle") {
        const [, cx, cy, r] = shape;
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
    }
    const [, rx, ry, w, h, r] = shape;
    if (x < rx || y < ry || x > rx + w || y > ry + h) return false;
    const dx = Math.max(rx + r - x, 0, x - (rx + w - r));
    const dy = Math.max(ry + r - y, 0, y - (ry + h - r));
    return dx * dx + dy * dy <= r * r;
}

const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
const pixels = Buffer.alloc(size * size * 4);
const samples = [0.25, 0.75];
for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
        const sum = [0, 0, 0, 0];
        for (const sy of samples) for (const sx of samples) {
            const x = (px + sx) / k, y = (py + sy) / k;
            let colour = null;
            for (const shape of shapes) if (inside(shape, x, y)) colour = shape[shape.length - 1];
            if (!colour) continue;
            const c = rgb(colour);
            sum[0] += c[0]; sum[1] += c[1]; sum[2] += c[2]; sum[3] += 255;
        }
        const covered = sum[3] / 255;
        const o = (py * size + px) * 4;
        for (let i = 0; i < 3; ++i) pixels[o + i] = covered ? Math.round(sum[i] / covered) : 0;
        pixels[o + 3] = Math.round(sum[3] / 4);
    }
}

function crc32(buf) {
    let c = ~0;
    for (const b of buf) {
        c ^= b;
        for (let i = 0; i < 8; ++i) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
    }
    return ~c >>> 0;
}
function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "ascii");
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
    return Buffer.concat([head, data, tail]);
}
const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header[8] = 8;  // bits per channel
header[9] = 6;  // RGBA
const rows = Buffer.alloc(size * (size * 4 + 1));
for (let y = 0; y < size; ++y) pixels.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
fs.writeFileSync(out, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows)), chunk("IEND", Buffer.alloc(0)),
]));
