// Where the window's memory goes beyond a bare WebKitGTK window's: resident size by process
// (UI, web, network) and mapping (a library, the program, anonymous memory), program minus bare
// window, for every difference of at least 0.3 MiB. Resident size rather than PSS, so that
// other WebKit programs on the machine do not change the split.
// Usage (after `bash scripts/build.sh`; needs libwebkit2gtk-4.1-dev for the peer):
//   xvfb-run -a dbus-run-session -- node bench/window_memory_by_mapping.mjs
// FS_PROGRAM names another build of the program.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { childrenOf, docText, sleep } from '../tests/gui/lib/webdriver.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const program = process.env.FS_PROGRAM || join(root, 'build/fadenschachtel');
const SETTLE_MS = 8000;

async function tree(pid) {
  const out = [pid];
  for (const c of await childrenOf(pid)) out.push(...(await tree(c)));
  return out;
}

// { "web: /usr/lib/…/libwebkit2gtk-4.1.so…": KiB, … } for a process and its descendants.
async function residentByMapping(pid) {
  const out = {};
  for (const p of await tree(pid)) {
    const comm = (await readFile(`/proc/${p}/comm`, 'utf8').catch(() => '')).trim();
    const kind = /WebProces/.test(comm) ? 'web' : /NetworkPr/.test(comm) ? 'network' : p === pid ? 'UI' : comm;
    const smaps = await readFile(`/proc/${p}/smaps`, 'utf8').catch(() => '');
    let name = null;
    for (const line of smaps.split('\n')) {
      const m = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
      if (m) {
        const file = m[1] === '' ? '[anon]' : m[1].startsWith(root) || m[1] === program ? '(the program)' : m[1].replace(/^\/SYSV.*/, '[X shared memory]');
        name = `${kind}: ${file}`;
        continue;
      }
      const r = /^Rss:\s+(\d+)/.exec(line);
      if (r && name) out[name] = (out[name] || 0) + Number(r[1]);
    }
  }
  return out;
}

async function measure(bin, args, env) {
  const p = spawn(bin, args, { env, stdio: 'ignore' });
  try {
    await sleep(SETTLE_MS);
    return await residentByMapping(p.pid);
  } finally {
    p.kill('SIGTERM');
    await new Promise((r) => p.once('exit', r));
  }
}

const dir = await mkdtemp(join(tmpdir(), 'fs-mem-'));
try {
  const bare = join(dir, 'bare_window');
  execFileSync('sh', ['-c', `cc -O2 -o ${bare} ${join(root, 'bench/bare_window.c')} $(pkg-config --cflags --libs webkit2gtk-4.1)`]);
  const file = join(dir, 'daten.json');
  await writeFile(file, docText({
    persons: [
      { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' },
      { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f' },
    ],
    settings: { lastPerson: 'p-anna' },
  }));
  const env = { ...process.env, XDG_RUNTIME_DIR: dir, NO_AT_BRIDGE: '1' };
  const a = await measure(bare, [], env);
  const b = await measure(program, ['-data', file], env);
  const mib = (k) => (k / 1024).toFixed(1);
  const rows = [...new Set([...Object.keys(a), ...Object.keys(b)])]
    .map((k) => [k, (b[k] || 0) - (a[k] || 0), a[k] || 0, b[k] || 0])
    .filter((r) => Math.abs(r[1]) >= 300)
    .sort((x, y) => y[1] - x[1]);
  console.log('| process: mapping | window − bare | bare | window |\n| --- | --- | --- | --- |');
  for (const [k, d, x, y] of rows) console.log(`| ${k} | ${mib(d)} MiB | ${mib(x)} | ${mib(y)} |`);
  const sum = (o) => Object.values(o).reduce((s, v) => s + v, 0);
  console.log(`| all | ${mib(sum(b) - sum(a))} MiB | ${mib(sum(a))} | ${mib(sum(b))} |`);
} finally {
  await rm(dir, { recursive: true, force: true });
}
