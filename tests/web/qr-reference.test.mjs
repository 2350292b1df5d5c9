// Our symbols against an independent encoder, the npm package qrcode, with version, level M,
// byte mode and mask fixed: every module must agree. Its penalty rules 1–3 serve as an
// independent check of our mask scores.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { loadScript, local } from './lib/load-script.mjs';

const require = createRequire(import.meta.url);
const QRCode = require('qrcode');
const BitMatrix = require('qrcode/lib/core/bit-matrix');
const MaskPattern = require('qrcode/lib/core/mask-pattern');

const { QR } = loadScript('web/qr.js');

function ours(text, mask) {
  const info = {};
  const matrix = QR.encode(text, mask === undefined ? { info } : { mask, info });
  return { matrix: local(matrix), info: local(info) };
}

function reference(text, version, mask) {
  return QRCode.create([{ data: Buffer.from(text, 'utf8'), mode: 'byte' }],
    { version, errorCorrectionLevel: 'M', maskPattern: mask }).modules;
}

function differences(matrix, modules) {
  const out = [];
  for (let y = 0; y < modules.size; y++) {
    for (let x = 0; x < modules.size; x++) {
      if (Boolean(modules.get(y, x)) !== matrix[y][x]) out.push(`(${x}, ${y})`);
    }
  }
  return out;
}

const hexToken = '9f3c0b7e21d84a56c0e1f2a3b4c5d6e7';
// [name, text, version]
const TEXTS = [
  ['empty', '', 1],
  ['abc', 'abc', 1],
  ['13 bytes', 'Größe 38 ß', 1],
  ['15 bytes, first of version 2', 'Hut 56 · Ring 5', 2],
  ['version 3', 'Handschuhe 7½, Socken 39–42, Ring 54', 3],
  ['share address', `http://192.168.178.23:8766/h/${hexToken}`, 4],
  ['umlauts and emoji', 'Jördis: Schuhgröße 31½, Mütze 52 cm 🧢🧵', 4],
  ['share address on a long IPv4 and port', 'http://172.016.254.199:65535/h/00000000000000000000000000000000', 5],
  ['version 6', 'Ä'.repeat(53), 6],
  ['version 7, first with version information', 'x'.repeat(107), 7],
  ['version 8, two block groups', 'Lara 128/134 · '.repeat(9).slice(0, 130), 8],
  ['version 9', '0123456789abcdef'.repeat(10), 9],
  ['version 10, full', 'ü'.repeat(106) + '!', 10],
];

describe('QR.encode module by module against the qrcode package', () => {
  for (const [name, text, version] of TEXTS) {
    it(`${name}: all eight masks agree in version ${version}`, () => {
      assert.equal(ours(text).info.version, version);
      for (let mask = 0; mask < 8; mask++) {
        const { matrix } = ours(text, mask);
        const modules = reference(text, version, mask);
        assert.equal(matrix.length, modules.size, `mask ${mask}: size`);
        const diff = differences(matrix, modules);
        assert.deepEqual(diff, [], `mask ${mask}: ${diff.length} modules differ, first ${diff.slice(0, 5)}`);
      }
    });
  }
});

// Runs, finder-like windows and 2 × 2 blocks as the qrcode package counts them, plus the balance
// penalty floor(|p − 50| / 5) × 10 for p % dark. The package takes |ceil(p / 5) − 10| instead,
// one step more above 50 % dark, so its own totals and mask choice differ from ours there.
function independentPenalty(matrix) {
  const size = matrix.length;
  const bits = new BitMatrix(size);
  let dark = 0;
  matrix.forEach((row, y) => row.forEach((on, x) => { if (on) { bits.set(y, x, true, false); dark++; } }));
  const balance = Math.floor(Math.abs(100 * dark - 50 * size * size) / (5 * size * size)) * 10;
  return MaskPattern.getPenaltyN1(bits) + MaskPattern.getPenaltyN2(bits) +
    MaskPattern.getPenaltyN3(bits) + balance;
}

const TIE = 'http://192.168.178.23:8766/h/0000000000000000000000000000005d';

describe('QR mask scores and choice', () => {
  const cases = TEXTS.map(([name, text]) => [name, text]).concat([
    // masks 5 and 6 score the same lowest total here: the lower number must win
    ['tie between masks 5 and 6', TIE],
  ]);
  for (const [name, text] of cases) {
    it(`${name}: scores every mask as counted independently and keeps the lowest`, () => {
      const { info, matrix } = ours(text);
      const scores = [];
      for (let mask = 0; mask < 8; mask++) scores.push(independentPenalty(ours(text, mask).matrix));
      assert.deepEqual(info.penalties, scores);
      const lowest = scores.indexOf(Math.min(...scores));
      assert.equal(info.mask, lowest);
      assert.deepEqual(matrix, ours(text, lowest).matrix);
    });
  }

  it('the tie case really ties', () => {
    const scores = [];
    for (let mask = 0; mask < 8; mask++) scores.push(independentPenalty(ours(TIE, mask).matrix));
    const lowest = Math.min(...scores);
    assert.deepEqual(scores.flatMap((s, m) => (s === lowest ? [m] : [])), [5, 6]);
  });
});
