// The fit log's learning rule: which purchase histories propose which brand offset, and why the
// others propose nothing; the household's tendency at a brand; the latest purchase per brand.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import './lib/app.mjs';
import { householdIndex, lastPurchases, learnOffset, proposals, readDate, tendencyText } from '../../web/app/fit-log.js';

const TODAY = '2026-03-01';
// A purchase: date, size, fit, and anything else (brand "Acme", tops in DE unless given).
const U = (date, size, fit, more = {}) => ({ id: date + size + fit, date, brand: 'Acme', category: 'Oberteile', size, system: 'DE', shop: '', fit, note: '', ...more });
const woman = (purchases, sizes = { oberteil: 38 }) => ({ id: 'w', kind: 'damen', sizes, purchases });
const child = (purchases, sizes = { oberteil: 128 }) => ({ id: 'c', kind: 'kinder', sizes, purchases });

describe('learnOffset', () => {
  const cases = [
    // name, person, [brand, category], expected
    ['no purchases', woman([]), ['Acme', 'Oberteile'], { count: 0, why: 'zuWenig' }],
    ['one purchase suggests nothing, however clear', woman([U('2026-02-10', '38', 'zuKlein')]), ['Acme', 'Oberteile'], { count: 1, why: 'zuWenig' }],
    ['three agreeing: too small in the usual size', woman([U('2025-06-01', '38', 'zuKlein'), U('2026-02-10', '38', 'zuKlein'), U('2025-11-20', '38', 'zuKlein')]),
      ['Acme', 'Oberteile'], { offset: 1, count: 3, returned: 0, last: '02/2026' }],
    // The size bought says as much as the fit: a 38 who needs a 40 there.
    ['a larger size that fit, twice', woman([U('2025-10-01', '40', 'passt'), U('2026-01-05', '40', 'passt')]),
      ['Acme', 'Oberteile'], { offset: 1, count: 2, returned: 0, last: '01/2026' }],
    ['two that fit as bought: runs normal', woman([U('2025-10-01', '38', 'passt'), U('2026-01-05', '38', 'passt')]),
      ['Acme', 'Oberteile'], { offset: 0, count: 2, returned: 0, last: '01/2026' }],
    ['contradicting: too small, then too large', woman([U('2025-12-01', '38', 'zuKlein'), U('2026-01-05', '38', 'zuGross')]),
      ['Acme', 'Oberteile'], { count: 2, why: 'widerspruch' }],
    // Unweighted these four average to −½; the recent two outweigh the old two.
    ['old against recent: the brand changed its cut', woman([U('2022-01-10', '38', 'zuGross'), U('2022-02-10', '38', 'zuGross'), U('2025-12-01', '38', 'passt'), U('2026-02-01', '38', 'passt')]),
      ['Acme', 'Oberteile'], { offset: 0, count: 4, returned: 0, last: '02/2026' }],
    ['old against recent, opposite sides: the recent side wins', woman([U('2022-01-10', '38', 'zuKlein'), U('2022-02-10', '38', 'zuKlein'), U('2025-12-01', '38', 'zuGross'), U('2026-02-01', '38', 'zuGross')]),
      ['Acme', 'Oberteile'], { offset: -1, count: 4, returned: 0, last: '02/2026' }],
    // Compared with today's 128 the 116s would say "runs 2 sizes large"; they were his size then.
    ['a child who grew: the smaller size fit back then', child([U('2024-03-01', '116', 'passt'), U('2024-05-01', '116', 'passt')]),
      ['Acme', 'Oberteile'], { offset: 0, count: 2, returned: 0, last: '05/2024' }],
    ['a child who grew: old purchases count less than the recent ones', child([U('2024-03-01', '116', 'zuKlein'), U('2024-05-01', '116', 'zuKlein'), U('2025-12-01', '128', 'passt'), U('2026-02-01', '128', 'passt')]),
      ['Acme', 'Oberteile'], { offset: 0, count: 4, returned: 0, last: '02/2026' }],
    ['a child in today\'s size: one size up fit', child([U('2025-12-01', '134', 'passt'), U('2026-02-01', '134', 'passt')]),
      ['Acme', 'Oberteile'], { offset: 1, count: 2, returned: 0, last: '02/2026' }],
    ['returned items teach like kept ones', woman([U('2025-12-01', '38', 'zuKlein', { returned: true }), U('2026-02-01', '38', 'zuKlein', { returned: true })]),
      ['Acme', 'Oberteile'], { offset: 1, count: 2, returned: 2, last: '02/2026' }],
    ['one kept that fit against two returned too large: half a size', woman([U('2025-12-01', '38', 'passt'), U('2026-01-01', '38', 'zuGross', { returned: true }), U('2026-02-01', '38', 'zuGross', { returned: true })]),
      ['Acme', 'Oberteile'], { offset: -0.5, count: 3, returned: 2, last: '02/2026' }],
    // Two sizes up and still too small is clamped to the largest offset.
    ['beyond the largest offset', woman([U('2025-12-01', '42', 'zuKlein'), U('2026-02-01', '42', 'zuKlein')]),
      ['Acme', 'Oberteile'], { offset: 2, count: 2, returned: 0, last: '02/2026' }],
    ['brand names match without case and blanks; other categories do not count', woman([U('2025-12-01', '38', 'zuKlein', { brand: ' acme ' }), U('2026-02-01', '38', 'zuKlein', { brand: 'ACME' }), U('2026-02-01', '38', 'zuGross', { category: 'Hosen' })]),
      ['Acme', 'Oberteile'], { offset: 1, count: 2, returned: 0, last: '02/2026' }],
    ['jeans compare the width in inches', woman([U('2025-12-01', 'W32 L32', 'passt', { category: 'Jeans', system: 'Zoll' }), U('2026-02-01', '32', 'passt', { category: 'Jeans', system: 'Zoll' })], { jeansW: 31 }),
      ['Acme', 'Jeans'], { offset: 1, count: 2, returned: 0, last: '02/2026' }],
    ['shoes compare EU sizes, halves too', woman([U('2025-12-01', '39½', 'passt', { category: 'Schuhe', system: 'EU' }), U('2026-02-01', '39,5', 'passt', { category: 'Schuhe', system: 'EU' })], { schuh: 39 }),
      ['Acme', 'Schuhe'], { offset: 0.5, count: 2, returned: 0, last: '02/2026' }],
    // M cannot be compared with 38: taken as the usual size, the fit alone tells.
    ['a size in another system counts as the usual size', woman([U('2025-12-01', 'M', 'zuKlein', { system: 'International' }), U('2026-02-01', '40', 'zuKlein', { system: 'UK' })]),
      ['Acme', 'Oberteile'], { offset: 1, count: 2, returned: 0, last: '02/2026' }],
    ['an unknown fit or a broken date is no evidence', woman([U('2026-01-01', '38', 'zuKlein'), U('2026-02-01', '38', 'eng'), U('2026-13-01', '38', 'zuKlein'), U('2025-02-29', '38', 'zuKlein'), U('', '38', 'zuKlein')]),
      ['Acme', 'Oberteile'], { count: 1, why: 'zuWenig' }],
    ['one on each side of a fitting one: too few agree', woman([U('2026-01-01', '38', 'zuKlein'), U('2026-02-01', '38', 'passt')]),
      ['Acme', 'Oberteile'], { count: 2, why: 'zuWenig' }],
  ];
  for (const [name, p, [brand, cat], want] of cases) {
    it(name, () => assert.deepEqual(learnOffset(p, brand, cat, TODAY), want));
  }

  it('proposals lists each learned brand and category once, as the latest purchase writes the brand', () => {
    const p = woman([U('2025-12-01', '38', 'zuKlein', { brand: 'acme' }), U('2026-02-01', '38', 'zuKlein'), U('2026-02-01', '38', 'passt', { brand: 'Zeta' })]);
    assert.deepEqual(proposals(p, TODAY), [{ brand: 'Acme', category: 'Oberteile', offset: 1, count: 2, returned: 0, last: '02/2026' }]);
  });
});

