// The window under WebKitWebDriver (package webkit2gtk-driver): with --automation the driver's
// session gets the program's own window and page, beside a window the user has open; without
// it the window cannot be driven. Runs under `xvfb-run -a dbus-run-session` like the window tests.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { programPath } from '../e2e/lib/program.mjs';
import { haveDriver, startDriver, newSession, childrenOf, alive, until, sleep } from './lib/webdriver.mjs';

describe('the window under WebKitWebDriver', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver, userWindow;

  before(async () => {
    driver = await startDriver();
    await writeFile(join(driver.dir, 'daten.json'), JSON.stringify({ version: 1, persons: [{ id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d' }], settings: {} }));
    // The user's own window, which the automated one must neither hand over to nor disturb.
    userWindow = spawn(programPath, ['-data', join(driver.dir, 'eigene.json')], { env: driver.env, stdio: 'ignore' });
    await sleep(3000);
  });
  after(async () => {
    userWindow?.kill('SIGKILL');
    await driver?.stop();
  });

  it('drives the program\'s own window and page with --automation, beside an open window', async () => {
    const created = await newSession(driver, ['--automation', '-data', join(driver.dir, 'daten.json')]);
    assert.equal(created.status, 200, JSON.stringify(created.body));
    const id = created.body.value.sessionId;
    const [program] = await childrenOf(driver.pid);
    assert.ok(program, 'the driver started the program');
    try {
      const url = (await driver.call('GET', `/session/${id}/url`)).body.value;
      assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
      // The page went through the page API: it shows the data file's person and is ready.
      const shown = await until('the started page', async () => {
        const r = await driver.call('POST', `/session/${id}/execute/sync`, {
          script: 'const st = document.querySelector("#saveState"); return st && st.classList.contains("ok") && document.querySelector("#personList").textContent;',
          args: [],
        });
        return r.body.value;
      });
      assert.match(shown, /Anna/);
      assert.equal(userWindow.exitCode, null, 'the user\'s window is still open');
    } finally {
      await driver.call('DELETE', `/session/${id}`);
    }
    await until('the automated program to end', async () => !alive(program), 15000);
    assert.equal(userWindow.exitCode, null, 'ending the session left the user\'s window alone');
  });

  it('cannot drive a window started without --automation', async () => {
    // The driver waits for a session the program never offers; give it 10 seconds.
    const created = await newSession(driver, ['-data', join(driver.dir, 'ohne.json')], 10000).catch((e) => ({ status: 0, body: String(e) }));
    assert.notEqual(created.status, 200, JSON.stringify(created.body));
    for (const pid of await childrenOf(driver.pid)) process.kill(pid, 'SIGKILL');
  });
});
