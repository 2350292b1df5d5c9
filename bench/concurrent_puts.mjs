// 200 PUT /api/data of a 1 MB document sent at once, each on its own connection: the host's
// peak thread count and peak memory while it answers them, and how long all of them take.
// Run: node bench/concurrent_puts.mjs [count] [megabytes] (after bash scripts/build.sh).
import { readFile } from 'node:fs/promises';
import { startProgram, sessionHeader } from '../tests/e2e/lib/program.mjs';
import { request } from '../tests/e2e/lib/http.mjs';

const count = Number(process.argv[2] || 200);
const megabytes = Number(process.argv[3] || 1);

// A valid document of about `megabytes` MB: one person with a long note.
function documentOf(bytes) {
  const doc = { version: 1, persons: [{ id: 'p1', name: 'Ida', kind: 'damen', notes: '' }], settings: {} };
  doc.persons[0].notes = 'n'.repeat(bytes - JSON.stringify(doc).length);
  return JSON.stringify(doc);
}

async function status(pid) {
  const t = await readFile(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(t)[1]);
  return { threads: field('Threads'), rss: field('VmRSS'), hwm: field('VmHWM') };
}

const prog = await startProgram();
try {
  const auth = await sessionHeader(prog);
  const body = documentOf(megabytes * 1000 * 1000);
  const pid = prog.proc.pid;
  const idle = await status(pid);
  let peakThreads = idle.threads;
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      const s = await status(pid);
      peakThreads = Math.max(peakThreads, s.threads);
      await new Promise((r) => setTimeout(r, 5));
    }
  })();
  const t0 = process.hrtime.bigint();
  const replies = await Promise.all(Array.from({ length: count }, () =>
    request(prog.origin + '/api/data', { method: 'PUT', body, headers: { ...auth, 'content-type': 'application/json' } })));
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  sampling = false;
  await sampler;
  const after = await status(pid);
  const failed = replies.filter((r) => r.status !== 204);
  if (failed.length) throw new Error(`${failed.length} PUTs failed, first: ${failed[0].status} ${failed[0].body}`);
  console.log(`${count} concurrent PUTs of ${body.length} bytes: all 204 in ${seconds.toFixed(2)} s`);
  console.log(`threads: ${idle.threads} idle, peak ${peakThreads} (sampled every 5 ms)`);
  console.log(`memory: RSS ${(idle.rss / 1024).toFixed(1)} MiB idle, peak (VmHWM) ${(after.hwm / 1024).toFixed(1)} MiB, ` +
    `${(after.rss / 1024).toFixed(1)} MiB after`);
} finally {
  await prog.stop();
}
