// Starts the real program in headless mode on a temporary data file, for end-to-end tests.
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const programPath = process.env.FS_PROGRAM || join(root, 'build', 'fadenschachtel');

const START_TIMEOUT_MS = 15000;

// Starts build/fadenschachtel -headless on a temporary data file and reads the launch address.
// `document` is the initial data file text (undefined: no data file). `args` are appended after
// -headless -data PATH. The temporary folder also holds `savedir/`, which is passed as -savedir
// unless args name one themselves or `withSaveDir` is false. `prefix` is a command the program
// is started through (e.g. ['prlimit', '--nofile=256:256', '--']); it must exec the program, so
// that the process is the program's own.
export async function startProgram({ document, args = [], env = {}, withSaveDir = true, prefix = [] } = {}) {
  const dir = await mkdtemp(join(tmpdir(), 'fs-e2e-'));
  const dataPath = join(dir, 'fadenschachtel.json');
  if (document !== undefined) await writeFile(dataPath, document);
  const saveDir = join(dir, 'savedir');
  await mkdir(saveDir);
  const extra = !withSaveDir || args.some((a) => /^--?savedir(=|$)/.test(a)) ? [] : ['-savedir', saveDir];

  const argv = [programPath, '-headless', '-data', dataPath, ...extra, ...args];
  const [command, ...rest] = [...prefix, ...argv];
  const proc = spawn(command, rest, {
    cwd: dir,
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const prog = {
    dir, dataPath, saveDir, proc, output: '',
    origin: '', launchUrl: '', port: 0,
    exited: new Promise((res) => proc.once('exit', (code, signal) => res({ code, signal }))),
    async readData() { return readFile(dataPath, 'utf8'); },
    async stop() {
      if (proc.exitCode === null && proc.signalCode === null) proc.kill('SIGTERM');
      const killer = setTimeout(() => proc.kill('SIGKILL'), 10000);
      const result = await prog.exited;
      clearTimeout(killer);
      await rm(dir, { recursive: true, force: true });
      return result;
    },
  };
  proc.stdout.setEncoding('utf8');
  proc.stderr.setEncoding('utf8');
  proc.stderr.on('data', (s) => { prog.output += s; });

  const firstLine = await new Promise((res, rej) => {
    let buf = '';
    const timer = setTimeout(() => rej(new Error(`no launch address within ${START_TIMEOUT_MS} ms:\n${prog.output}`)), START_TIMEOUT_MS);
    proc.stdout.on('data', (s) => {
      prog.output += s;
      if (buf === null) return;
      buf += s;
      const nl = buf.indexOf('\n');
      if (nl >= 0) { clearTimeout(timer); res(buf.slice(0, nl)); buf = null; }
    });
    proc.once('exit', (code, signal) => {
      clearTimeout(timer);
      rej(new Error(`program ended before its launch address (code ${code}, signal ${signal}):\n${prog.output}`));
    });
  }).catch(async (e) => { proc.kill('SIGKILL'); await rm(dir, { recursive: true, force: true }); throw e; });

  const url = new URL(firstLine.trim());
  prog.launchUrl = url.href;
  prog.origin = url.origin;
  prog.port = Number(url.port);
  return prog;
}

export const SESSION_HEADER = 'x-fadenschachtel-session';

// Redeems the one-time launch address outside a browser and answers the session header as a
// headers object ({ 'x-fadenschachtel-session': secret }), for tests that talk HTTP to the page
// API directly. The launch address stops working afterwards, so a test uses either this or a
// browser, not both.
export async function sessionHeader(prog) {
  const res = await fetch(prog.launchUrl, { redirect: 'manual' });
  const page = await res.text();
  const m = /sessionStorage\.setItem\("fadenschachtel-session","([0-9a-f]{64})"\)/.exec(page);
  if (!res.ok || !m) throw new Error(`launch address gave no session (status ${res.status}): ${page.slice(0, 200)}`);
  return { [SESSION_HEADER]: m[1] };
}

// fetch() against the page server with the session header; `path` starts with "/".
export function apiClient(prog, session) {
  return (path, init = {}) => fetch(prog.origin + path, {
    ...init,
    redirect: 'manual',
    headers: { ...session, ...(init.headers || {}) },
  });
}

// Waits until the program has ended; answers { code, signal } or throws after `ms`.
export async function waitExit(prog, ms = 10000) {
  let timer;
  const timeout = new Promise((_, rej) => { timer = setTimeout(() => rej(new Error(`program still running after ${ms} ms`)), ms); });
  try { return await Promise.race([prog.exited, timeout]); } finally { clearTimeout(timer); }
}
