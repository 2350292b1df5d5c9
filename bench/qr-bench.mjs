// Times QR.toSvg as the share dialog calls it (size 210) when the user picks another address:
// a full 213-byte text (version 10, the worst case) and a share address (version 4).
// Wall-clock times, and the process's CPU time per call (less disturbed by other load).
// "first call" is a freshly loaded script's first toSvg (no warm-up, median over 30 loads).
// With --browser the same is measured inside Debian's chromium (playwright-core), where the page
// runs.
// Usage: node bench/qr-bench.mjs [runs] [--browser]
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';

const source = path.join(path.dirname(fileURLToPath(import.meta.url)), '../web/qr.js');
const code = fs.readFileSync(source, 'utf8');
function freshQr() {
  const context = vm.createContext({});
  vm.runInContext(code, context, { filename: source });
  return context.QR;
}
const QR = freshQr();

const args = process.argv.slice(2);
const runs = Number(args.find((a) => /^\d+$/.test(a))) || 300;
// A text of exactly `bytes` UTF-8 bytes from mixed one- to four-byte characters.
function mixed(bytes) {
  let text = '';
  for (const ch of 'Größe 38 – Maß für Jürgen 🧵 '.repeat(20)) {
    if (Buffer.byteLength(text + ch) > bytes) break;
    text += ch;
  }
  return text + '.'.repeat(bytes - Buffer.byteLength(text));
}

const cases = [
  ['213 bytes, version 10', mixed(213)],
  ['share address, version 4', 'http://192.168.178.23:8766/h/9f3c0b7e21d84a56c0e1f2a3b4c5d6e7'],
];

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

console.log(`node ${process.version}, ${runs} runs each after 30 warm-up calls`);
for (const [name, text] of cases) {
  const size = QR.encode(text).length;
  for (let i = 0; i < 30; i++) QR.toSvg(text, { size: 210 });
  const times = [], cpu = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now(), startCpu = process.cpuUsage();
    QR.toSvg(text, { size: 210 });
    const used = process.cpuUsage(startCpu);
    times.push(performance.now() - start);
    cpu.push((used.user + used.system) / 1000);
  }
  times.sort((a, b) => a - b);
  cpu.sort((a, b) => a - b);
  const firsts = [];
  for (let i = 0; i < 30; i++) {
    const fresh = freshQr();
    const start = performance.now();
    fresh.toSvg(text, { size: 210 });
    firsts.push(performance.now() - start);
  }
  firsts.sort((a, b) => a - b);
  const ms = (t) => t.toFixed(2).padStart(6);
  console.log(`${name.padEnd(26)} ${Buffer.byteLength(text)} bytes, ${size}×${size}: ` +
    `median ${ms(quantile(times, 0.5))} ms, p95 ${ms(quantile(times, 0.95))} ms, ` +
    `min ${ms(times[0])} ms, max ${ms(times[times.length - 1])} ms; ` +
    `CPU median ${ms(quantile(cpu, 0.5))} ms; first call median ${ms(quantile(firsts, 0.5))} ms`);
}

if (args.includes('--browser')) await browserBench();

// In a page: first call after loading the script (a fresh page each time), then warm calls.
async function browserBench() {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
  try {
    const version = browser.version();
    console.log(`chromium ${version}: first call median over 15 fresh pages, then ${runs} warm runs`);
    for (const [name, text] of cases) {
      const firsts = [];
      let warm = [];
      for (let i = 0; i < 15; i++) {
        const page = await browser.newPage();
        await page.setContent(`<script>${code}</script>`);
        const result = await page.evaluate(([t, n]) => {
          const times = [];
          for (let k = 0; k <= n; k++) {
            const start = performance.now();
            QR.toSvg(t, { size: 210 });
            times.push(performance.now() - start);
          }
          return times;
        }, [text, i === 0 ? runs : 0]);
        firsts.push(result[0]);
        if (i === 0) warm = result.slice(31);
        await page.close();
      }
      firsts.sort((a, b) => a - b);
      warm.sort((a, b) => a - b);
      const ms = (t) => t.toFixed(2).padStart(6);
      console.log(`${name.padEnd(26)} first call median ${ms(quantile(firsts, 0.5))} ms ` +
        `(max ${ms(firsts[firsts.length - 1])} ms), warm median ${ms(quantile(warm, 0.5))} ms`);
    }
  } finally {
    await browser.close();
  }
}
