// The application's size logic over the size library: the size groups' main values, the region
// match that highlights one size system, the brand recommendation and the converter's rows.
import { describe, it, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { plain } from './lib/app.mjs';
import { SIZE_DEFS, personRegionMatch, regionMatch, regionRow, sizeGroupCount } from '../../web/app/size-groups.js';
import { brandRec } from '../../web/app/parts/brands.js';
import { computeConv } from '../../web/app/screens/convert.js';
import { normalizePerson } from '../../web/app/document.js';
import { ui } from '../../web/app/core/state.js';

const group = (key) => SIZE_DEFS.find((d) => d.key === key);
const anna = () => normalizePerson({
  name: 'Anna', kind: 'damen',
  sizes: { oberteil: 38, laenge: 'kurz', schuh: 39.5, braBand: 75, braCup: 'B', jeansW: 29, jeansL: 32 },
});

describe('regionMatch', () => {
  const cases = [
    ['UK / AUS', 'UK', true],
    ['UK / AUS', 'US', false],
    ['US / CA', 'US', true],
    ['US Herren', 'US', true],
    ['Kurzgröße', 'US', false],
    ['International', 'International', true],
    ['FR / BE / ES', 'FR', true],
    ['DE / AT / NL', 'all', false],
    ['JPY', 'JP', false],
  ];
  for (const [label, reg, want] of cases) it(`${label} / ${reg}`, () => assert.equal(regionMatch(label, reg), want));
});

describe('the row of a person in a region', () => {
  const shoe = [
    { label: 'EU / DE', value: '39' }, { label: 'UK', value: '5½' },
    { label: 'US Herren', value: '6½' }, { label: 'US Damen', value: '8' },
  ];
  const cases = [
    // kind, region, row chosen, rows highlighted
    ['damen', 'US', 'US Damen', ['US Damen']],
    ['herren', 'US', 'US Herren', ['US Herren']],
    // A child's kind names no sex: the first row of the region, as for anyone else.
    ['kinder', 'US', 'US Herren', ['US Herren', 'US Damen']],
    ['damen', 'UK', 'UK', ['UK']],
    ['damen', 'JP', undefined, []],
    ['damen', 'all', undefined, []],
  ];
  for (const [kind, reg, row, hi] of cases) {
    it(`${kind} in ${reg}`, () => {
      const p = { kind };
      assert.equal(regionRow(shoe, reg, p)?.label, row);
      assert.deepEqual(shoe.filter((r) => personRegionMatch(r.label, reg, p)).map((r) => r.label), hi);
    });
  }

  it('passes over a row without a value to the next of the region', () => {
    const rows = [{ label: 'US / CA', value: '–' }, { label: 'US Damen', value: '8' }];
    assert.equal(regionRow(rows, 'US', { kind: 'damen' }).label, 'US Damen');
    assert.equal(regionRow([{ label: 'JP', value: '–' }], 'JP', { kind: 'damen' }), undefined);
    assert.equal(regionRow(undefined, 'JP', { kind: 'damen' }), undefined);
  });
});

describe('size groups', () => {
  it('shows a short size by its own number and names the German size it stands for', () => {
    const p = anna();
    assert.deepEqual(plain(group('oberteil').big(p.sizes, p)), { v: 19, u: 'Kurzgröße · DE 38' });
    delete p.sizes.laenge;
    assert.deepEqual(plain(group('oberteil').big(p.sizes, p)), { v: '38', u: 'DE' });
  });

  it('counts the groups with a main value, whatever the kind', () => {
    const p = anna();
    assert.equal(sizeGroupCount(p), 4); // tops, jeans, shoes, bra
    p.sizes.braCup = '';
    assert.equal(sizeGroupCount(p), 3, 'a bra needs band and cup');
    p.sizes.sakko = 50;
    assert.equal(sizeGroupCount(p), 4, 'a suit size counts for a woman as well');
  });

  it('traces short and long men\'s suit sizes back to the normal size', () => {
    const p = normalizePerson({ kind: 'herren', sizes: { sakko: 24, anzugHose: 98 } });
    assert.deepEqual(plain(group('anzug').conv(p.sizes, p)), [
      { label: 'Sakko', value: '24 (≙ 48) · Kurzgröße' },
      { label: 'Sakko UK / US', value: '38R' },
      { label: 'Hose', value: '98 (≙ 50) · Langgröße' },
      { label: 'Hose UK / US', value: '40' },
    ]);
  });
});

describe('brandRec', () => {
  const cases = [
    // category, offset, recommended value (undefined: none)
    ['Oberteile', 0, '38 (Kurzgröße 19)'],
    ['Oberteile', 1, '40 (Kurzgröße 20)'],
    ['Oberteile', -1, '36 (Kurzgröße 18)'],
    ['Oberteile', 0.5, '38–40'],
    ['Kleider', 2, '42 (Kurzgröße 21)'],
    ['Hosen', 0, undefined], // no trousers size
    ['Jeans', -1, 'W28 L32'],
    ['Schuhe', 1, '40,5'],
    ['Schuhe', -0.5, '39'],
    ['Unterwäsche', 1, '75C'],
    ['Unterwäsche', -2, '75AA'],
    ['Unterwäsche', -3, undefined], // no cup below AA
    ['Sonstiges', 0, undefined],
  ];
  for (const [category, offset, want] of cases) {
    it(`${category} ${offset}`, () => {
      const rec = brandRec(anna(), { category, offset });
      assert.equal(rec && rec.value, want);
    });
  }

  it('steps children\'s sizes by 6 cm and leaves the bra to women', () => {
    const kid = normalizePerson({ kind: 'kinder', sizes: { oberteil: 116, braBand: 75, braCup: 'B' } });
    assert.equal(brandRec(kid, { category: 'Oberteile', offset: 1 }).value, '122');
    assert.equal(brandRec(kid, { category: 'Unterwäsche', offset: 0 }), undefined);
  });
});

describe('computeConv', () => {
  beforeEach(() => { ui.conv = { cat: 'damen' }; });
  const value = (r, label) => (r.rows.find((x) => x.label === label) || {}).value;

  it('starts from a common size without a person, and from the person\'s own size with one', () => {
    assert.equal(computeConv('damen', null).base, 38);
    assert.equal(computeConv('schuh', null).base, 40);
    assert.equal(computeConv('schuh', anna()).base, 39.5);
    // The person's own clothing category has no fallback: without a top size it stays empty.
    const nobody = normalizePerson({ kind: 'damen' });
    assert.deepEqual(computeConv('damen', nobody), { base: undefined, rows: undefined });
  });

  it('reads the typed value in the chosen system', () => {
    ui.conv.sys_damen = 3; // UK
    ui.conv.v_damen = '12';
    const r = computeConv('damen', null);
    assert.equal(r.base, 38);
    assert.equal(value(r, 'US / CA'), '8');
    ui.conv.sys_schuh = 5; // foot length
    ui.conv.v_schuh = '25';
    assert.equal(computeConv('schuh', null).base, 40);
  });

  it('gives no rows for an empty, unreadable or zero value', () => {
    for (const v of ['', 'abc', '0']) {
      ui.conv.v_hut = v;
      assert.equal(computeConv('hut', null).rows, undefined, JSON.stringify(v));
    }
  });

  it('takes the bra size from body measures once both are given', () => {
    ui.conv.ub = '74';
    assert.equal(computeConv('bh', null).band, 75, 'one measure alone keeps the chosen size');
    ui.conv.br = '92';
    const r = computeConv('bh', null);
    assert.equal(`${r.band}${r.cup}`, '75D');
    assert.equal(value(r, 'UK / AUS'), '34D');
  });
});
