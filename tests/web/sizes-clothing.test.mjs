import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, local } from './lib/load-script.mjs';

const S = loadScript('web/sizes.js').Sizes;
const values = (rows) => local(rows).map((r) => r.value);
const labels = (rows) => local(rows).map((r) => r.label);

describe('size lists', () => {
  it('offers every even women\'s and men\'s size and every children\'s height', () => {
    assert.deepEqual(local(S.clothingSizesDamen), [30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58]);
    assert.deepEqual(local(S.clothingSizesHerren), [42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64]);
    assert.deepEqual(local(S.kinderGroessen), Array.from({ length: 22 }, (_, i) => 50 + 6 * i));
    assert.deepEqual(local(S.kinderGroessen), local(S.kinder).map((r) => r.cm));
  });
  it('lists every men\'s size of any length once, ascending', () => {
    const all = local(S.herrenAllSizes);
    assert.equal(all.length, 32);
    assert.deepEqual([...all].sort((a, b) => a - b), all);
    const expected = new Set([...Object.values(S.herrenKurz), ...S.clothingSizesHerren, ...Object.values(S.herrenLang)]);
    assert.deepEqual(new Set(all), expected);
  });
  it('names the lengths', () => {
    assert.deepEqual(local(S.laengeLabel), { kurz: 'Kurzgröße', lang: 'Langgröße', normal: 'Normalgröße' });
  });
  it('writes the children\'s table with age and foreign sizes', () => {
    assert.deepEqual(local(S.kinder[0]), { cm: 50, alter: '0–1 Mon.', uk: 'Neugeboren', us: 'NB' });
    assert.deepEqual(local(S.kinder[7]), { cm: 92, alter: '18–24 Mon.', uk: '18–24 M', us: '2T' });
    assert.deepEqual(local(S.kinder[21]), { cm: 176, alter: '15–16 J.', uk: '15–16 J', us: '20' });
  });
});

describe('clothingDamen', () => {
  it('converts into nine systems in a fixed order', () => {
    assert.deepEqual(labels(S.clothingDamen(38)), ['DE / AT / NL', 'FR / BE / ES', 'IT', 'UK / AUS',
      'US / CA', 'International', 'JP', 'Kurzgröße', 'Langgröße']);
  });
  const cases = [
    [38, ['38', '40', '44', '12', '8', 'M', '11', '19', '76']],
    ['38', ['38', '40', '44', '12', '8', 'M', '11', '19', '76']],
    [30, ['30', '32', '36', '4', '0', 'XXS', '–', '–', '–']],
    [52, ['52', '54', '58', '26', '22', '4XL', '–', '26', '–']],
    [37, ['37', '39', '43', '11', '7', '–', '–', '18.5', '74']],
    [48, ['48', '50', '54', '22', '18', '3XL', '21', '24', '96']],
    [58, ['58', '60', '64', '32', '28', '5XL', '–', '29', '–']]
  ];
  for (const [de, want] of cases) {
    it(`${JSON.stringify(de)}`, () => assert.deepEqual(values(S.clothingDamen(de)), want));
  }
  it('gives no result for zero, empty or non-numeric sizes', () => {
    for (const v of [0, '', undefined, null, 'abc', '38,5']) assert.equal(S.clothingDamen(v), undefined, String(v));
  });
});

describe('clothingHerren', () => {
  const cases = [
    [50, ['50', '50', '40', 'L', '25', '98']],
    [42, ['42', '42', '32', 'XXS', '–', '–']],
    [62, ['62', '62', '52', '4XL', '31', '–']],
    [51, ['51', '51', '41', '–', '–', '–']]
  ];
  for (const [de, want] of cases) {
    it(`${de}`, () => assert.deepEqual(values(S.clothingHerren(de)), want));
  }
  it('labels its rows', () => {
    assert.deepEqual(labels(S.clothingHerren(50)), ['DE / AT / NL', 'IT / FR', 'UK / US (Brust in Zoll)',
      'International', 'Kurzgröße (untersetzt)', 'Langgröße (schlank)']);
    assert.equal(S.clothingHerren(0), undefined);
  });
});

describe('clothingKinder and kinderFromHeight', () => {
  it('converts the nearest children\'s size, a tie going to the smaller', () => {
    assert.deepEqual(local(S.clothingKinder(53)), [
      { label: 'DE / EU (Körpergröße)', value: '50' }, { label: 'Alter (Richtwert)', value: '0–1 Mon.' },
      { label: 'UK', value: 'Neugeboren' }, { label: 'US', value: 'NB' }]);
    assert.deepEqual(values(S.clothingKinder(200)), ['176', '15–16 J.', '15–16 J', '20']);
    assert.deepEqual(values(S.clothingKinder('116')), ['116', '5–6 J.', '5–6 J', '6']);
    assert.equal(S.clothingKinder(undefined), undefined);
  });
  const cases = [[110.5, 110], [110.6, 116], [110, 110], [104.6, 110], [104.5, 104], [40, 50], [180, 176], [176.5, 176], ['98', 98]];
  for (const [h, want] of cases) {
    it(`kinderFromHeight(${h}) = ${want}`, () => assert.equal(S.kinderFromHeight(h), want));
  }
  it('gives no size without a height', () => assert.equal(S.kinderFromHeight(0), undefined));
});

