// Nothing on this machine or the home network may stop saving: connections without the secret
// that never send their body, floods of connections under a real file limit (prlimit), and the
// program's end while requests are under way. Also where exports go without -savedir and with
// which mode, and the German texts of system errors.
import { describe, it, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, readdir, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import net from 'node:net';
import { join } from 'node:path';
import { startProgram, sessionHeader, waitExit } from './lib/program.mjs';
import { request } from './lib/http.mjs';

const doc = (n) => JSON.stringify({ version: 1, persons: [{ id: 'p' + n }], settings: {}, n });

// request() that fails after `ms` instead of waiting as long as the server lets it.
function timed(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, rej) => { timer = setTimeout(() => rej(new Error(`${what}: no answer within ${ms} ms`)), ms); });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

async function session(opts) {
  const prog = await startProgram(opts);
  const auth = await sessionHeader(prog);
  const api = (path, o = {}) => request(prog.origin + path, { ...o, headers: { ...auth, ...(o.headers || {}) } });
  return { prog, api };
}

// Opens `count` raw connections to the port and writes `text` on each; answers the sockets once
// every one has connected or failed. Errors (a reset from a listener that closed it) are expected.
async function openMany(port, count, text = '') {
  const socks = [];
  await Promise.all(Array.from({ length: count }, () => new Promise((res) => {
    const s = net.connect(port, '127.0.0.1', () => { if (text) s.write(text); res(); });
    s.on('error', () => res());
    s.on('close', () => res());
    socks.push(s);
  })));
  return socks;
}

const openDescriptors = async (pid) => (await readdir(`/proc/${pid}/fd`)).length;

describe('connections without the secret', () => {
  let s;
  after(async () => { await s?.prog.stop(); });

  it('never stall the page: a save during body-less requests is answered and on disk after the end', async () => {
    s = await session();
    const head = `POST /api/ping HTTP/1.1\r\nHost: 127.0.0.1:${s.prog.port}\r\nContent-Length: 10\r\n\r\n`;
    const stallers = await openMany(s.prog.port, 8, head);
    const loaded = await timed(s.api('/api/data'), 10000, 'GET /api/data during the stall');
    assert.equal(loaded.status, 200);
    const saved = await timed(s.api('/api/data', { method: 'PUT', body: doc(1) }), 10000, 'save during the stall');
    assert.equal(saved.status, 204, saved.body);
    s.prog.proc.kill('SIGTERM');
    assert.equal((await waitExit(s.prog, 15000)).code, 0);
    assert.equal(JSON.parse(await readFile(s.prog.dataPath, 'utf8')).n, 1);
    for (const c of stallers) c.destroy();
  });
});

describe('a flood of connections under a file limit of 256', () => {
  const progs = [];
  after(async () => { for (const p of progs) await p.stop(); });

  // soft = hard: the program cannot raise it, so only its own limits keep descriptors for the store.
  const limited = async () => {
    const s = await session({ prefix: ['prlimit', '--nofile=256:256', '--'] });
    progs.push(s.prog);
    return s;
  };

  it('to the page port leaves every save working', async () => {
    const s = await limited();
    const flood = await openMany(s.prog.port, 600);
    for (let i = 0; i < 10; i++) {
      const res = await timed(s.api('/api/data', { method: 'PUT', body: doc(i) }), 10000, `save ${i} during the flood`);
      assert.equal(res.status, 204, res.body);
    }
    assert.ok(await openDescriptors(s.prog.proc.pid) < 200, 'descriptors beyond the connection cap');
    assert.equal(JSON.parse(await s.prog.readData()).n, 9);
    for (const c of flood) c.destroy();
  });

  it('to the share port while a page is shared leaves every save working', async () => {
    const s = await limited();
    const shared = await s.api('/api/share?name=g.html', { method: 'POST', body: '<p>Größen</p>' });
    assert.equal(shared.status, 200, shared.body);
    const { port } = JSON.parse(shared.body);
    const flood = await openMany(port, 600);
    for (let i = 0; i < 10; i++) {
      const res = await timed(s.api('/api/data', { method: 'PUT', body: doc(i) }), 10000, `save ${i} during the flood`);
      assert.equal(res.status, 204, res.body);
    }
    assert.ok(await openDescriptors(s.prog.proc.pid) < 200, 'descriptors beyond the connection cap');
    for (const c of flood) c.destroy();
  });

  it('raises a soft limit below the hard one to the hard one at start', async () => {
    const prog = await startProgram({ prefix: ['prlimit', '--nofile=200:4096', '--'] });
    progs.push(prog);
    const limits = await readFile(`/proc/${prog.proc.pid}/limits`, 'utf8');
    assert.match(limits, /^Max open files\s+4096\s+4096\s+files\s*$/m);
  });
});

describe('exported files', () => {
  const progs = [], homes = [];
  after(async () => {
    for (const p of progs) await p.stop();
    for (const h of homes) await rm(h, { recursive: true, force: true });
  });

  it('go to the download folder without -savedir, owner-only, and the reply says where', async () => {
    const home = await mkdtemp(join(tmpdir(), 'fs-home-'));
    homes.push(home);
    await mkdir(join(home, 'Downloads'));
    const s = await session({ withSaveDir: false, env: { HOME: home, XDG_CONFIG_HOME: '' } });
    progs.push(s.prog);
    const res = await s.api('/api/savefile?name=liste.html', { method: 'POST', body: '<p>x</p>' });
    assert.equal(res.status, 200, res.body);
    const v = JSON.parse(res.body);
    assert.deepEqual(v, { path: join(home, 'Downloads', 'liste.html'), saved: true });
    assert.equal(await readFile(v.path, 'utf8'), '<p>x</p>');
    assert.equal((await stat(v.path)).mode & 0o777, 0o600 & ~process.umask());
  });

  it('that cannot be written say why in German', async () => {
    const s = await session();
    progs.push(s.prog);
    await mkdir(join(s.prog.saveDir, 'export.txt'));
    const res = await s.api('/api/savefile?name=export.txt', { method: 'POST', body: 'x' });
    assert.equal(res.status, 500);
    const target = join(s.prog.saveDir, 'export.txt');
    assert.equal(res.body, `Datei ${target} kann nicht gespeichert werden: Datei ${target} kann nicht ersetzt werden: ist ein Ordner\n`);
  });
});
