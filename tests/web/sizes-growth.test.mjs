import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { loadScript, local, repoPath } from './lib/load-script.mjs';

const S = loadScript('web/sizes.js').Sizes;
const close = (a, b, tol = 1e-3) => assert.ok(Math.abs(a - b) < tol, `${a} ≉ ${b}`);

describe('monthsBetween and staleness', () => {
  it('counts months of 30.44 days', () => {
    close(S.monthsBetween('2025-01-01', '2025-04-05'), 94 / 30.44, 1e-12);
    close(S.monthsBetween('2025-04-05', '2025-01-01'), -94 / 30.44, 1e-12);
    assert.equal(S.monthsBetween('2024-02-28', '2024-03-01'), 2 / 30.44); // leap day counted
    assert.equal(S.monthsBetween('2025-03-01', '2025-04-01'), 31 / 30.44); // across the clock change
  });
  it('gives no result for dates it cannot read', () => {
    for (const d of ['', undefined, '2025-02-30', '2025-13-01', '1.4.2025', '2025-4-1']) {
      assert.equal(S.monthsBetween(d, '2025-04-01'), undefined, String(d));
    }
  });

  const limits = [
    ['kinder', 'fussLinks', 3], ['kinder', 'fussRechts', 3], ['kinder', 'fussBreite', 3],
    ['kinder', 'koerpergroesse', 6], ['kinder', 'gewicht', 6], ['damen', 'gewicht', 6],
    ['herren', 'brust', 12], ['damen', 'fussLinks', 12]
  ];
  for (const [kind, key, want] of limits) {
    it(`staleLimit(${kind}, ${key}) = ${want}`, () => assert.equal(S.staleLimit(kind, key), want));
  }

  const stale = [
    ['kinder', 'fussLinks', '2025-01-01', '2025-04-05', { months: 3, limit: 3 }],
    ['kinder', 'fussLinks', '2025-01-01', '2025-04-01', undefined], // 2.957 months
    ['herren', 'brust', '2024-01-01', '2025-01-01', { months: 12, limit: 12 }], // 366 days
    ['herren', 'brust', '2023-01-01', '2024-01-01', undefined], // 365 days, 11.99 months
    ['damen', 'gewicht', '2024-01-01', '2025-01-01', { months: 12, limit: 6 }],
    ['damen', 'brust', '', '2025-01-01', undefined],
    ['damen', 'brust', '2030-01-01', '2025-01-01', undefined]
  ];
  for (const [kind, key, date, today, want] of stale) {
    it(`staleness(${kind}, ${key}, ${date}, ${today})`, () => {
      assert.deepEqual(local(S.staleness(kind, key, date, today)), want);
    });
  }
});

// The child of the worked example: all measured on 2025-01-15.
function child(extra = {}) {
  return {
    kind: 'kinder',
    measures: { fussLinks: 17.0, fussRechts: 17.2, koerpergroesse: 112.0 },
    measuredAt: { fussLinks: '2025-01-15', fussRechts: '2025-01-15', koerpergroesse: '2025-01-15' },
    history: [],
    sizes: { schuh: 29, oberteil: 110 },
    ...extra
  };
}

