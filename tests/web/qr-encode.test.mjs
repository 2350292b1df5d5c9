// QR encoder: published vectors, version limits, UTF-8, format and version information, errors
// and the SVG markup. Module-exact comparison with another encoder is in qr-reference.test.mjs,
// decoding with a real decoder in qr-decode.test.mjs.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, publishedNames, local } from './lib/load-script.mjs';

const { QR } = loadScript('web/qr.js');
const TOO_LONG = 'Text zu lang für QR-Code';

const hex = (bytes) => bytes.map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');

function encodeWithInfo(text, options = {}) {
  const info = {};
  const matrix = QR.encode(text, { ...options, info });
  return { matrix: local(matrix), info: local(info) };
}

// Reads the byte-mode payload back out of the data codewords: 4-bit mode, then the count.
function payloadOf(codewords, version) {
  const bits = codewords.flatMap((w) => [7, 6, 5, 4, 3, 2, 1, 0].map((i) => (w >> i) & 1));
  const read = (from, length) => bits.slice(from, from + length).reduce((v, b) => v * 2 + b, 0);
  assert.equal(read(0, 4), 0b0100, 'byte mode indicator');
  const countLength = version <= 9 ? 8 : 16;
  const count = read(4, countLength);
  const bytes = [];
  for (let i = 0; i < count; i++) bytes.push(read(4 + countLength + 8 * i, 8));
  return bytes;
}

describe('QR script', () => {
  it('publishes exactly one global, QR, with encode and toSvg, and needs no DOM to load', () => {
    assert.deepEqual(publishedNames('web/qr.js'), ['QR']);
    assert.deepEqual(Object.keys(QR).sort(), ['encode', 'toSvg']);
  });

  it('keeps nothing between calls', () => {
    const first = QR.toSvg('abc');
    QR.toSvg('x'.repeat(213), { size: 10, dark: 'red', light: 'blue' });
    QR.encode('ä', { mask: 7 });
    assert.equal(QR.toSvg('abc'), first);
  });
});

describe('QR.encode with the published "abc" vector', () => {
  const { matrix, info } = encodeWithInfo('abc');

  it('takes version 1 and builds the data and error correction codewords', () => {
    assert.equal(info.version, 1);
    assert.equal(matrix.length, 21);
    matrix.forEach((row) => assert.equal(row.length, 21));
    assert.equal(hex(info.dataCodewords), '40 36 16 26 30 EC 11 EC 11 EC 11 EC 11 EC 11 EC');
    assert.equal(hex(info.ecCodewords), '69 E9 F2 4F 70 16 A7 87 AB B7');
  });

  it('scores the eight masks and keeps mask 2, the lowest', () => {
    assert.deepEqual(info.penalties, [500, 453, 358, 575, 382, 404, 379, 635]);
    assert.equal(info.mask, 2);
    assert.deepEqual(matrix, encodeWithInfo('abc', { mask: 2 }).matrix);
  });

  it('returns rows of booleans', () => {
    matrix.forEach((row) => row.forEach((m) => assert.equal(typeof m, 'boolean')));
    // top-left finder corner dark, its separator light
    assert.equal(matrix[0][0], true);
    assert.equal(matrix[7][7], false);
  });
});

describe('QR.encode version choice', () => {
  // [bytes, version]: the last byte count of each version and the first of the next.
  const cases = [
    [0, 1], [14, 1], [15, 2], [26, 2], [27, 3], [42, 3], [43, 4], [62, 4], [63, 5], [84, 5],
    [85, 6], [106, 6], [107, 7], [122, 7], [123, 8], [152, 8], [153, 9], [180, 9], [181, 10],
    [213, 10],
  ];
  for (const [length, version] of cases) {
    it(`${length} bytes take version ${version}`, () => {
      const text = 'Qz9-'.repeat(60).slice(0, length);
      const { matrix, info } = encodeWithInfo(text);
      assert.equal(info.version, version);
      assert.equal(matrix.length, 17 + 4 * version);
      assert.equal(payloadOf(info.dataCodewords, version).length, length);
    });
  }

  it('writes the byte count in 8 bits up to version 9 and in 16 bits in version 10', () => {
    // 180 × "a": 0100 | 10110100 | 01100001 …
    assert.equal(hex(encodeWithInfo('a'.repeat(180)).info.dataCodewords.slice(0, 3)), '4B 46 16');
    // 213 × "a": 0100 | 00000000 11010101 | 01100001 …; full to the last codeword but 4 bits
    const { info } = encodeWithInfo('a'.repeat(213));
    assert.equal(hex(info.dataCodewords.slice(0, 4)), '40 0D 56 16');
    assert.equal(info.dataCodewords.length, 216);
    assert.equal(hex(info.dataCodewords.slice(-1)), '10');
  });

  it('fills short data with the pad bytes EC 11 alternately after the terminator', () => {
    const { info } = encodeWithInfo('');
    assert.equal(hex(info.dataCodewords), '40 00 EC 11 EC 11 EC 11 EC 11 EC 11 EC 11 EC 11');
  });
});

