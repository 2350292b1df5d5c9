// The program installed as a Linux desktop program: `cmake --install` into a temporary prefix
// lays out the executable, desktop entry, hicolor icons, AppStream metainfo, manual page,
// copyright file and changelog; the desktop and AppStream validators accept them, and the manual
// page says what `-h` says; `cpack -G DEB` builds a .deb with the library dependencies and those
// files that lintian accepts without an error or a warning; and the installed program keeps its
// data in the user's data folder when it cannot write beside itself. Needs build/ built
// (scripts/test.sh does that first).
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { access, chmod, chown, constants, mkdir, mkdtemp, open, readdir, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync } from 'node:zlib';

const run = promisify(execFile);
const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const build = join(root, 'build');
const APP_ID = 'de.fadenschachtel.Fadenschachtel';
const VERSION = '2.1.1';

const iconPngs = (await readdir(join(root, 'packaging', 'icons'))).filter((n) => /^fadenschachtel-\d+\.png$/.test(n));
const iconSizes = iconPngs.map((n) => Number(n.match(/-(\d+)\.png$/)[1])).sort((a, b) => a - b);

// Every file the install must lay out, relative to the prefix.
const installedFiles = [
  'bin/fadenschachtel',
  `share/applications/${APP_ID}.desktop`,
  `share/metainfo/${APP_ID}.metainfo.xml`,
  `share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
  ...iconSizes.map((px) => `share/icons/hicolor/${px}x${px}/apps/${APP_ID}.png`),
  'share/man/man1/fadenschachtel.1.gz',
  'share/doc/fadenschachtel/copyright',
  'share/doc/fadenschachtel/changelog.gz',
  'share/lintian/overrides/fadenschachtel',
];

async function pngSize(path) {
  const f = await open(path);
  try {
    const buf = Buffer.alloc(24);
    await f.read(buf, 0, 24, 0);
    assert.equal(buf.toString('latin1', 12, 16), 'IHDR', `${path} is not a PNG`);
    return [buf.readUInt32BE(16), buf.readUInt32BE(20)];
  } finally {
    await f.close();
  }
}

// Starts the installed program headless, waits for its launch address and stops it again.
async function startAndStop(argv, env) {
  const proc = spawn(argv[0], argv.slice(1), { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const exited = new Promise((r) => proc.once('exit', (code, signal) => r({ code, signal })));
  try {
    await new Promise((res, rej) => {
      const timer = setTimeout(() => rej(new Error(`no launch address within 15 s:\n${output}`)), 15000);
      proc.stderr.on('data', (d) => { output += d; });
      proc.stdout.on('data', (d) => {
        output += d;
        if (/^http:\/\/127\.0\.0\.1:\d+\//.test(output)) { clearTimeout(timer); res(); }
      });
      exited.then(({ code, signal }) => { clearTimeout(timer); rej(new Error(`program ended (code ${code}, signal ${signal}):\n${output}`)); });
    });
  } finally {
    proc.kill('SIGTERM');
    const killer = setTimeout(() => proc.kill('SIGKILL'), 10000);
    await exited;
    clearTimeout(killer);
  }
}

const exists = (p) => access(p).then(() => true, () => false);

// ---- the manual page against the usage listing ---------------------------------------------

// Plain text of a piece of roff: font changes dropped, the escapes the page uses resolved.
function deroff(text) {
  return text
    .replace(/\\f(\[[^\]]*\]|\(..|.)/g, '')
    .replace(/\\\(lq|\\\(rq/g, '"')
    .replace(/\\\(en/g, '–')
    .replace(/\\-/g, '-')
    .replace(/\\&/g, '')
    .replace(/\\e/g, '\\');
}

// A font macro line (.B, .BI, .BR, .RI …) as the words it prints: its arguments run together.
function macroText(line) {
  const args = [...line.replace(/^\.\w+\s*/, '').matchAll(/"((?:[^"]|"")*)"|(\S+)/g)].map((m) => m[1] ?? m[2]);
  return deroff(args.join(''));
}

// The lines of one section (.SH NAME up to the next .SH), comment lines left out.
function section(roff, name) {
  const lines = roff.split('\n').filter((l) => !l.startsWith('.\\"'));
  const start = lines.findIndex((l) => l === `.SH ${name}` || l === `.SH "${name}"`);
  assert.ok(start >= 0, `the manual page has no section ${name}`);
  const end = lines.findIndex((l, i) => i > start && l.startsWith('.SH'));
  return lines.slice(start + 1, end < 0 ? undefined : end);
}

// The options of a manual page: for each .TP item its tag ("-port Zahl") and the first
// paragraph of its text, which must be the usage listing's help text.
function manOptions(roff) {
  const items = [];
  let item = null;
  let tagNext = false;
  for (const line of section(roff, 'OPTIONEN')) {
    if (line === '.TP') {
      item = null;
      tagNext = true;
    } else if (tagNext) {
      item = { tag: line.startsWith('.') ? macroText(line) : deroff(line), text: [], open: true };
      items.push(item);
      tagNext = false;
    } else if (item?.open) {
      if (line.startsWith('.')) item.open = false;
      else item.text.push(deroff(line));
    }
  }
  return items.map(({ tag, text }) => ({ tag, text: text.join(' ') }));
}

// The usage listing of -h: "  -name Value" lines, each with its help text on the next line.
function usageOptions(usage) {
  return [...usage.matchAll(/^ {2}(-\S+(?: \S+)?)\n {8}(.+)$/gm)].map((m) => ({ tag: m[1], text: m[2] }));
}

describe('install', () => {
  let dir, prefix;

  before(async () => {
    dir = await mkdtemp(join(tmpdir(), 'fs-install-'));
    // Readable for the unprivileged user that the data-folder test runs the program as.
    await chmod(dir, 0o755);
    prefix = join(dir, 'usr');
    await run('cmake', ['--install', build, '--prefix', prefix]);
  });
  after(async () => {
    if (dir) await rm(dir, { recursive: true, force: true });
  });

  it('lays out the executable, desktop entry, icons and metainfo', async () => {
    assert.ok(iconSizes.length >= 5, `packaging/icons holds the PNG sizes: ${iconPngs}`);
    for (const rel of installedFiles) {
      assert.ok(await exists(join(prefix, rel)), `missing after install: ${rel}`);
    }
    await access(join(prefix, 'bin/fadenschachtel'), constants.X_OK);
    // Each PNG lands in the folder of its own size, which icon themes rely on.
    for (const px of iconSizes) {
      assert.deepEqual(await pngSize(join(prefix, `share/icons/hicolor/${px}x${px}/apps/${APP_ID}.png`)), [px, px]);
    }
    const svg = await readFile(join(prefix, `share/icons/hicolor/scalable/apps/${APP_ID}.svg`), 'utf8');
    assert.match(svg, /<svg[\s>]/);
  });

  it('installs a desktop entry and metainfo that name each other, the icon and the executable', async () => {
    const entry = await readFile(join(prefix, `share/applications/${APP_ID}.desktop`), 'utf8');
    const key = (k) => entry.match(new RegExp(`^${k}=(.*)$`, 'm'))?.[1];
    assert.equal(key('Exec')?.split(' ')[0], 'fadenschachtel', 'Exec names the installed executable');
    assert.equal(key('Icon'), APP_ID, 'Icon names the installed icon files');
    assert.equal(key('X-Fadenschachtel-Version'), VERSION);
    const meta = await readFile(join(prefix, `share/metainfo/${APP_ID}.metainfo.xml`), 'utf8');
    assert.match(meta, new RegExp(`<id>${APP_ID.replace(/\./g, '\\.')}</id>`));
    assert.match(meta, new RegExp(`<launchable type="desktop-id">${APP_ID.replace(/\./g, '\\.')}\\.desktop</launchable>`));
    assert.match(meta, /<binary>fadenschachtel<\/binary>/);
    assert.match(meta, new RegExp(`<release version="${VERSION.replace(/\./g, '\\.')}"`));
  });

  it('passes desktop-file-validate and appstreamcli validate', async () => {
    const desktop = await run('desktop-file-validate', [join(prefix, `share/applications/${APP_ID}.desktop`)]);
    assert.doesNotMatch(desktop.stdout + desktop.stderr, /error:/);
    // Exits non-zero on errors and warnings; --no-net keeps it from checking addresses online.
    await run('appstreamcli', ['validate', '--no-net', join(prefix, `share/metainfo/${APP_ID}.metainfo.xml`)]);
  });

  it('installs a manual page that says what -h says, and man renders it without a warning', async () => {
    const page = join(prefix, 'share/man/man1/fadenschachtel.1.gz');
    const roff = gunzipSync(await readFile(page)).toString('utf8');
    // -h prints the usage listing on the error stream and ends with status 0.
    const usage = (await run(join(prefix, 'bin/fadenschachtel'), ['-h'])).stderr;
    const listed = usageOptions(usage);
    assert.ok(listed.length >= 5, `the usage listing was not read:\n${usage}`);

    // Each option with its value's name, in the listing's order, and its help text word for word;
    // -h itself, which the listing leaves out, as well.
    const documented = manOptions(roff);
    assert.deepEqual(documented.filter((o) => o.tag !== '-h, -help'), listed);
    assert.ok(documented.some((o) => o.tag === '-h, -help'), 'the manual page names -h and -help');
    const synopsis = section(roff, 'ÜBERSICHT').map((l) => (l.startsWith('.') ? macroText(l) : deroff(l))).join(' ');
    assert.equal(`Aufruf: ${synopsis}`, usage.split('\n')[0]);
    for (const name of ['BEZEICHNUNG', 'BESCHREIBUNG', 'EXIT-STATUS', 'UMGEBUNG', 'DATEIEN']) {
      assert.ok(section(roff, name).some((l) => l.trim()), `section ${name} is empty`);
    }
    for (const status of ['0', '1', '2']) {
      assert.ok(section(roff, 'EXIT-STATUS').includes(`.B ${status}`), `exit status ${status} is described`);
    }
    assert.match(roff.split('\n').find((l) => l.startsWith('.TH')), new RegExp(`"Fadenschachtel ${VERSION.replace(/\./g, '\\.')}"`));

    // The command lintian runs on every manual page; any line on its error stream is a finding.
    const man = await run('man', ['--warnings', '-E', 'UTF-8', '-l', '-Tutf8', '-Z', page], { env: { ...process.env, LC_ALL: 'C.UTF-8' } });
    assert.equal(man.stderr, '');
  });

  // One .deb for the checks of its contents and for lintian.
  let debBuilt;
  const buildDeb = () => (debBuilt ??= (async () => {
    const out = join(dir, 'deb');
    await run('cpack', ['-G', 'DEB', '-B', out, '--config', join(build, 'CPackConfig.cmake')], { cwd: build });
    const debs = (await readdir(out)).filter((n) => n.endsWith('.deb'));
    assert.deepEqual(debs, [`fadenschachtel_${VERSION}_amd64.deb`]);
    return join(out, debs[0]);
  })());

  it('builds a .deb with the library dependencies and the installed files', async () => {
    const deb = await buildDeb();

    const field = async (name) => (await run('dpkg-deb', ['-f', deb, name])).stdout.trim();
    assert.equal(await field('Package'), 'fadenschachtel');
    assert.equal(await field('Version'), VERSION);
    assert.equal(await field('Section'), 'utils');
    assert.match(await field('Maintainer'), /^\S.* <[^\s@<>]+@fadenschachtel\.de>$/, 'a name and an address at the program\'s domain');
    assert.match(await field('Description'), /^family clothing sizes.*\n .+/s, 'summary and long description');
    // Names from the executable's libraries (dpkg-shlibdeps) and the Mesa drivers WebKit loads.
    const depends = (await field('Depends')).split(/,\s*/).map((d) => d.split(' ')[0]);
    for (const pkg of ['libc6', 'libstdc++6', 'libglib2.0-0', 'libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libgl1-mesa-dri']) {
      assert.ok(depends.includes(pkg), `Depends lacks ${pkg}: ${depends.join(', ')}`);
    }

    const listing = (await run('dpkg-deb', ['-c', deb])).stdout;
    const files = new Map(listing.split('\n').filter(Boolean).map((l) => {
      const cols = l.trim().split(/\s+/);
      return [cols.slice(5).join(' ').replace(/^\.\//, ''), cols[0]];
    }));
    for (const rel of installedFiles) {
      assert.ok(files.has(`usr/${rel}`), `the .deb lacks /usr/${rel}`);
    }
    assert.equal(files.get('usr/bin/fadenschachtel'), '-rwxr-xr-x');
    assert.equal(files.get(`usr/share/applications/${APP_ID}.desktop`), '-rw-r--r--');
    assert.equal(files.get('usr/share/man/man1/fadenschachtel.1.gz'), '-rw-r--r--');

    // The changelog's latest entry is this version, so a new version cannot ship without one.
    const unpacked = join(dir, 'unpacked');
    await run('dpkg-deb', ['-x', deb, unpacked]);
    const changelog = join(dir, 'changelog');
    await writeFile(changelog, gunzipSync(await readFile(join(unpacked, 'usr/share/doc/fadenschachtel/changelog.gz'))));
    assert.equal((await run('dpkg-parsechangelog', ['-l', changelog, '-S', 'Version'])).stdout.trim(), VERSION);
    assert.equal((await run('dpkg-parsechangelog', ['-l', changelog, '-S', 'Maintainer'])).stdout.trim(), await field('Maintainer'));
    const copyright = await readFile(join(unpacked, 'usr/share/doc/fadenschachtel/copyright'), 'utf8');
    assert.match(copyright, /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/\n/);
  });

  it('passes lintian without an error or a warning', async (t) => {
    const deb = await buildDeb();
    // Info tags and overridden ones (packaging/lintian) are shown in the test's output but do not
    // fail it.
    const r = await run('lintian', ['--fail-on', 'error,warning', '--display-info', '--show-overrides', '--tag-display-limit', '0', deb])
      .catch((e) => assert.fail(`lintian failed (status ${e.code}):\n${e.stdout}${e.stderr}`));
    for (const line of r.stdout.split('\n').filter(Boolean)) t.diagnostic(line);
    assert.doesNotMatch(r.stdout, /^[EW]: /m);
  });

  // An installed program cannot write beside itself, so its data goes to the XDG data folder;
  // a copy in a folder of its own (writable) keeps the file beside itself. Root passes every
  // access() check, so as root the not-writable case runs the program as the user nobody.
  const cases = [
    { name: 'not writable, XDG_DATA_HOME unset', writable: false, xdg: false, made: '.local/share/fadenschachtel' },
    { name: 'not writable, XDG_DATA_HOME set', writable: false, xdg: true, made: 'xdg-data/fadenschachtel', absent: '.local/share/fadenschachtel' },
    { name: 'writable', writable: true, xdg: false, absent: '.local/share/fadenschachtel' },
  ];
  // A root folder that only root may enter (a chroot made in a mktemp folder) stops every
  // unprivileged program before it starts; there the not-writable cases cannot be shown as root.
  const nobodyCanRun = () => run('setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', '--', 'ls', '/usr/lib'])
    .then(() => true, () => false);
  for (const c of cases) {
    it(`puts the data folder where it belongs when the executable's folder is ${c.name}`, async (t) => {
      if (!c.writable && process.getuid() === 0 && !(await nobodyCanRun())) {
        t.skip('the user nobody cannot run programs on this machine (root folder closed to other users)');
        return;
      }
      const home = await mkdtemp(join(dir, 'home-'));
      // The temp folder rule (a program started from the temp folder writes to the working
      // folder) would hide the one under test: point TMPDIR elsewhere.
      const tmp = join(dir, 'tmp');
      await mkdir(tmp, { recursive: true, mode: 0o777 });
      const bin = join(prefix, 'bin');
      const env = { PATH: process.env.PATH, HOME: home, TMPDIR: tmp, LANG: 'C.UTF-8' };
      if (c.xdg) env.XDG_DATA_HOME = join(home, 'xdg-data');
      let argv = [join(bin, 'fadenschachtel'), '-headless'];
      const asRoot = process.getuid() === 0;
      if (!c.writable && asRoot) {
        await chown(home, 65534, 65534);
        argv = ['setpriv', '--reuid=65534', '--regid=65534', '--clear-groups', '--', ...argv];
      } else if (!c.writable) {
        await chmod(bin, 0o555);
      }
      try {
        await startAndStop(argv, env);
      } finally {
        await chmod(bin, 0o755);
      }
      if (c.made) {
        const made = await stat(join(home, c.made)).catch(() => null);
        assert.ok(made?.isDirectory(), `data folder ~/${c.made} was not created`);
      }
      if (c.absent) assert.equal(await exists(join(home, c.absent)), false, `~/${c.absent} must not be created`);
      assert.deepEqual(await readdir(bin), ['fadenschachtel'], 'the start writes nothing beside the executable');
    });
  }
});
