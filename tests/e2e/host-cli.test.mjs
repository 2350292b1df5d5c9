// The command line and start-up failures of the real program: exit statuses and messages.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { programPath } from './lib/program.mjs';

// Runs the program to its end; answers { code, stdout, stderr }. DISPLAY and WAYLAND_DISPLAY are
// removed so that no message box can wait for a click, and the runtime folder is private so
// that no other instance's running marker is seen.
function run(args, { cwd, env = {}, timeout = 10000 } = {}) {
  const base = { ...process.env };
  delete base.DISPLAY;
  delete base.WAYLAND_DISPLAY;
  return new Promise((resolve, reject) => {
    const p = spawn(programPath, args, { cwd, env: { ...base, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    let stdout = '', stderr = '';
    p.stdout.on('data', (d) => { stdout += d; });
    p.stderr.on('data', (d) => { stderr += d; });
    const timer = setTimeout(() => { p.kill('SIGKILL'); reject(new Error(`still running after ${timeout} ms: ${stderr}`)); }, timeout);
    p.on('exit', (code) => { clearTimeout(timer); resolve({ code, stdout, stderr }); });
  });
}

describe('command line', () => {
  let dir, env;
  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'fs-cli-'));
    env = { XDG_RUNTIME_DIR: dir };
  });
  after(async () => { await rm(dir, { recursive: true, force: true }); });

  it('prints the usage for -h and -help with status 0', async () => {
    for (const a of ['-h', '--help']) {
      const r = await run([a], { cwd: dir, env });
      assert.equal(r.code, 0, a);
      assert.equal(r.stdout, '');
      assert.match(r.stderr, /-port Zahl\n\s+Basis-Port; die WLAN-Freigabe fürs Handy nutzt Port\+1/);
      assert.match(r.stderr, /-quit\n\s+Laufende Fadenschachtel sauber beenden/);
    }
  });

  it('refuses an unknown option or a malformed value with status 2', async () => {
    for (const [args, line] of [[['-bogus'], 'unbekannte Option: -bogus'], [['--port=acht'], 'ungültiger Wert "acht" für -port']]) {
      const r = await run(args, { cwd: dir, env });
      assert.equal(r.code, 2, args.join(' '));
      assert.ok(r.stderr.startsWith(line), r.stderr);
      assert.match(r.stderr, /Aufruf: fadenschachtel/);
    }
  });

  it('ends a -quit launch with no instance at once with 0, after creating the data folder', async () => {
    const data = join(dir, 'neu', 'tief', 'daten.json');
    for (const q of ['-quit', '--quit']) {
      const r = await run(['-data', data, q], { cwd: dir, env });
      assert.equal(r.code, 0, q);
      assert.equal(r.stdout + r.stderr, '');
    }
    assert.ok((await stat(join(dir, 'neu', 'tief'))).isDirectory());
    await assert.rejects(stat(data), { code: 'ENOENT' });
  });

  it('fails with status 1 and "Datendatei: …" when the data folder cannot be made', async () => {
    await writeFile(join(dir, 'eine-datei'), 'x');
    const r = await run(['-headless', '-data', join(dir, 'eine-datei', 'x.json')], { cwd: dir, env });
    assert.equal(r.code, 1);
    assert.match(r.stderr, /^Datendatei: .+\n$/);
  });

  it('fails with status 1 and the start failure text when there is no display', async () => {
    const r = await run(['-data', join(dir, 'd.json')], { cwd: dir, env });
    assert.equal(r.code, 1);
    assert.match(r.stderr, /^Fenster konnte nicht geöffnet werden: .+\n\n.*libwebkit2gtk-4\.1-0/s);
  });

  it('resolves a relative -data against the working folder', async () => {
    const r = spawn(programPath, ['-headless', '-data', 'sub/rel.json'], { cwd: dir, env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
    const line = await new Promise((res) => r.stdout.once('data', (d) => res(String(d))));
    assert.match(line, /^http:\/\/127\.0\.0\.1:\d+\//);
    r.kill('SIGTERM');
    await new Promise((res) => r.once('exit', res));
    assert.ok((await stat(join(dir, 'sub'))).isDirectory());
  });
});