describe('QR.encode UTF-8', () => {
  // [text, UTF-8 bytes, version]
  const cases = [
    ['ä'.repeat(7), 'C3 A4 '.repeat(7).trim(), 1],
    ['ä'.repeat(8), 'C3 A4 '.repeat(8).trim(), 2],
    ['Maß', '4D 61 C3 9F', 1],
    ['5 €', '35 20 E2 82 AC', 1],
    ['😀🧵', 'F0 9F 98 80 F0 9F A7 B5', 1],
    ['😀'.repeat(4), 'F0 9F 98 80 '.repeat(4).trim(), 2],
    // a lone surrogate cannot be UTF-8; it becomes U+FFFD as in TextEncoder
    ['a\uD800b', '61 EF BF BD 62', 1],
    ['\uDC00', 'EF BF BD', 1],
  ];
  for (const [text, bytes, version] of cases) {
    it(`encodes ${JSON.stringify(text)} as ${bytes}`, () => {
      const { info } = encodeWithInfo(text);
      assert.equal(info.version, version);
      assert.equal(hex(payloadOf(info.dataCodewords, version)), bytes);
    });
  }
});

describe('QR.encode format and version information', () => {
  // Bit i of the 15 format bits, counted from the least significant, in each of the two copies.
  function formatCopies(m) {
    const n = m.length, first = [], second = [];
    for (let i = 0; i < 15; i++) {
      const [x1, y1] = i <= 5 ? [8, i] : i === 6 ? [8, 7] : i === 7 ? [8, 8] : i === 8 ? [7, 8] : [14 - i, 8];
      const [x2, y2] = i <= 7 ? [n - 1 - i, 8] : [8, n - 15 + i];
      first.push(m[y1][x1] ? 1 : 0);
      second.push(m[y2][x2] ? 1 : 0);
    }
    return [first.reverse().join(''), second.reverse().join('')];
  }

  it('writes 101010000010010 for mask 0 in both copies', () => {
    const { matrix } = encodeWithInfo('abc', { mask: 0 });
    assert.deepEqual(formatCopies(matrix), ['101010000010010', '101010000010010']);
  });

  for (let mask = 0; mask < 8; mask++) {
    it(`names level M and mask ${mask} when mask ${mask} is used, dark module set`, () => {
      const { matrix } = encodeWithInfo('Fadenschachtel', { mask });
      const [first, second] = formatCopies(matrix);
      assert.equal(first, second);
      const unmasked = parseInt(first, 2) ^ 0x5412;
      assert.equal(unmasked >> 13, 0b00, 'level M');
      assert.equal((unmasked >> 10) & 7, mask);
      assert.equal(matrix[matrix.length - 8][8], true);
    });
  }

  // The standard's version information table (07C94, 085BC, 09A99, 0A4D3), bit 17 first.
  const versionInfo = [
    [7, '000111110010010100'], [8, '001000010110111100'],
    [9, '001001101010011001'], [10, '001010010011010011'],
  ];
  for (const [version, code] of versionInfo) {
    it(`writes the version information of version ${version} in both blocks`, () => {
      const text = 'v'.repeat([0, 0, 0, 0, 0, 0, 0, 107, 123, 153, 181][version]);
      const { matrix, info } = encodeWithInfo(text);
      assert.equal(info.version, version);
      const n = matrix.length;
      let bottomLeft = '', topRight = '';
      for (let i = 17; i >= 0; i--) {
        const a = n - 11 + (i % 3), b = Math.floor(i / 3);
        bottomLeft += matrix[a][b] ? 1 : 0;
        topRight += matrix[b][a] ? 1 : 0;
      }
      assert.equal(bottomLeft, code);
      assert.equal(topRight, code);
    });
  }
});

