// Phones must read what we draw: the SVG of QR.toSvg, rendered to PNG at the share dialog's size
// (rsvg-convert, Debian librsvg2-bin) and read by an independent decoder (zbarimg, Debian
// zbar-tools). Every decoded byte sequence must equal the text's UTF-8.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { loadScript } from './lib/load-script.mjs';

const { QR } = loadScript('web/qr.js');
let dir;

function run(command, args, input) {
  const result = spawnSync(command, args, { input, maxBuffer: 1 << 20 });
  if (result.error && result.error.code === 'ENOENT') {
    const pkg = command === 'zbarimg' ? 'zbar-tools' : 'librsvg2-bin';
    assert.fail(`${command} is missing: install the Debian package ${pkg} (scripts/install-deps.sh does)`);
  }
  if (result.error) throw result.error;
  return result;
}

// -Sbinary hands back the bytes as stored; without it zbar guesses a character set.
function decode(svg, name) {
  const png = path.join(dir, `${name}.png`);
  const render = run('rsvg-convert', ['-f', 'png', '-o', png], svg);
  assert.equal(render.status, 0, `rsvg-convert: ${render.stderr}`);
  const read = run('zbarimg', ['--raw', '-q', '-Sbinary', png]);
  assert.equal(read.status, 0, `zbarimg found no code (status ${read.status}) in ${png}`);
  return read.stdout;
}

// A text of exactly `bytes` UTF-8 bytes, mixing one- to four-byte characters.
function mixed(bytes, seed = 'Größe 38 – Maß für Jürgen 🧵 ') {
  let text = '';
  for (let i = 0; ; i++) {
    const ch = [...seed][i % [...seed].length];
    if (Buffer.byteLength(text + ch) > bytes) break;
    text += ch;
  }
  return text + '.'.repeat(bytes - Buffer.byteLength(text));
}

const LIMITS = [0, 14, 26, 42, 62, 84, 106, 122, 152, 180, 213];
const cases = [];
for (let v = 1; v <= 10; v++) {
  cases.push([`first byte count of version ${v}`, mixed(LIMITS[v - 1] + 1), v]);
  cases.push([`last byte count of version ${v}`, mixed(LIMITS[v]), v]);
}
cases.push(
  ['empty text', '', 1],
  ['share address', 'http://192.168.178.23:8766/h/9f3c0b7e21d84a56c0e1f2a3b4c5d6e7', 4],
  ['share address, all zeros', 'http://192.168.178.23:8766/h/00000000000000000000000000000000', 4],
  ['share address, all f', 'http://192.168.178.23:8766/h/ffffffffffffffffffffffffffffffff', 4],
  ['umlauts and ß', 'ÄÖÜäöüß – Größenpaß für Jürgen Weiß', 4],
  ['emoji', '👗👖👟🧦🧤🧣 Größe 👶🏽', 3],
  ['bytes that look like Latin-1 or Shift JIS to a guesser', 'é', 1],
  ['Japanese and Cyrillic', 'サイズ表 – размер 42', 3],
);

describe('QR symbols read by zbarimg', () => {
  before(() => { dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qr-decode-')); });
  after(() => { if (dir) fs.rmSync(dir, { recursive: true, force: true }); });

  cases.forEach(([name, text, version], i) => {
    it(`${name} (${Buffer.byteLength(text)} bytes, version ${version})`, () => {
      assert.equal(QR.encode(text).length, 17 + 4 * version, 'version of the case');
      const bytes = decode(QR.toSvg(text, { size: 210 }), `case${i}`);
      assert.equal(bytes.toString('hex'), Buffer.from(text, 'utf8').toString('hex'));
      assert.equal(bytes.toString('utf8'), text);
    });
  });

  it('reads a symbol drawn in other colours', () => {
    const text = 'http://192.168.178.23:8766/h/0123456789abcdef0123456789abcdef';
    const bytes = decode(QR.toSvg(text, { size: 300, dark: '#1a237e', light: '#fffde7' }), 'colours');
    assert.equal(bytes.toString('utf8'), text);
  });
});
