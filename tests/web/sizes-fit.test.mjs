import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, local } from './lib/load-script.mjs';

const S = loadScript('web/sizes.js').Sizes;
const values = (rows) => local(rows).map((r) => r.value);
const labels = (rows) => local(rows).map((r) => r.label);

describe('jeans', () => {
  const cases = [
    [32, 32, 'damen', ['W32 (≈ 81 cm Bund)', '40/42', 'L', 'L32 (≈ 81 cm Innenbein)']],
    [27, 30, 'damen', ['W27 (≈ 69 cm Bund)', '34/36', 'XS', 'L30 (≈ 76 cm Innenbein)']],
    [32, 34, 'herren', ['W32 (≈ 81 cm Bund)', '48', 'M', 'L34 (≈ 86 cm Innenbein)']],
    [41, undefined, 'damen', ['W41 (≈ 104 cm Bund)', '50', '3XL']], // tie between W40 and W42
    [45, undefined, 'herren', ['W45 (≈ 114 cm Bund)', '60', '4XL']], // tie between W44 and W46
    [26, undefined, 'kinder', ['W26 (≈ 66 cm Bund)']],
    [undefined, 30, 'damen', ['L30 (≈ 76 cm Innenbein)']],
    ['30', '32', 'damen', ['W30 (≈ 76 cm Bund)', '38/40', 'M', 'L32 (≈ 81 cm Innenbein)']],
    [20, undefined, 'damen', ['W20 (≈ 51 cm Bund)', '32', 'XXS']],
    [50, undefined, 'damen', ['W50 (≈ 127 cm Bund)', '54', '4XL']],
    [30.5, undefined, 'herren', ['W30.5 (≈ 77 cm Bund)', '46', 'S']]
  ];
  for (const [w, l, kind, want] of cases) {
    it(`jeans(${w}, ${l}, ${kind})`, () => assert.deepEqual(values(S.jeans(w, l, kind)), want));
  }
  it('labels its rows and gives no result without W and L', () => {
    assert.deepEqual(labels(S.jeans(32, 32, 'damen')), ['Weite W', 'Konfektion DE (Richtwert)', 'International', 'Länge L']);
    assert.equal(S.jeans(undefined, 0, 'damen'), undefined);
  });
});

