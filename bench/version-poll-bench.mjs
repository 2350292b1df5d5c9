// What noticing another device's change costs the host while nothing changes: the page asks
// GET /api/data/version every 2 s while it is idle. Measures the host's CPU time (all threads,
// /proc/PID/stat) for N polls sent back to back over one kept-alive connection, as the page's
// fetch sends them, against the host's own CPU time while idle for the same number of seconds
// without polls; then the cost per hour of polling (1800 polls) and the latency of one poll.
// Run: node bench/version-poll-bench.mjs [N=1800] [IDLE_SECONDS=30] (after bash scripts/build.sh).
import { readFile, writeFile } from 'node:fs/promises';
import { startProgram, sessionHeader } from '../tests/e2e/lib/program.mjs';

const N = Number(process.argv[2] || 1800);
const IDLE_S = Number(process.argv[3] || 30);
const TICK = 100;  // clock ticks per second (sysconf(_SC_CLK_TCK) on Linux)

async function cpuSeconds(pid) {
  const stat = await readFile(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) / TICK;  // utime, stime
}

// A household file of about 100 KB, so that a hash on every poll would show.
const persons = Array.from({ length: 40 }, (_, i) => ({ id: `p${i}`, name: `Person ${i}`, kind: 'kinder',
  notes: 'x'.repeat(2000), measures: { koerpergroesse: 100 + i } }));
const doc = JSON.stringify({ version: 1, persons, settings: {} });

const prog = await startProgram({ document: doc });
try {
  const auth = await sessionHeader(prog);
  const poll = async () => {
    const res = await fetch(prog.origin + '/api/data/version', { headers: auth });
    if (res.status !== 200) throw new Error(`version: ${res.status}`);
    return (await res.json()).version;
  };
  const pid = prog.proc.pid;
  // The file's last change must be seconds old before its digest is kept.
  await new Promise((r) => setTimeout(r, 2500));
  await poll();

  const idle0 = await cpuSeconds(pid);
  await new Promise((r) => setTimeout(r, IDLE_S * 1000));
  const idle = (await cpuSeconds(pid)) - idle0;

  const lat = [];
  const c0 = await cpuSeconds(pid);
  for (let i = 0; i < N; i++) {
    const t = performance.now();
    await poll();
    lat.push(performance.now() - t);
  }
  const polled = (await cpuSeconds(pid)) - c0;

  // The same with the file changing before every poll: the digest is computed each time.
  const M = Math.min(N, 300);
  let c1 = await cpuSeconds(pid);
  for (let i = 0; i < M; i++) {
    await writeFile(prog.dataPath, doc.replace('"p0"', `"p0-${i}"`));
    await poll();
  }
  const changing = (await cpuSeconds(pid)) - c1;

  lat.sort((a, b) => a - b);
  const load = (await readFile('/proc/loadavg', 'utf8')).split(' ')[0];
  const perPoll = polled / N;
  console.log(`load ${load}; data file ${doc.length} bytes`);
  console.log(`idle host: ${(idle * 1000).toFixed(0)} ms CPU in ${IDLE_S} s = ${(idle / IDLE_S * 3600).toFixed(2)} s per hour`);
  console.log(`${N} polls, file unchanged: ${(polled * 1000).toFixed(0)} ms CPU, ${(perPoll * 1e6).toFixed(0)} µs per poll = ` +
              `${(perPoll * 1800).toFixed(2)} s CPU per hour at one poll every 2 s`);
  console.log(`${M} polls, file changed before each: ${(changing / M * 1e6).toFixed(0)} µs per poll`);
  console.log(`poll latency: median ${lat[lat.length >> 1].toFixed(2)} ms, p90 ${lat[Math.floor(lat.length * 0.9)].toFixed(2)} ms` +
              ` (the change shows at most 2 s + this after it lands)`);
} finally {
  await prog.stop();
}
