import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, local } from './lib/load-script.mjs';

const S = loadScript('web/sizes.js').Sizes;
const values = (rows) => local(rows).map((r) => r.value);
const labels = (rows) => local(rows).map((r) => r.label);

describe('shoeFromEU', () => {
  const ADULT = ['EU / DE', 'UK', 'US Herren', 'US Damen', 'Fußlänge (Mondopoint)', 'JP', 'Socken'];
  const CHILD = ['EU / DE', 'UK', 'US', 'Fußlänge (Mondopoint)', 'JP', 'Socken'];
  const cases = [
    [42, ADULT, ['42', '8', '9', '10½', '26,5 cm', '26,5', '39–42']],
    [38, ADULT, ['38', '5', '6', '7½', '24 cm', '24', '35–38']],
    [40, ADULT, ['40', '6½', '7½', '9', '25 cm', '25', '39–42']],
    [42.5, ADULT, ['42,5', '8½', '9½', '11', '27 cm', '27', '39–42']],
    // EU 33 is the smallest adult half size, 32.5 already a child's size
    [33, ADULT, ['33', '1', '2', '3½', '20,5 cm', '20,5', '31–34']],
    [32.5, CHILD, ['32,5', '13½ (Kinder)', '14 (Kinder)', '20 cm', '20', '31–34']],
    [25, CHILD, ['25', '7½ (Kinder)', '8 (Kinder)', '15 cm', '15', '23–26']],
    ['42', ADULT, ['42', '8', '9', '10½', '26,5 cm', '26,5', '39–42']],
    [16, CHILD, ['16', '½ (Kinder)', '1 (Kinder)', '9 cm', '9', '–']]
  ];
  for (const [eu, wantLabels, want] of cases) {
    it(`EU ${eu}`, () => {
      const rows = S.shoeFromEU(eu);
      assert.deepEqual(labels(rows), wantLabels);
      assert.deepEqual(values(rows), want);
    });
  }
  it('gives no result without a size', () => {
    for (const v of [0, undefined, '', '42,5']) assert.equal(S.shoeFromEU(v), undefined);
  });
  it('follows the decimal separator', () => {
    const T = loadScript('web/sizes.js').Sizes;
    T.setDecimal('.');
    assert.deepEqual(values(T.shoeFromEU(42)).slice(4, 6), ['26.5 cm', '26.5']);
  });
});

describe('socksFromEU', () => {
  const cases = [[18, '–'], [18.5, '19–22'], [22.5, '19–22'], [23, '23–26'], [42, '39–42'],
    [42.5, '39–42'], [50.5, '47–50'], [51, '–'], [undefined, '–'], ['36', '35–38']];
  for (const [eu, want] of cases) {
    it(`${eu} → ${want}`, () => assert.equal(S.socksFromEU(eu), want));
  }
});

describe('EU size from foot length and from UK', () => {
  const cases = [
    [() => S.euFromUK(8), 42], [() => S.euFromUK(8, true), 25.5], [() => S.euFromUK(0), 32],
    [() => S.euFromUK('6.5'), 40], [() => S.euFromUK(13.5, true), 32.5],
    [() => S.euFromFoot(26.5), 42], [() => S.euFromFoot(24.8), 39.5], [() => S.euFromFoot('24'), 38.5],
    [() => S.euFromFoot(0), undefined], [() => S.euFromFoot(undefined), undefined],
    [() => S.euFromUK(undefined), undefined]
  ];
  for (const [f, want] of cases) {
    it(`${f.toString().slice(6)} = ${want}`, () => assert.equal(f(), want));
  }
  it('reads back the UK size that shoeFromEU writes', () => {
    for (let eu = 33; eu <= 48; eu += 0.5) {
      const uk = Number(local(S.shoeFromEU(eu))[1].value.replace('½', '.5').replace(/^\./, '0.'));
      assert.ok(Math.abs(S.euFromUK(uk) - eu) <= 0.5, `EU ${eu} → UK ${uk} → EU ${S.euFromUK(uk)}`);
    }
  });
});