describe('QR errors', () => {
  const tooLong = [
    ['214 ASCII bytes', 'a'.repeat(214)],
    ['107 × "ä" (214 bytes)', 'ä'.repeat(107)],
    ['212 bytes and an emoji (216 bytes)', 'a'.repeat(212) + '😀'],
  ];
  for (const [name, text] of tooLong) {
    it(`refuses ${name} in encode and toSvg`, () => {
      assert.throws(() => QR.encode(text), { name: 'Error', message: TOO_LONG });
      assert.throws(() => QR.toSvg(text, { size: 210 }), { name: 'Error', message: TOO_LONG });
    });
  }

  it('still encodes 213 bytes made of multi-byte characters', () => {
    assert.equal(QR.encode('ä'.repeat(106) + 'a').length, 57);
  });

  it('refuses what is not a text and a mask outside 0–7', () => {
    for (const bad of [undefined, null, 42, {}]) {
      assert.throws(() => QR.encode(bad), { name: 'TypeError' });
      assert.throws(() => QR.toSvg(bad), { name: 'TypeError' });
    }
    for (const mask of [-1, 8, 1.5, '2', null]) {
      assert.throws(() => QR.encode('abc', { mask }), { name: 'RangeError' }, String(mask));
    }
  });
});

describe('QR.toSvg', () => {
  const HEAD = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 29 29" width="220" ' +
    'height="220" shape-rendering="crispEdges"><rect width="29" height="29" fill="#fff"/>' +
    '<path d="M4 4h1v1h-1zM5 4h1v1h-1z';

  it('draws "abc" as published: viewBox 0 0 29 29, path data from M4 4', () => {
    const svg = QR.toSvg('abc');
    assert.ok(svg.startsWith(HEAD), svg.slice(0, HEAD.length + 20));
    assert.ok(svg.endsWith('" fill="#111"/></svg>'), svg.slice(-40));
    assert.doesNotMatch(svg, /\s(?=<)|>\s|\n/);
  });

  for (const text of ['abc', 'http://192.168.178.23:8766/h/5f0c2a9e7d3b41c68e2f9a0b7c4d1e36', 'ü'.repeat(100)]) {
    it(`draws one square per dark module in row order (${text.length} characters)`, () => {
      const svg = QR.toSvg(text);
      const matrix = local(QR.encode(text));
      const n = matrix.length;
      const expected = [];
      matrix.forEach((row, y) => row.forEach((dark, x) => { if (dark) expected.push(`M${x + 4} ${y + 4}h1v1h-1z`); }));
      const d = /<path d="([^"]*)" fill="#111"\/>/.exec(svg)[1];
      assert.equal(d, expected.join(''));
      assert.match(svg, new RegExp(`viewBox="0 0 ${n + 8} ${n + 8}"`));
      assert.match(svg, new RegExp(`<rect width="${n + 8}" height="${n + 8}" fill="#fff"/>`));
    });
  }

  // [options, width/height, dark, light]: each option defaults on its own.
  const optionCases = [
    [undefined, '220', '#111', '#fff'],
    [{}, '220', '#111', '#fff'],
    [{ size: 210 }, '210', '#111', '#fff'],
    [{ dark: '#000080' }, '220', '#000080', '#fff'],
    [{ light: 'transparent', size: 96 }, '96', '#111', 'transparent'],
    [{ size: 210, dark: 'black', light: 'white' }, '210', 'black', 'white'],
    [{ size: undefined, dark: undefined }, '220', '#111', '#fff'],
  ];
  for (const [options, size, dark, light] of optionCases) {
    it(`takes options ${JSON.stringify(options)}`, () => {
      const svg = QR.toSvg('abc', options);
      assert.match(svg, new RegExp(`^<svg [^>]*width="${size}" height="${size}" `));
      assert.match(svg, new RegExp(`<rect width="29" height="29" fill="${light}"/><path d="`));
      assert.ok(svg.endsWith(`" fill="${dark}"/></svg>`));
    });
  }

  it('escapes option values so they cannot add markup', () => {
    const svg = QR.toSvg('abc', { dark: '"/><script>x()</script>', light: 'a&b', size: '1" onload="x()' });
    assert.doesNotMatch(svg, /<script|onload="/);
    assert.match(svg, /fill="&quot;\/&gt;&lt;script&gt;x\(\)&lt;\/script&gt;"\/><\/svg>$/);
    assert.match(svg, /fill="a&amp;b"/);
  });
});