describe('variant and laengeFromHeight', () => {
  const variants = [
    ['damen', 40, 'kurz', 20], ['damen', 37, 'kurz', 18.5], ['damen', 52, 'lang', undefined],
    ['damen', 50, 'lang', 100], ['damen', 32, 'kurz', undefined], ['damen', 40, 'normal', undefined],
    ['damen', 40, '', undefined], ['herren', 42, 'kurz', undefined], ['herren', 50, 'lang', 98],
    ['herren', '50', 'kurz', 25], ['herren', 62, 'lang', undefined], ['kinder', 110, 'kurz', undefined],
    ['herren', 0, 'kurz', undefined]
  ];
  for (const [kind, de, l, want] of variants) {
    it(`variant(${kind}, ${de}, ${l}) = ${want}`, () => assert.equal(S.variant(kind, de, l), want));
  }

  const lengths = [
    ['herren', 170, 50, 'kurz'], ['herren', 171, 50, 'normal'], ['herren', 182, 50, 'normal'],
    ['herren', 183, 50, 'lang'], ['herren', 170, undefined, 'kurz'], ['herren', 170, 51, 'kurz'],
    ['herren', 160, 42, 'normal'], ['herren', 158.9, 42, 'kurz'], ['herren', 194, 64, 'lang'],
    ['damen', 165, 38, 'normal'], ['damen', 172, 38, 'normal'], ['damen', 164.9, undefined, 'kurz'],
    ['damen', 172.1, 58, 'lang'], ['kinder', 120, 122, undefined], ['herren', undefined, 50, undefined]
  ];
  for (const [kind, h, de, want] of lengths) {
    it(`laengeFromHeight(${kind}, ${h}, ${de}) = ${want}`, () => assert.equal(S.laengeFromHeight(kind, h, de), want));
  }
});

describe('normalHerren', () => {
  for (const [v, want] of [[24, 48], [98, 50], [51, 51], [88, 44], [32, 64], ['25', 50], [50, 50]]) {
    it(`${v} → ${want}`, () => assert.equal(S.normalHerren(v), want));
  }
});

// Every cell the converter's reference tables show, typed independently of the library.
describe('reference table cells', () => {
  it('gives each women\'s size its letter and Japanese size', () => {
    const cells = [
      [30, 'XXS', '–'], [32, 'XXS', '5'], [34, 'XS', '7'], [36, 'S', '9'], [38, 'M', '11'], [40, 'L', '13'],
      [42, 'XL', '15'], [44, 'XXL', '17'], [46, 'XXL', '19'], [48, '3XL', '21'], [50, '3XL', '–'],
      [52, '4XL', '–'], [54, '4XL', '–'], [56, '5XL', '–'], [58, '5XL', '–']
    ];
    assert.deepEqual(local(S.clothingSizesDamen).map((de) => [de, ...values(S.clothingDamen(de)).slice(5, 7)]), cells);
  });

  it('gives each men\'s size its letter, short and long size', () => {
    const cells = [
      [42, 'XXS', '–', '–'], [44, 'XS', '22', '88'], [46, 'S', '23', '90'], [48, 'M', '24', '94'],
      [50, 'L', '25', '98'], [52, 'XL', '26', '102'], [54, 'XXL', '27', '106'], [56, '3XL', '28', '110'],
      [58, '3XL', '29', '114'], [60, '4XL', '30', '118'], [62, '4XL', '31', '–'], [64, '5XL', '32', '–']
    ];
    assert.deepEqual(local(S.clothingSizesHerren).map((de) => [de, ...values(S.clothingHerren(de)).slice(3)]), cells);
  });

  it('writes every children\'s row', () => {
    const cells = [
      ['50', '0–1 Mon.', 'Neugeboren', 'NB'], ['56', '1–2 Mon.', '0–1 M', '0–3 M'],
      ['62', '2–4 Mon.', '0–3 M', '3 M'], ['68', '4–6 Mon.', '3–6 M', '6 M'], ['74', '6–9 Mon.', '6–9 M', '9 M'],
      ['80', '9–12 Mon.', '9–12 M', '12 M'], ['86', '12–18 Mon.', '12–18 M', '18 M'],
      ['92', '18–24 Mon.', '18–24 M', '2T'], ['98', '2–3 J.', '2–3 J', '3T'], ['104', '3–4 J.', '3–4 J', '4T'],
      ['110', '4–5 J.', '4–5 J', '5'], ['116', '5–6 J.', '5–6 J', '6'], ['122', '6–7 J.', '6–7 J', '7'],
      ['128', '7–8 J.', '7–8 J', '8'], ['134', '8–9 J.', '8–9 J', '9'], ['140', '9–10 J.', '9–10 J', '10'],
      ['146', '10–11 J.', '10–11 J', '11'], ['152', '11–12 J.', '11–12 J', '12'], ['158', '12–13 J.', '12–13 J', '14'],
      ['164', '13–14 J.', '13–14 J', '16'], ['170', '14–15 J.', '14–15 J', '18'], ['176', '15–16 J.', '15–16 J', '20']
    ];
    assert.deepEqual(local(S.kinderGroessen).map((cm) => values(S.clothingKinder(cm))), cells);
  });

  it('judges each men\'s size by the heights of its normal length, 3 cm either side', () => {
    const heights = [
      [42, 162, 166], [44, 166, 170], [46, 168, 173], [48, 171, 176], [50, 174, 179], [52, 177, 182],
      [54, 180, 184], [56, 182, 186], [58, 183, 187], [60, 184, 188], [62, 185, 189], [64, 186, 190]
    ];
    for (const [de, lo, hi] of heights) {
      assert.deepEqual([lo - 3.5, lo - 3, hi + 3, hi + 3.5].map((h) => S.laengeFromHeight('herren', h, de)),
        ['kurz', 'normal', 'normal', 'lang'], `size ${de}`);
    }
  });
});