describe('bra', () => {
  const LABELS = ['DE / EU / AT', 'FR / BE / ES', 'IT', 'UK / AUS', 'US'];
  const cases = [
    [75, 'b', ['75B', '90B', '2 B', '34B', '34B']],
    [60, 'E', ['60E', '75E', '0 E', '28DD', '28DD/E']],
    [80, 'F', ['80F', '95F', '3 F', '36E', '36DDD/F']],
    [120, 'K', ['120K', '135K', '11 K', '52H', '52K']],
    ['85', 'AA', ['85AA', '100AA', '4 AA', '38AA', '38AA']]
  ];
  for (const [band, cup, want] of cases) {
    it(`${band}${cup}`, () => {
      const rows = S.bra(band, cup);
      assert.deepEqual(labels(rows), LABELS);
      assert.deepEqual(values(rows), want);
    });
  }
  it('gives no result for an unknown cup or no band', () => {
    for (const [b, c] of [[75, 'Z'], [75, ''], [75, undefined], [undefined, 'B'], [0, 'B'], [75, 3]]) {
      assert.equal(S.bra(b, c), undefined, `${b} ${c}`);
    }
  });
  it('lists the German cups', () => {
    assert.deepEqual(local(S.cupsDE), ['AA', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K']);
  });
});

describe('braFromBody', () => {
  const cases = [
    [75, 89, { band: 75, cup: 'B' }],
    [72.5, 86, { band: 75, cup: 'A' }], // half of 5 rounds up
    [58, 70, { band: 60, cup: 'A' }], // never below 60
    [80, 112, { band: 80, cup: 'K' }],
    [80, 150, { band: 80, cup: 'K' }],
    [130, 141, { band: 130, cup: 'AA' }], // no upper bound on the band
    [80, 91.9, { band: 80, cup: 'AA' }],
    [60.1, 72.1, { band: 60, cup: 'A' }], // 72.1 − 60.1 is 11.999999999999993 in doubles
    [77, 92, { band: 75, cup: 'B' }],
    ['75', '89', { band: 75, cup: 'B' }],
    [80, 80, undefined], [80, 79, undefined], [undefined, 90, undefined], [80, undefined, undefined]
  ];
  for (const [u, b, want] of cases) {
    it(`${u}/${b}`, () => assert.deepEqual(local(S.braFromBody(u, b)), want));
  }
});

describe('braSisters', () => {
  const cases = [
    [75, 'B', ['80A', '70C']], [60, 'AA', []], [60, 'B', ['65A']], [120, 'A', ['115B']],
    [120, 'K', []], [115, 'K', ['120J']], [75, 'b', []], // no case folding here
    [undefined, 'B', []]
  ];
  for (const [band, cup, want] of cases) {
    it(`${band}${cup}`, () => assert.deepEqual(local(S.braSisters(band, cup)), want));
  }
});

describe('ring', () => {
  const LABELS = ['DE / AT (Umfang mm)', 'Innendurchmesser', 'US / CA', 'UK / AUS', 'FR / IT / ES / CH', 'JP'];
  const cases = [
    [54, ['54', '17,2 mm', '6,75', 'N', '14', '13']],
    [52, ['52', '16,6 mm', '6', 'L½', '12', '12']],
    [69, ['69', '22 mm', '12,75', 'Z', '29', '28']],
    [70, ['70', '22,3 mm', '13', 'Z½', '30', '28']],
    [75, ['75', '23,9 mm', '15', 'Z+4½', '35', '33']],
    [36, ['36', '11,5 mm', '-0,25', '–', '-4', '1']],
    [38, ['38', '12,1 mm', '½', 'A½', '-2', '1']],
    [53.4, ['53,4', '17 mm', '6½', 'M½', '13,4', '13']]
  ];
  for (const [u, want] of cases) {
    it(`${u} mm`, () => {
      const rows = S.ring(u);
      assert.deepEqual(labels(rows), LABELS);
      assert.deepEqual(values(rows), want);
    });
  }
  it('writes a negative half US size as a half, not one less', () => {
    // 35 mm: US −0.5 must read "-½"
    assert.equal(local(S.ring(35))[2].value, '-½');
  });
  it('gives no result without a circumference', () => assert.equal(S.ring(undefined), undefined));
});

describe('hat', () => {
  const cases = [
    [57, ['57', '7 1/8', '7', 'M']],
    [56, ['56', '7', '6 7/8', 'M']],
    [60, ['60', '7 1/2', '7 3/8', 'XL']],
    [53.9, ['53,9', '6 3/4', '6 5/8', 'XS']],
    [54, ['54', '6 3/4', '6 5/8', 'S']],
    [62, ['62', '7 3/4', '7 5/8', 'XXL']],
    [58.5, ['58,5', '7 3/8', '7 1/4', 'L']]
  ];
  for (const [cm, want] of cases) {
    it(`${cm} cm`, () => assert.deepEqual(values(S.hat(cm)), want));
  }
  it('labels its rows', () => {
    assert.deepEqual(labels(S.hat(57)), ['DE / EU (cm)', 'US', 'UK', 'International']);
    assert.equal(S.hat(0), undefined);
  });
});

describe('glove', () => {
  const cases = [
    [20, 'damen', ['20 cm', '8', 'XL']],
    [20, 'herren', ['20 cm', '8', 'S']],
    [21, 'herren', ['21 cm', '8½', 'M']],
    [15, 'kinder', ['15 cm', '6', 'XS']],
    [21, 'damen', ['21 cm', '8½', 'XXL']],
    [26, 'herren', ['26 cm', '10', 'XXL']],
    [27, 'herren', ['27 cm', '10½', '3XL']],
    [18.5, 'damen', ['18,5 cm', '7½', 'L']]
  ];
  for (const [cm, kind, want] of cases) {
    it(`${cm} cm ${kind}`, () => assert.deepEqual(values(S.glove(cm, kind)), want));
  }
  it('labels its rows', () => {
    assert.deepEqual(labels(S.glove(20, 'damen')), ['Handumfang', 'Handschuhgröße (Zoll)', 'International']);
    assert.equal(S.glove(undefined, 'damen'), undefined);
  });
});

// Every cell of the jeans and cup tables, typed independently of the library.
describe('jeans and cup table cells', () => {
  const konfektion = (w, kind) => local(S.jeans(w, undefined, kind))[1].value;

  it('gives each women\'s W its German size', () => {
    const cells = [
      [24, '32'], [25, '32'], [26, '34'], [27, '34/36'], [28, '36'], [29, '38'], [30, '38/40'], [31, '40'],
      [32, '40/42'], [33, '42'], [34, '44'], [35, '44/46'], [36, '46'], [37, '46/48'], [38, '48'], [39, '48/50'],
      [40, '50'], [42, '52'], [44, '54']
    ];
    assert.deepEqual(cells.map(([w]) => [w, konfektion(w, 'damen')]), cells);
  });

  it('gives each men\'s W its German size', () => {
    const cells = [[28, '42'], [29, '44'], [30, '46'], [31, '46'], [32, '48'], [33, '50'], [34, '50'], [36, '52'],
      [38, '54'], [40, '56'], [42, '58'], [44, '60'], [46, '62']];
    assert.deepEqual(cells.map(([w]) => [w, konfektion(w, 'herren')]), cells);
  });

  it('matches the UK and US cups to the German ones by position', () => {
    const cups = [
      ['AA', 'AA', 'AA'], ['A', 'A', 'A'], ['B', 'B', 'B'], ['C', 'C', 'C'], ['D', 'D', 'D'], ['E', 'DD', 'DD/E'],
      ['F', 'E', 'DDD/F'], ['G', 'F', 'G'], ['H', 'FF', 'H'], ['I', 'G', 'I'], ['J', 'GG', 'J'], ['K', 'H', 'K']
    ];
    // band 75 is UK/US 34
    assert.deepEqual(cups.map(([de]) => [de, ...values(S.bra(75, de)).slice(3).map((v) => v.slice(2))]), cups);
  });
});
