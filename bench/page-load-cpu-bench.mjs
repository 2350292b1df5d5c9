// CPU of one page load as the end-to-end harness does it between tests (reload, wait for
// "Bereit"), split into the browser's whole process tree, this node process (playwright's client)
// and the program; also a load followed by a second of rest, and the rest alone. Compare browsers
// by running it twice: FS_CHROMIUM=/usr/bin/chromium node bench/page-load-cpu-bench.mjs 15
// Usage: node bench/page-load-cpu-bench.mjs [loads per round]   (after bash scripts/build.sh)
import { chromium } from 'playwright-core';
import { readdirSync, readFileSync } from 'node:fs';
import { CHROMIUM_ARGS, CHROMIUM_PATH, launchBrowser, openPage, waitStarted, ANNA, BEN, CARA } from '../tests/e2e/lib/browser.mjs';

const loads = Number(process.argv[2] || 15);
const TICK = 100; // USER_HZ

function cpuOf(pid) {
  const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / TICK };
}
// user + system seconds of a process and all its descendants still alive
function treeCpu(root) {
  const procs = new Map();
  for (const p of readdirSync('/proc')) {
    if (!/^\d+$/.test(p)) continue;
    try { procs.set(Number(p), cpuOf(p)); } catch { /* gone */ }
  }
  let sum = 0;
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    sum += procs.get(pid)?.cpu ?? 0;
    for (const [child, s] of procs) if (s.ppid === pid) todo.push(child);
  }
  return sum;
}

const server = await chromium.launchServer({ executablePath: CHROMIUM_PATH, args: CHROMIUM_ARGS });
process.env.FS_E2E_BROWSER = server.wsEndpoint();
const browserPid = server.process().pid;
const browser = await launchBrowser();
const document = { persons: [{ ...ANNA, measures: { brust: 92, taille: 74, huefte: 100, koerpergroesse: 168 } }, BEN,
  { ...CARA, birth: '2018-05-01', measures: { koerpergroesse: 128 } }] };
const s = await openPage(browser, { document });
const load = async () => { await s.page.reload(); await waitStarted(s.page); };
const ways = {
  'load': load,
  'load, then 1 s': async () => { await load(); await s.page.waitForTimeout(1000); },
  '1 s at rest': () => s.page.waitForTimeout(1000),
};
const rows = {};
try {
  for (let round = 0; round < 3; round++) {
    for (const [name, f] of Object.entries(ways)) {
      await f();
      const b0 = treeCpu(browserPid), n0 = process.cpuUsage(), p0 = treeCpu(s.prog.proc.pid), t0 = performance.now();
      for (let i = 0; i < loads; i++) await f();
      const n1 = process.cpuUsage();
      const per = (x) => (x * 1000 / loads).toFixed(0);
      (rows[name] ||= []).push([per(treeCpu(browserPid) - b0), per((n1.user + n1.system - n0.user - n0.system) / 1e6),
        per(treeCpu(s.prog.proc.pid) - p0), per((performance.now() - t0) / 1000)].join('/'));
    }
  }
} finally {
  await s.close();
  await browser.close();
  await server.close();
}
console.log(`${CHROMIUM_PATH}, ${loads} per round, three rounds; ms per operation: browser CPU / node CPU / program CPU / wall`);
for (const [name, r] of Object.entries(rows)) console.log(`${name.padEnd(16)} ${r.join('   ')}`);
