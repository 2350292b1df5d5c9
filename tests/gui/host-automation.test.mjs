// The window under WebKitWebDriver (package webkit2gtk-driver): with --automation the driver's
// session gets the program's own window and page, beside a window the user has open; without
// it the window cannot be driven. Runs under `xvfb-run -a dbus-run-session` like the window tests.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programPath } from '../e2e/lib/program.mjs';

const DRIVER = '/usr/bin/WebKitWebDriver';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve) => {
    const srv = createServer().listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

async function until(what, fn, ms = 30000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await fn().catch(() => undefined);
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// The processes the driver started (the program it launched for a session).
async function childrenOf(pid) {
  const tasks = await readFile(`/proc/${pid}/task/${pid}/children`, 'utf8').catch(() => '');
  return tasks.split(' ').filter(Boolean).map(Number);
}

function alive(pid) {
  try { process.kill(pid, 0); return true; } catch { return false; }
}

describe('the window under WebKitWebDriver', { skip: !existsSync(DRIVER) && 'webkit2gtk-driver is not installed' }, () => {
  let dir, driver, base, userWindow;
  const env = () => ({ ...process.env, XDG_RUNTIME_DIR: dir, NO_AT_BRIDGE: '1' });
  const call = async (method, path, body, ms = 30000) => {
    const res = await fetch(base + path, {
      method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body), signal: AbortSignal.timeout(ms),
    });
    return { status: res.status, body: await res.json() };
  };
  const newSession = (args, ms) => call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: programPath, args } } },
  }, ms);

  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'fs-automation-'));
    await writeFile(join(dir, 'daten.json'), JSON.stringify({ version: 1, persons: [{ id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' }], settings: {} }));
    const port = await freePort();
    base = `http://127.0.0.1:${port}`;
    driver = spawn(DRIVER, [`--port=${port}`], { env: env(), stdio: 'ignore' });
    await until('the driver', async () => (await fetch(base + '/status')).ok);
    // The user's own window, which the automated one must neither hand over to nor disturb.
    userWindow = spawn(programPath, ['-data', join(dir, 'eigene.json')], { env: env(), stdio: 'ignore' });
    await sleep(3000);
  });
  after(async () => {
    userWindow?.kill('SIGKILL');
    if (driver) for (const pid of await childrenOf(driver.pid)) process.kill(pid, 'SIGKILL');
    driver?.kill('SIGTERM');
    await rm(dir, { recursive: true, force: true });
  });

  it('drives the program\'s own window and page with --automation, beside an open window', async () => {
    const created = await newSession(['--automation', '-data', join(dir, 'daten.json')]);
    assert.equal(created.status, 200, JSON.stringify(created.body));
    const id = created.body.value.sessionId;
    const [program] = await childrenOf(driver.pid);
    assert.ok(program, 'the driver started the program');
    try {
      const url = (await call('GET', `/session/${id}/url`)).body.value;
      assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
      // The page went through the page API: it shows the data file's person and is ready.
      const shown = await until('the started page', async () => {
        const r = await call('POST', `/session/${id}/execute/sync`, {
          script: 'const st = document.querySelector("#saveState"); return st && st.classList.contains("ok") && document.querySelector("#personList").textContent;',
          args: [],
        });
        return r.body.value;
      });
      assert.match(shown, /Anna/);
      assert.equal(userWindow.exitCode, null, 'the user\'s window is still open');
    } finally {
      await call('DELETE', `/session/${id}`);
    }
    await until('the automated program to end', async () => !alive(program), 15000);
    assert.equal(userWindow.exitCode, null, 'ending the session left the user\'s window alone');
  });

  it('cannot drive a window started without --automation', async () => {
    // The driver waits for a session the program never offers; give it 10 seconds.
    const created = await newSession(['-data', join(dir, 'ohne.json')], 10000).catch((e) => ({ status: 0, body: String(e) }));
    assert.notEqual(created.status, 200, JSON.stringify(created.body));
    for (const pid of await childrenOf(driver.pid)) process.kill(pid, 'SIGKILL');
  });
});
