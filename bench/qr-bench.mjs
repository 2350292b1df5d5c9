// Times QR.toSvg as the share dialog calls it (size 210) when the user picks another address:
// a full 213-byte text (version 10, the worst case) and a share address (version 4).
//
//   page realm   web/qr.js run as a classic script in node's own realm, as a browser runs it
//   vm context   loaded into a fresh vm context, as the tests load it (global lookups are slower)
//   chromium     (with --browser) inside Debian's chromium through playwright-core
//
// "warm" is the median over `runs` calls after 30 warm-up calls: wall-clock time, and the
// process's CPU time per call, which other load on the machine disturbs less. "first call" is
// the first toSvg of a freshly loaded script (median over fresh vm contexts or fresh pages).
// Usage: node bench/qr-bench.mjs [runs] [--browser]
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { CHROMIUM_PATH } from '../tests/e2e/lib/browser.mjs';

const source = path.join(path.dirname(fileURLToPath(import.meta.url)), '../web/qr.js');
const code = fs.readFileSync(source, 'utf8');
const args = process.argv.slice(2);
const runs = Number(args.find((a) => /^\d+$/.test(a))) || 300;

function freshContextQr() {
  const context = vm.createContext({});
  vm.runInContext(code, context, { filename: source });
  return context.QR;
}

function pageRealmQr() {
  vm.runInThisContext(code, { filename: source });
  return globalThis.QR;
}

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

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (t) => `${t.toFixed(2).padStart(6)} ms`;

function warm(QR, text) {
  for (let i = 0; i < 30; i++) QR.toSvg(text, { size: 210 });
  const wall = [], cpu = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now(), startCpu = process.cpuUsage();
    QR.toSvg(text, { size: 210 });
    const used = process.cpuUsage(startCpu);
    wall.push(performance.now() - start);
    cpu.push((used.user + used.system) / 1000);
  }
  return { wall: median(wall), cpu: median(cpu) };
}

function firstCalls(text, loads) {
  const times = [];
  for (let i = 0; i < loads; i++) {
    const QR = freshContextQr();
    const start = performance.now();
    QR.toSvg(text, { size: 210 });
    times.push(performance.now() - start);
  }
  return median(times);
}

console.log(`node ${process.version}, ${runs} warm runs per case`);
const realm = pageRealmQr();
for (const [name, text] of cases) {
  const size = realm.encode(text).length;
  const a = warm(realm, text);
  const b = warm(freshContextQr(), text);
  console.log(`${name} (${Buffer.byteLength(text)} bytes, ${size}×${size})`);
  console.log(`  page realm  warm ${ms(a.wall)} wall, ${ms(a.cpu)} CPU`);
  console.log(`  vm context  warm ${ms(b.wall)} wall, ${ms(b.cpu)} CPU; first call ${ms(firstCalls(text, 30))}`);
}

if (args.includes('--browser')) await browserBench();

async function browserBench() {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: CHROMIUM_PATH,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
  });
  try {
    console.log(`chromium ${browser.version()}: first call over 15 fresh pages, then ${runs} warm runs`);
    for (const [name, text] of cases) {
      const firsts = [];
      let warmTimes = [];
      for (let i = 0; i < 15; i++) {
        const page = await browser.newPage();
        await page.setContent(`<script>${code}</script>`);
        const times = await page.evaluate(([t, n]) => {
          const out = [];
          for (let k = 0; k <= n; k++) {
            const start = performance.now();
            QR.toSvg(t, { size: 210 });
            out.push(performance.now() - start);
          }
          return out;
        }, [text, i === 0 ? runs + 30 : 0]);
        firsts.push(times[0]);
        if (i === 0) warmTimes = times.slice(31);
        await page.close();
      }
      console.log(`${name}`);
      console.log(`  chromium    warm ${ms(median(warmTimes))} wall; first call ${ms(median(firsts))}`);
    }
  } finally {
    await browser.close();
  }
}