describe('shoeWidth', () => {
  const cases = [
    ['damen', 24.8, 9.5, 1, 'normal', 'F–G', 'Weite'],
    ['herren', 27.3, 10.8, 2, 'weit', 'H', 'Weite'],
    ['kinder', 18, 6.2, 0, 'schmal', 'S', 'WMS'],
    ['herren', 25, 8, 0, 'schmal', 'F', 'Weite'],
    ['kinder', 20, 8.4, 3, 'sehr weit', 'W', 'WMS'],
    ['damen', 20, 8.2, 3, 'sehr weit', 'K', 'Weite'], // 0.41 is the lower bound of class 3
    ['damen', 20, 7.1, 1, 'normal', 'F–G', 'Weite'], // 7.1 ÷ 20 is 0.35499999999999998 in doubles
    ['', 20, 7.7, 2, 'weit', 'H', 'Weite'] // an unknown kind takes the women's codes
  ];
  for (const [kind, len, b, cls, name, code, system] of cases) {
    it(`${kind} ${len}/${b}`, () => {
      const r = local(S.shoeWidth(kind, len, b));
      assert.deepEqual({ ...r, ratio: undefined }, { cls, name, code, system, ratio: undefined });
      assert.ok(Math.abs(r.ratio - b / len) < 1e-12);
    });
  }
  it('needs both measures', () => {
    assert.equal(S.shoeWidth('damen', 24.8, undefined), undefined);
    assert.equal(S.shoeWidth('damen', 0, 9), undefined);
  });
});

describe('shirts', () => {
  const cases = [
    [40, undefined, ['40 cm', '15,75', 'M']],
    [39, undefined, ['39 cm', '15½', 'M']],
    [39.4, undefined, ['39,4 cm', '15½', 'M']], // table entry of 39
    [39.5, undefined, ['39,5 cm', '15,75', 'M']], // rounds up to the entry of 40
    [34, undefined, ['34 cm', '13½', 'XS']],
    [52, undefined, ['52 cm', '20½', '3XL']],
    [36, undefined, ['36 cm', '14', 'XS']],
    [36.5, undefined, ['36,5 cm', '14½', 'S']], // letters compare the unrounded size
    [46, undefined, ['46 cm', '18', 'XXL']],
    [46.2, undefined, ['46,2 cm', '18', '3XL']],
    [53, undefined, ['53 cm', '20,75', '3XL']],
    [33, undefined, ['33 cm', '13', 'XS']],
    [40, 64, ['40 cm', '15,75', 'M', '64 cm · Normal (64/65)']],
    [40, 0, ['40 cm', '15,75', 'M']]
  ];
  for (const [cm, arm, want] of cases) {
    it(`shirtFromCollar(${cm}, ${arm})`, () => assert.deepEqual(values(S.shirtFromCollar(cm, arm)), want));
  }
  it('labels its rows', () => {
    assert.deepEqual(labels(S.shirtFromCollar(40, 70)),
      ['Kragenweite DE / EU', 'UK / US (Zoll)', 'International', 'Ärmellänge']);
    assert.equal(S.shirtFromCollar(undefined, 64), undefined);
  });
  const sleeves = [[61, 'kurzer Arm (≈ 59–61)'], [55, 'kurzer Arm (≈ 59–61)'], [62, 'Normal (64/65)'],
    [66, 'Normal (64/65)'], [70, 'Extralang (69)'], [71, 'Superlang (72)'], [0, ''], [undefined, '']];
  for (const [cm, want] of sleeves) {
    it(`sleeveClass(${cm})`, () => assert.equal(S.sleeveClass(cm), want));
  }
});

describe('collar inch table cells', () => {
  it('gives each collar size from 35 to 50 cm its inch size', () => {
    const cells = [
      [35, '14'], [36, '14'], [37, '14½'], [38, '15'], [39, '15½'], [40, '15,75'], [41, '16'], [42, '16½'],
      [43, '17'], [44, '17½'], [45, '17,75'], [46, '18'], [47, '18½'], [48, '19'], [49, '19,25'], [50, '19,75']
    ];
    assert.deepEqual(cells.map(([cm]) => [cm, values(S.shirtFromCollar(cm))[1]]), cells);
  });
});
