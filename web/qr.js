/*
 * QR: turns a text into a QR code symbol (ISO/IEC 18004: byte mode, error correction level M,
 * versions 1 to 10, 21 to 57 modules square) and draws it as SVG markup. Needs no DOM and keeps
 * nothing between calls.
 *
 *   QR.encode(text[, options])  the finished symbol without quiet zone: a list of rows from the
 *                               top, each a list of booleans from the left, true = dark.
 *       options.mask   0–7: use this mask instead of the one with the lowest penalty
 *                      (for comparing with other encoders; the phone page never sets it).
 *       options.info   an object that receives `version`, `mask`, `dataCodewords` (in order,
 *                      before interleaving), `ecCodewords` (block after block) and
 *                      `penalties` (one score per mask 0–7).
 *   QR.toSvg(text[, options])   SVG markup in one line, four light modules of quiet zone.
 *       options.size (default 220), options.dark ("#111"), options.light ("#fff").
 *
 * Both throw Error("Text zu lang für QR-Code") when the text needs more than 213 UTF-8 bytes.
 */
(function (root) {
  'use strict';

  const TOO_LONG = 'Text zu lang für QR-Code';

  // Level M, per version 1–10: error correction codewords per block, then the block groups as
  // [count, data codewords per block], shorter blocks first.
  const VERSIONS = [
    null,
    { ec: 10, groups: [[1, 16]] },
    { ec: 16, groups: [[1, 28]] },
    { ec: 26, groups: [[1, 44]] },
    { ec: 18, groups: [[2, 32]] },
    { ec: 24, groups: [[2, 43]] },
    { ec: 16, groups: [[4, 27]] },
    { ec: 18, groups: [[4, 31]] },
    { ec: 22, groups: [[2, 38], [2, 39]] },
    { ec: 22, groups: [[3, 36], [2, 37]] },
    { ec: 26, groups: [[4, 43], [1, 44]] },
  ];

  // Alignment pattern centres (both coordinates) per version.
  const ALIGN = [
    null, [], [6, 18], [6, 22], [6, 26], [6, 30], [6, 34],
    [6, 22, 38], [6, 24, 42], [6, 26, 46], [6, 28, 50],
  ];

  const MASKS = [
    (x, y) => (x + y) % 2 === 0,
    (x, y) => y % 2 === 0,
    (x, y) => x % 3 === 0,
    (x, y) => (x + y) % 3 === 0,
    (x, y) => (Math.floor(x / 3) + Math.floor(y / 2)) % 2 === 0,
    (x, y) => (x * y) % 2 + (x * y) % 3 === 0,
    (x, y) => ((x * y) % 2 + (x * y) % 3) % 2 === 0,
    (x, y) => ((x + y) % 2 + (x * y) % 3) % 2 === 0,
  ];

  const FINDER_LIKE = 0x5d0;       // 1011101 0000, first module in the highest bit
  const FINDER_LIKE_BACK = 0x05d;  // 0000 1011101

  // ---- bytes and codewords ----

  // UTF-8 by hand: a fresh script context (node's vm) has no TextEncoder. A lone surrogate
  // becomes U+FFFD, as TextEncoder does.
  function utf8(text) {
    const out = [];
    for (let i = 0; i < text.length; i++) {
      let c = text.charCodeAt(i);
      if (c >= 0xd800 && c <= 0xdfff) {
        const next = text.charCodeAt(i + 1);
        if (c <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
          c = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
          i++;
        } else {
          c = 0xfffd;
        }
      }
      if (c < 0x80) out.push(c);
      else if (c < 0x800) out.push(0xc0 | c >> 6, 0x80 | c & 63);
      else if (c < 0x10000) out.push(0xe0 | c >> 12, 0x80 | c >> 6 & 63, 0x80 | c & 63);
      else out.push(0xf0 | c >> 18, 0x80 | c >> 12 & 63, 0x80 | c >> 6 & 63, 0x80 | c & 63);
    }
    return out;
  }

  function dataCapacity(version) {
    return VERSIONS[version].groups.reduce((sum, g) => sum + g[0] * g[1], 0);
  }

  function countBits(version) {
    return version <= 9 ? 8 : 16;
  }

  function chooseVersion(byteCount) {
    for (let v = 1; v <= 10; v++) {
      if (4 + countBits(v) + 8 * byteCount <= 8 * dataCapacity(v)) return v;
    }
    throw new Error(TOO_LONG);
  }

  function dataCodewords(bytes, version) {
    const capacity = dataCapacity(version);
    const bits = [];
    const put = (value, length) => {
      for (let i = length - 1; i >= 0; i--) bits.push((value >>> i) & 1);
    };
    put(4, 4);
    put(bytes.length, countBits(version));
    bytes.forEach((b) => put(b, 8));
    put(0, Math.min(4, capacity * 8 - bits.length));
    put(0, (8 - bits.length % 8) % 8);
    const words = [];
    for (let i = 0; i < bits.length; i += 8) {
      let w = 0;
      for (let j = 0; j < 8; j++) w = (w << 1) | bits[i + j];
      words.push(w);
    }
    // pad bytes EC, 11, EC, … (the XOR flips one into the other)
    for (let pad = 0xec; words.length < capacity; pad ^= 0xec ^ 0x11) words.push(pad);
    return words;
  }

  // ---- Reed-Solomon over GF(256), polynomial 0x11D ----

  // Shift and reduce, from the most significant bit of b.
  function gfMul(a, b) {
    let r = 0;
    for (let i = 7; i >= 0; i--) {
      r = (r << 1) ^ ((r >>> 7) * 0x11d);
      if ((b >>> i) & 1) r ^= a;
    }
    return r;
  }

  // Coefficients of the product of (x - 2^i), i = 0..degree-1, highest first, leading 1 dropped.
  function generator(degree) {
    let poly = [1];
    for (let i = 0, r = 1; i < degree; i++, r = gfMul(r, 2)) {
      const next = poly.concat([0]);
      for (let j = 1; j < next.length; j++) next[j] ^= gfMul(poly[j - 1], r);
      poly = next;
    }
    return poly.slice(1);
  }

  // Powers of 2 and their logarithms, derived from gfMul: the division below multiplies
  // thousands of times per symbol, and bit-by-bit products made up half of a cold call.
  const EXP = new Uint8Array(255);
  const LOG = new Uint8Array(256);
  for (let i = 0, r = 1; i < 255; i++, r = gfMul(r, 2)) {
    EXP[i] = r;
    LOG[r] = i;
  }

  // Shift-register division: the error correction codewords of one block.
  function remainder(data, gen) {
    const rem = gen.map(() => 0);
    const genLog = gen.map((c) => LOG[c]);
    data.forEach((byte) => {
      const factor = byte ^ rem.shift();
      rem.push(0);
      if (factor === 0) return;
      const f = LOG[factor];
      for (let i = 0; i < rem.length; i++) {
        if (gen[i] !== 0) rem[i] ^= EXP[(genLog[i] + f) % 255];
      }
    });
    return rem;
  }

  function interleave(blocks) {
    const out = [];
    const longest = Math.max.apply(null, blocks.map((b) => b.length));
    for (let i = 0; i < longest; i++) {
      blocks.forEach((b) => { if (i < b.length) out.push(b[i]); });
    }
    return out;
  }

  function errorCorrection(data, version) {
    const info = VERSIONS[version];
    const gen = generator(info.ec);
    const blocks = [];
    let at = 0;
    info.groups.forEach(([count, length]) => {
      for (let i = 0; i < count; i++, at += length) blocks.push(data.slice(at, at + length));
    });
    return { blocks, ecBlocks: blocks.map((b) => remainder(b, gen)) };
  }

  // ---- BCH codes of the format and version information ----

  function bchRemainder(value, poly, polyBits) {
    let r = value << (polyBits - 1);
    for (let bit = 31 - Math.clz32(r); bit >= polyBits - 1; bit--) {
      if ((r >>> bit) & 1) r ^= poly << (bit - polyBits + 1);
    }
    return r;
  }

  function formatBits(mask) {
    const data = mask;  // level M is 00
    return ((data << 10) | bchRemainder(data, 0x537, 11)) ^ 0x5412;
  }

  function versionBits(version) {
    return (version << 12) | bchRemainder(version, 0x1f25, 13);
  }

  // ---- the matrix: flat arrays, index y * n + x ----

  function newGrid(n) {
    return { n, dark: new Uint8Array(n * n), fn: new Uint8Array(n * n) };
  }

  function setFn(g, x, y, dark) {
    g.dark[y * g.n + x] = dark ? 1 : 0;
    g.fn[y * g.n + x] = 1;
  }

  function drawFinder(g, cx, cy) {
    for (let dy = -4; dy <= 4; dy++) {
      for (let dx = -4; dx <= 4; dx++) {
        const x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= g.n || y >= g.n) continue;
        const dist = Math.max(Math.abs(dx), Math.abs(dy));
        setFn(g, x, y, dist !== 2 && dist !== 4);
      }
    }
  }

  function drawAlignment(g, cx, cy) {
    for (let dy = -2; dy <= 2; dy++) {
      for (let dx = -2; dx <= 2; dx++) {
        setFn(g, cx + dx, cy + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
      }
    }
  }

  function drawFormat(g, mask) {
    const bits = formatBits(mask), n = g.n;
    const bit = (i) => (bits >>> i) & 1;
    for (let i = 0; i <= 5; i++) setFn(g, 8, i, bit(i));
    setFn(g, 8, 7, bit(6));
    setFn(g, 8, 8, bit(7));
    setFn(g, 7, 8, bit(8));
    for (let i = 9; i <= 14; i++) setFn(g, 14 - i, 8, bit(i));
    for (let i = 0; i <= 7; i++) setFn(g, n - 1 - i, 8, bit(i));
    for (let i = 8; i <= 14; i++) setFn(g, 8, n - 15 + i, bit(i));
    setFn(g, 8, n - 8, true);
  }

  function drawVersion(g, version) {
    const bits = versionBits(version), n = g.n;
    for (let i = 0; i < 18; i++) {
      const on = (bits >>> i) & 1;
      const a = n - 11 + i % 3, b = Math.floor(i / 3);
      setFn(g, a, b, on);
      setFn(g, b, a, on);
    }
  }

  function drawFunctionPatterns(g, version) {
    const n = g.n;
    for (let i = 0; i < n; i++) {
      setFn(g, i, 6, i % 2 === 0);
      setFn(g, 6, i, i % 2 === 0);
    }
    drawFinder(g, 3, 3);
    drawFinder(g, n - 4, 3);
    drawFinder(g, 3, n - 4);
    const centres = ALIGN[version], last = centres.length - 1;
    centres.forEach((cx, i) => centres.forEach((cy, j) => {
      const onFinder = (i === 0 && j === 0) || (i === 0 && j === last) || (i === last && j === 0);
      if (!onFinder) drawAlignment(g, cx, cy);
    }));
    drawFormat(g, 0);
    if (version >= 7) drawVersion(g, version);
  }

  // Zigzag through column pairs from the right, skipping the vertical timing column.
  function placeData(g, codewords) {
    const n = g.n, total = codewords.length * 8;
    let bit = 0, upward = true;
    for (let right = n - 1; right >= 1; right -= 2) {
      if (right === 6) right = 5;
      for (let k = 0; k < n; k++) {
        const y = upward ? n - 1 - k : k;
        for (let x = right; x >= right - 1; x--) {
          const i = y * n + x;
          if (g.fn[i]) continue;
          if (bit < total) g.dark[i] = (codewords[bit >>> 3] >>> (7 - (bit & 7))) & 1;
          bit++;
        }
      }
      upward = !upward;
    }
  }

  function applyMask(base, mask) {
    // function flags are shared: drawFormat only marks modules that are already marked
    const g = { n: base.n, dark: base.dark.slice(), fn: base.fn };
    const cond = MASKS[mask], n = g.n;
    for (let y = 0; y < n; y++) {
      for (let x = 0; x < n; x++) {
        const i = y * n + x;
        if (!g.fn[i] && cond(x, y)) g.dark[i] ^= 1;
      }
    }
    drawFormat(g, mask);
    return g;
  }

  // ---- mask penalties ----

  // Runs of one colour and finder-like windows along one row or column.
  function linePenalty(dark, start, step, n) {
    let score = 0, colour = -1, run = 0, last11 = 0;
    for (let k = 0; k < n; k++) {
      const c = dark[start + k * step];
      if (c === colour) {
        run++;
        if (run === 5) score += 3;
        else if (run > 5) score += 1;
      } else {
        colour = c;
        run = 1;
      }
      last11 = ((last11 << 1) | c) & 0x7ff;
      if (k >= 10 && (last11 === FINDER_LIKE || last11 === FINDER_LIKE_BACK)) score += 40;
    }
    return score;
  }

  function penalty(g) {
    const n = g.n, d = g.dark;
    let score = 0, darkCount = 0;
    for (let i = 0; i < n; i++) {
      score += linePenalty(d, i * n, 1, n);
      score += linePenalty(d, i, n, n);
    }
    for (let y = 0; y < n; y++) {
      for (let x = 0; x < n; x++) {
        const i = y * n + x, c = d[i];
        darkCount += c;
        if (x < n - 1 && y < n - 1 && c === d[i + 1] && c === d[i + n] && c === d[i + n + 1]) {
          score += 3;
        }
      }
    }
    // floor(|p − 50| / 5) with p = 100·dark/total, kept in integers so it is exact
    score += Math.floor(Math.abs(100 * darkCount - 50 * n * n) / (5 * n * n)) * 10;
    return score;
  }

  // All eight masks are scored even when one is forced, so `penalties` is always complete.
  // On equal scores the lower mask number wins.
  function chooseMask(base, forced) {
    const penalties = [];
    let grid = null, mask = -1;
    for (let m = 0; m < 8; m++) {
      const g = applyMask(base, m);
      penalties.push(penalty(g));
      const wins = forced === undefined ? (grid === null || penalties[m] < penalties[mask])
        : m === forced;
      if (wins) { grid = g; mask = m; }
    }
    return { grid, mask, penalties };
  }

  function toRows(g) {
    const rows = [];
    for (let y = 0; y < g.n; y++) {
      const row = [];
      for (let x = 0; x < g.n; x++) row.push(g.dark[y * g.n + x] === 1);
      rows.push(row);
    }
    return rows;
  }

  // ---- public ----

  function checkText(text) {
    if (typeof text !== 'string') throw new TypeError('QR-Code braucht einen Text');
    return text;
  }

  function encode(text, options) {
    const opts = options || {};
    const forced = opts.mask;
    if (forced !== undefined && !(Number.isInteger(forced) && forced >= 0 && forced <= 7)) {
      throw new RangeError('QR-Maske muss 0 bis 7 sein');
    }
    const bytes = utf8(checkText(text));
    const version = chooseVersion(bytes.length);
    const data = dataCodewords(bytes, version);
    const { blocks, ecBlocks } = errorCorrection(data, version);
    const base = newGrid(17 + 4 * version);
    drawFunctionPatterns(base, version);
    placeData(base, interleave(blocks).concat(interleave(ecBlocks)));
    const chosen = chooseMask(base, forced);
    if (opts.info && typeof opts.info === 'object') {
      Object.assign(opts.info, {
        version, mask: chosen.mask, dataCodewords: data, ecCodewords: [].concat(...ecBlocks),
        penalties: chosen.penalties,
      });
    }
    return toRows(chosen.grid);
  }

  function attr(value) {
    return String(value).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;');
  }

  function toSvg(text, options) {
    const opts = options || {};
    const size = attr(opts.size == null ? 220 : opts.size);
    const dark = attr(opts.dark == null ? '#111' : opts.dark);
    const light = attr(opts.light == null ? '#fff' : opts.light);
    const matrix = encode(text);
    const t = matrix.length + 8;
    const parts = [];
    matrix.forEach((row, y) => row.forEach((on, x) => {
      if (on) parts.push('M' + (x + 4) + ' ' + (y + 4) + 'h1v1h-1z');
    }));
    return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ' + t + ' ' + t + '" width="' +
      size + '" height="' + size + '" shape-rendering="crispEdges"><rect width="' + t +
      '" height="' + t + '" fill="' + light + '"/><path d="' + parts.join('') + '" fill="' +
      dark + '"/></svg>';
  }

  const QR = { encode, toSvg };
  root.QR = QR;
})(this);