describe('growth', () => {
  it('forecasts with the default rates when there is no history', () => {
    const g = local(S.growth(child(), '2025-04-15'));
    const f = g.foot;
    assert.equal(f.measured, 17.2); // the right foot is longer
    assert.equal(f.date, '2025-01-15');
    close(f.age, 90 / 30.44, 1e-12);
    assert.equal(f.rate, 0.1);
    assert.equal(f.rateFrom, 'Richtwert');
    close(f.est, 17.4957);
    assert.equal(f.buyEU, 28.5);
    assert.equal(f.current, 29);
    assert.equal(f.tooSmall, false);
    assert.equal(f.fitsUntil, '2025-12-26'); // 8.38 months = 255 days
    const h = g.height;
    assert.equal(h.rate, 0.5);
    assert.equal(h.rateFrom, 'Richtwert');
    close(h.est, 113.478);
    assert.equal(h.buySize, 116); // 116.48 still takes 116
    assert.equal(h.current, 110);
    assert.equal(h.tooSmall, true);
    assert.equal(h.fitsUntil, '2025-04-15');
    assert.equal(h.next, 116);
  });

  it('takes the rate from the first and last dated value', () => {
    const p = child({
      history: [
        { key: 'koerpergroesse', value: 104.0, date: '2024-01-10' },
        { key: 'koerpergroesse', value: 150, date: '2024-06-01' }, // between: ignored
        { key: 'fussRechts', value: 15.9, date: '2024-07-01' },
        { key: 'fussLinks', value: 10, date: '' } // undated: ignored
      ]
    });
    const g = local(S.growth(p, '2025-04-15'));
    close(g.height.rate, 8 / (371 / 30.44));
    assert.equal(g.height.rateFrom, 'aus deinem Verlauf');
    assert.equal(g.height.buySize, 122);
    close(g.foot.rate, 1.3 / (198 / 30.44));
    assert.equal(g.foot.rateFrom, 'aus deinem Verlauf');
    close(g.foot.est, 17.791);
    assert.equal(g.foot.buyEU, 29);
    assert.equal(g.foot.fitsUntil, '2025-07-07');
  });

  const fallbacks = [
    ['a span under two months', [{ v: 105, d: '2025-02-01' }], { v: 106, d: '2025-03-01' }],
    ['2 cm a month or more', [{ v: 100, d: '2024-01-01' }], { v: 124.4, d: '2025-01-01' }],
    ['a shrinking measure', [{ v: 115, d: '2024-01-01' }], { v: 112, d: '2025-01-01' }],
    ['an unchanged measure', [{ v: 112, d: '2024-01-01' }], { v: 112, d: '2025-01-01' }],
    ['an unreadable history value', [{ v: 'abc', d: '2024-01-01' }], { v: 112, d: '2025-01-01' }]
  ];
  for (const [name, hist, cur] of fallbacks) {
    it(`falls back to the default for ${name}`, () => {
      const p = child({
        measures: { koerpergroesse: cur.v },
        measuredAt: { koerpergroesse: cur.d },
        history: hist.map((h) => ({ key: 'koerpergroesse', value: h.v, date: h.d }))
      });
      const h = local(S.growth(p, '2025-04-15')).height;
      assert.equal(h.rate, 0.5);
      assert.equal(h.rateFrom, 'Richtwert');
    });
  }

  it('keeps the current value last among values of the same date', () => {
    const p = child({
      measures: { koerpergroesse: 112 },
      measuredAt: { koerpergroesse: '2025-01-15' },
      history: [
        { key: 'koerpergroesse', value: 104, date: '2024-01-10' },
        { key: 'koerpergroesse', value: 111, date: '2025-01-15' } // corrected the same day
      ]
    });
    close(local(S.growth(p, '2025-04-15')).height.rate, 8 / (371 / 30.44));
  });

  it('counts the foot too small once it reaches the limit, clothes only beyond it', () => {
    // Shoe 30: limit 19 cm. Clothing 110: limit 112 cm.
    const at = (foot, height) => local(S.growth({
      kind: 'kinder', measures: { fussLinks: foot, koerpergroesse: height },
      measuredAt: { fussLinks: '2025-01-01', koerpergroesse: '2025-01-01' }, sizes: { schuh: 30, oberteil: '110' }
    }, '2025-01-01'));
    assert.equal(at(19, 112).foot.tooSmall, true);
    assert.equal(at(19, 112).height.tooSmall, false);
    assert.equal(at(19, 112).height.fitsUntil, '2025-01-01');
    assert.equal(at(18.9, 112.1).foot.tooSmall, false);
    assert.equal(at(18.9, 112.1).height.tooSmall, true);
    assert.equal(at(18.9, 112.1).foot.fitsUntil, '2025-01-31'); // 1 month = 30.44 days → 30
  });

  it('gives an age of 0 for a date in the future and leaves out what it cannot compute', () => {
    const g = local(S.growth(child({ sizes: {} }), '2024-12-01'));
    assert.equal(g.foot.age, 0);
    assert.equal(g.foot.est, 17.2);
    assert.equal('current' in g.foot, false);
    assert.equal('fitsUntil' in g.height, false);
    const noHeightDate = child({ measuredAt: { fussRechts: '2025-01-15' } });
    assert.deepEqual(Object.keys(local(S.growth(noHeightDate, '2025-04-15'))), ['foot']);
  });

  it('has no next size above 176', () => {
    const h = local(S.growth(child({ sizes: { oberteil: 176 } }), '2025-04-15')).height;
    assert.equal(h.next, undefined);
    assert.equal(h.tooSmall, false);
  });

  it('gives no result for adults, children without dated measures and bad input', () => {
    assert.equal(S.growth({ ...child(), kind: 'damen' }, '2025-04-15'), undefined);
    assert.equal(S.growth({ ...child(), kind: 'herren' }, '2025-04-15'), undefined);
    assert.equal(S.growth(child({ measuredAt: {} }), '2025-04-15'), undefined);
    assert.equal(S.growth({ kind: 'kinder' }, '2025-04-15'), undefined);
    assert.equal(S.growth(undefined, '2025-04-15'), undefined);
    assert.equal(S.growth(child(), ''), undefined);
  });
});

describe('dates in other time zones', () => {
  // A date computed from local midnight shifts by a day east of UTC and across the clock change.
  const probe = `
    import { loadScript } from ${JSON.stringify(repoPath('tests/web/lib/load-script.mjs'))};
    const S = loadScript('web/sizes.js').Sizes;
    const kid = (date, foot) => ({ kind: 'kinder', measures: { fussLinks: foot },
      measuredAt: { fussLinks: date }, sizes: { schuh: 30 } });
    const out = [
      S.growth(kid('2025-03-29', 18.9), '2025-03-29').foot.fitsUntil,
      S.growth(kid('2025-10-25', 18.8), '2025-10-25').foot.fitsUntil,
      S.growth(kid('2025-01-15', 17.2), '2025-04-15').foot.fitsUntil, // 15.04 months = 458 days
      S.monthsBetween('2025-03-29', '2025-03-31') * 30.44,
      S.monthsBetween('2025-10-25', '2025-10-27') * 30.44
    ];
    console.log(JSON.stringify(out));`;
  for (const tz of ['UTC', 'Europe/Berlin', 'America/New_York', 'Pacific/Kiritimati']) {
    it(`work on calendar dates in ${tz}`, () => {
      const got = JSON.parse(execFileSync(process.execPath, ['--input-type=module', '-e', probe], {
        env: { ...process.env, TZ: tz }, encoding: 'utf8'
      }));
      assert.deepEqual(got, ['2025-04-28', '2025-12-25', '2026-07-17', 2, 2]);
    });
  }
});
