// Start-up and memory of the real window against a bare WebKitGTK window in the same run.
// Usage (after `bash scripts/build.sh`; needs webkit2gtk-driver and libwebkit2gtk-4.1-dev):
//   xvfb-run -a dbus-run-session -- node bench/window_vs_bare.mjs [rounds]
// Start-up: from the process's start (its start time in /proc) to the first frame after the
// page is drawn, read inside the page: for the program the frame after the person page's heading
// is in the DOM (read through WebKitWebDriver), for the bare window the frame after its page's
// load. Memory: PSS of the process and all its descendants (the WebKit processes) 3 s later.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDriver, openWindow, childrenOf, sleep, until } from '../tests/gui/lib/webdriver.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const rounds = Number(process.argv[2] || 5);

const HZ = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());
const bootMs = Number(/btime (\d+)/.exec(readFileSync('/proc/stat', 'utf8'))[1]) * 1000;
// The process's start as epoch ms (10 ms steps at the usual 100 ticks a second).
function startedAt(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return bootMs + (Number(fields[19]) * 1000) / HZ;
}

async function tree(pid) {
  const out = [pid];
  for (const c of await childrenOf(pid)) out.push(...(await tree(c)));
  return out;
}

async function pssMiB(pid) {
  let kb = 0;
  for (const p of await tree(pid)) {
    const t = await readFile(`/proc/${p}/smaps_rollup`, 'utf8').catch(() => '');
    const m = /^Pss:\s+(\d+)/m.exec(t);
    if (m) kb += Number(m[1]);
  }
  return kb / 1024;
}

const median = (a) => { const s = [...a].sort((x, y) => x - y); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };

// A household like a real one: two persons, the first shown at start.
const DOC = {
  persons: [
    { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' },
    { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f' },
  ],
  settings: { lastPerson: 'p-anna' },
};

async function programRound(driver) {
  const w = await openWindow(driver, { document: DOC, size: null });
  try {
    const start = startedAt(w.program);
    // Installed at once after the session opens; the heading may already be there.
    const drawn = await w.evaluateAsync(`const done = arguments[arguments.length - 1];
      const frame = () => requestAnimationFrame(() => requestAnimationFrame(() => done(Date.now())));
      const seen = () => document.querySelector('#main h1, #main h2');
      if (seen()) frame(); else new MutationObserver((_, o) => { if (seen()) { o.disconnect(); frame(); } }).observe(document, { subtree: true, childList: true });`);
    await sleep(3000);
    return { ms: drawn - start, pss: await pssMiB(w.program) };
  } finally {
    await w.close();
  }
}

async function bareRound(bin, env) {
  const p = spawn(bin, [], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  let out = '';
  p.stdout.on('data', (d) => { out += d; });
  try {
    const start = startedAt(p.pid);
    const drawn = await until('the bare window', async () => Number((/drawn (\d+)/.exec(out) || [])[1]), 30000);
    await sleep(3000);
    return { ms: drawn - start, pss: await pssMiB(p.pid) };
  } finally {
    p.kill('SIGTERM');
    await new Promise((r) => p.once('exit', r));
  }
}

const dir = await mkdtemp(join(tmpdir(), 'fs-bare-'));
const bin = join(dir, 'bare_window');
execFileSync('sh', ['-c', `cc -O2 -o ${bin} ${join(root, 'bench/bare_window.c')} $(pkg-config --cflags --libs webkit2gtk-4.1)`]);
const driver = await startDriver();
const prog = [], bare = [];
try {
  // Alternating rounds so that the machine's load falls on both alike.
  for (let i = 0; i < rounds; i++) {
    bare.push(await bareRound(bin, driver.env));
    prog.push(await programRound(driver));
    console.log(`round ${i + 1}: window ${prog[i].ms.toFixed(0)} ms ${prog[i].pss.toFixed(0)} MiB, bare ${bare[i].ms.toFixed(0)} ms ${bare[i].pss.toFixed(0)} MiB`);
  }
} finally {
  await driver.stop();
  await rm(dir, { recursive: true, force: true });
}
const row = (name, f, unit) => {
  const a = median(prog.map(f)), b = median(bare.map(f));
  console.log(`| ${name} | ${a.toFixed(0)} ${unit} | ${b.toFixed(0)} ${unit} | ${(a / b).toFixed(2)} × |`);
};
console.log(`\nmedians of ${rounds} rounds, load average ${readFileSync('/proc/loadavg', 'utf8').split(' ')[0]}`);
console.log('| figure | window | bare window | ratio |\n| --- | --- | --- | --- |');
row('start → first drawn page', (r) => r.ms, 'ms');
row('PSS, process and WebKit processes', (r) => r.pss, 'MiB');