describe('the household at a brand', () => {
  const person = (id, kind, fits, brand = 'Acme') => ({ id, kind, sizes: {}, purchases: fits.map((f, i) => U(`2026-0${i + 1}-01`, 'M', f, { brand, system: 'International' })) });

  it('counts the persons on each side, the most common first', () => {
    const idx = householdIndex([person('a', 'damen', ['zuKlein']), person('b', 'herren', ['zuKlein', 'passt']), person('c', 'kinder', ['passt'])], TODAY);
    assert.equal(tendencyText(idx.get('acme')), 'bei 2 Personen eher klein · bei 1 Person normal');
    assert.equal(tendencyText(idx.get('acme'), 'a'), 'bei 1 Person eher klein · bei 1 Person normal');
    assert.equal(idx.get('acme').count, 4);
  });

  it('needs two purchases in the household, and says nothing for a brand no one bought', () => {
    const idx = householdIndex([person('a', 'damen', ['zuGross']), person('b', 'damen', ['zuGross'], 'Zeta'), person('c', 'damen', ['zuGross'], 'zeta')], TODAY);
    assert.equal(idx.has('acme'), false);
    assert.equal(tendencyText(idx.get('zeta')), 'bei 2 Personen eher groß');
    assert.equal(tendencyText(idx.get('nobody')), '');
  });
});

describe('lastPurchases', () => {
  it('answers the latest purchase of each brand, newest first, the later entry on the same day', () => {
    const p = woman([U('2025-01-01', '38', 'passt'), U('2026-02-01', '40', 'zuGross', { brand: 'Zeta', id: 'z1' }),
      U('2025-06-01', '40', 'zuKlein'), U('2026-02-01', '42', 'passt', { brand: 'zeta', id: 'z2' }), U('2026-01-01', '38', 'passt', { brand: '  ' })]);
    assert.deepEqual(lastPurchases(p).map((u) => [u.brand, u.size]), [['zeta', '42'], ['Acme', '40']]);
  });
});

describe('readDate', () => {
  const cases = [
    // typed, stored
    ['16.12.2026', '2026-12-16'],
    [' 1.2.2026 ', '2026-02-01'],
    ['16/12/2026', '2026-12-16'],
    ['16.12.26', '2026-12-16'],
    ['2026-12-16', '2026-12-16'],
    ['29.02.2024', '2024-02-29'],
    ['29.02.2025', undefined],
    ['31.04.2026', undefined],
    ['12/31/2026', undefined], // month first is not how the page writes dates
    ['2026-1-5', undefined],
    ['', undefined],
    [undefined, undefined],
  ];
  for (const [typed, want] of cases) it(JSON.stringify(typed), () => assert.equal(readDate(typed), want));
});
