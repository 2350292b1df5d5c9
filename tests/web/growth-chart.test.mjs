// The growth chart's geometry: the points it reads, the size bands against the size library's own
// rules, the forecast line, today's line, and histories that shrink, jump or hold one point.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, publishedNames, local } from './lib/load-script.mjs';

const { GrowthChart: G } = loadScript('web/growth-chart.js');
const S = loadScript('web/sizes.js').Sizes;
const close = (a, b, tol = 0.05, what = '') => assert.ok(Math.abs(a - b) <= tol, `${what} ${a} ≉ ${b}`);
const DAY = 86400000;
const dayOf = (d) => Date.parse(d + 'T00:00:00Z') / DAY;

const CLOTHING = G.clothingBands(S.kinderGroessen);

// A child with the given history and current values (key → [value, date]).
function child(current, history = []) {
  const p = { kind: 'kinder', measures: {}, measuredAt: {}, history };
  for (const [k, [v, d]] of Object.entries(current)) {
    p.measures[k] = v;
    if (d) p.measuredAt[k] = d;
  }
  return p;
}
const h = (key, value, date) => ({ key, value, date });

// Every number of the record, with its path, so that a NaN or a stray coordinate names itself.
function numbers(v, path = '', out = []) {
  if (typeof v === 'number') out.push([path, v]);
  else if (v && typeof v === 'object') for (const [k, x] of Object.entries(v)) numbers(x, `${path}.${k}`, out);
  return out;
}

// The value a y coordinate stands for, and the day an x coordinate stands for.
const valueAt = (geo, y) => geo.v0 + (geo.plot.bottom - y) / (geo.plot.bottom - geo.plot.top) * (geo.v1 - geo.v0);
const dayAt = (geo, x) => geo.x0 + (x - geo.plot.left) / (geo.plot.right - geo.plot.left) * (geo.x1 - geo.x0);

describe('loading', () => {
  it('publishes only GrowthChart', () => assert.deepEqual(publishedNames('web/growth-chart.js'), ['GrowthChart']));
});

describe('series: the points the forecast reads', () => {
  it('takes dated history entries of the key and the dated current value, ascending, current last on a tie', () => {
    const p = child({ koerpergroesse: [112, '2025-01-15'] }, [
      h('koerpergroesse', 108, '2024-07-01'),
      h('koerpergroesse', 111, '2025-01-15'),   // same day as the current value: stays before it
      h('koerpergroesse', 104, '2024-01-10'),
      h('koerpergroesse', 99, ''),              // no date: not a point
      h('koerpergroesse', 'abc', '2023-01-01'), // not a number
      h('koerpergroesse', 0, '2023-02-01'),     // zero is no value
      h('fussLinks', 15, '2024-03-01'),         // another measure
      h('koerpergroesse', 100, '2023-13-01'),   // no such date
    ]);
    assert.deepEqual(local(G.series(p, 'koerpergroesse')), [
      { date: '2024-01-10', value: 104 }, { date: '2024-07-01', value: 108 },
      { date: '2025-01-15', value: 111 }, { date: '2025-01-15', value: 112 },
    ]);
  });
  it('leaves out a current value without a date and finds nothing in an empty person', () => {
    assert.deepEqual(local(G.series(child({ koerpergroesse: [112] }), 'koerpergroesse')), []);
    assert.deepEqual(local(G.series({}, 'koerpergroesse')), []);
    assert.deepEqual(local(G.series(child({}, [h('fussLinks', '16.5', '2025-01-01')]), 'fussLinks')), [{ date: '2025-01-01', value: 16.5 }]);
  });
  it('gives the forecast\'s own rate from its first and last point whenever the forecast takes it from the history', () => {
    const people = [
      child({ koerpergroesse: [112, '2025-01-15'] }, [h('koerpergroesse', 104, '2024-01-10'), h('koerpergroesse', 109, '2024-08-01')]),
      child({ koerpergroesse: [130, '2025-06-01'] }, [h('koerpergroesse', 131, '2025-09-01'), h('koerpergroesse', 118, '2023-06-01')]),
    ];
    for (const p of people) {
      const g = S.growth(p, '2025-10-01').height;
      assert.equal(g.rateFrom, 'aus deinem Verlauf');
      const pts = G.series(p, 'koerpergroesse');
      const first = pts[0];
      const last = pts[pts.length - 1];
      close((last.value - first.value) / S.monthsBetween(first.date, last.date), g.rate, 1e-9);
    }
  });
});

describe('size bands', () => {
  it('put every body height in the band of the size the size library buys for it', () => {
    for (let cm = 45; cm <= 176.5; cm += 0.25) {
      const geo = G.panel({ points: [{ date: '2025-01-01', value: cm }], today: '2025-01-01', bands: CLOTHING });
      assert.equal(geo.dots[0].band, String(S.kinderFromHeight(cm)), `${cm} cm`);
    }
  });
  it('put every foot length in the band of the whole EU size the size library buys for it', () => {
    for (let foot = 9; foot <= 26; foot += 0.05) {
      const geo = G.panel({ points: [{ date: '2025-01-01', value: foot }], today: '2025-01-01', bands: G.shoeBands(foot - 1, foot + 1) });
      assert.equal(geo.dots[0].band, String(Math.floor(S.euFromFoot(foot))), `${foot.toFixed(2)} cm`);
    }
  });
  it('gives no shoe bands for a range that is empty or not a number', () => {
    assert.deepEqual(local(G.shoeBands(18, 17)), []);
    assert.deepEqual(local(G.shoeBands(NaN, 17)), []);
  });
});

describe('panel', () => {
  const TODAY = '2025-04-15';
  // [name, points, rate, bands, today, sizes the bands must show (at least)]
  const cases = [
    ['one point', [['2025-01-15', 112]], 0.5, CLOTHING, TODAY, ['116', '122']],
    ['one point measured today, no rate', [[TODAY, 112]], undefined, CLOTHING, TODAY, ['116']],
    ['a baby with two points', [['2025-02-01', 52], ['2025-04-01', 58]], 0.5, CLOTHING, TODAY, ['56', '62', '68']],
    ['a long history', [['2019-03-01', 86], ['2020-03-01', 95], ['2021-04-01', 101], ['2022-03-01', 108],
      ['2023-03-01', 114], ['2024-02-01', 121], ['2025-01-15', 127]], 0.55, CLOTHING, TODAY,
    ['86', '92', '98', '104', '110', '116', '122', '128', '134']],
    ['a shrinking history (a measuring slip)', [['2024-01-01', 120], ['2024-06-01', 114], ['2025-01-01', 118]], 0.5, CLOTHING, TODAY, ['116', '122', '128']],
    ['a big jump', [['2024-01-01', 100], ['2024-02-01', 150], ['2025-01-01', 152]], 0.5, CLOTHING, TODAY,
      ['104', '110', '116', '122', '128', '134', '140', '146', '152', '158']],
    ['a teenager above the largest size', [['2024-01-01', 170], ['2025-01-01', 178]], 0.5, CLOTHING, TODAY, ['170', '176']],
    ['a measure dated in the future', [['2024-06-01', 110], ['2026-01-01', 118]], 0.5, CLOTHING, TODAY, ['110', '116', '122']],
    ['a foot over years', [['2021-01-01', 13.5], ['2023-01-01', 16], ['2025-01-01', 18.6]], 0.1, G.shoeBands(11, 22), TODAY,
      ['22', '23', '24', '25', '26', '27', '28', '29', '30', '31']],
  ];

  for (const [name, raw, rate, bands, today, sizes] of cases) {
    it(`draws ${name} inside the chart with the forecast at its rate for twelve months`, () => {
      const points = raw.map(([date, value]) => ({ date, value }));
      const geo = local(G.panel({ points, rate, today, bands }));
      const { left, right, top, bottom } = geo.plot;
      for (const [path, v] of numbers(geo)) assert.ok(Number.isFinite(v), `${path} = ${v}`);
      const inside = (x, y, what) => {
        assert.ok(x >= left && x <= right, `${what}: x ${x} outside ${left}–${right}`);
        assert.ok(y >= top && y <= bottom, `${what}: y ${y} outside ${top}–${bottom}`);
      };

      // Every point is drawn where its date and value are, in date order.
      assert.equal(geo.dots.length, points.length);
      geo.dots.forEach((d, i) => {
        inside(d.x, d.y, `dot ${i}`);
        close(valueAt(geo, d.y), points[i].value, 0.05, `dot ${i} value`);
        close(dayAt(geo, d.x), dayOf(points[i].date), 1, `dot ${i} day`);
        if (i) assert.ok(d.x >= geo.dots[i - 1].x, `dot ${i} before the one earlier`);
      });
      assert.equal(geo.path.split(/[ML]/).filter(Boolean).length, points.length);

      // The forecast starts at the last point and runs twelve months (365 days) at the rate.
      const last = points[points.length - 1];
      if (rate) {
        const f = geo.forecast;
        inside(f.x1, f.y1, 'forecast start');
        inside(f.x2, f.y2, 'forecast end');
        assert.deepEqual([f.x1, f.y1], [geo.dots.at(-1).x, geo.dots.at(-1).y]);
        close(dayAt(geo, f.x2) - dayOf(last.date), 365, 1, 'forecast days');
        close(f.value, last.value + 12 * rate, 1e-9, 'forecast value');
        close(valueAt(geo, f.y2), f.value, 0.05, 'forecast end height');
      } else {
        assert.equal(geo.forecast, undefined);
      }

      // Today is a vertical line at its date.
      assert.ok(geo.today.x >= left && geo.today.x <= right, 'today inside');
      close(dayAt(geo, geo.today.x), dayOf(today), 1, 'today');

      // The bands are contiguous, lie inside the chart and show the sizes the line crosses.
      const labels = geo.bands.map((b) => b.label);
      for (const s of sizes) assert.ok(labels.includes(s), `band ${s} missing in ${labels}`);
      geo.bands.forEach((b, i) => {
        assert.ok(b.y1 >= top && b.y2 <= bottom && b.y1 < b.y2, `band ${b.label} ${b.y1}–${b.y2}`);
        if (i) assert.equal(b.y2, geo.bands[i - 1].y1, `band ${b.label} meets the one below`);
      });
      for (const t of geo.xTicks) assert.ok(t.x >= left && t.x <= right, `x tick ${t.label}`);
      for (const t of geo.yTicks) assert.ok(t.y >= top && t.y <= bottom, `y tick ${t.value}`);
    });
  }

  it('draws no chart without points and no forecast line without a usable rate', () => {
    assert.equal(G.panel({ points: [], rate: 0.5, today: TODAY, bands: CLOTHING }), undefined);
    assert.equal(G.panel({ points: [{ date: '', value: 100 }, { date: '2025-01-01', value: 'x' }], today: TODAY }), undefined);
    for (const rate of [0, -0.2, NaN, Infinity, undefined]) {
      const geo = G.panel({ points: [{ date: '2025-01-01', value: 100 }], rate, today: TODAY, bands: CLOTHING });
      assert.equal(geo.forecast, undefined, String(rate));
    }
  });

  it('shows whole bands at both ends, so the size at the top and at the bottom is seen', () => {
    const geo = G.panel({ points: [{ date: '2025-01-01', value: 112 }], rate: 0.5, today: TODAY, bands: CLOTHING });
    // 112 lies in size 116 (110.5–116.5) and the forecast's 118 in 122 (116.5–122.5).
    assert.deepEqual(local(geo.bands.map((b) => b.label)), ['116', '122']);
    close(geo.v0, 110.5, 1e-9);
    close(geo.v1, 122.5, 1e-9);
    assert.equal(geo.forecast.band, '122');
  });

  // Labels are set in type of 14 units at most, so they must lie at least that far apart.
  it('keeps band labels apart where the bands are narrow', () => {
    const geo = G.panel({ points: [{ date: '2016-01-01', value: 9 }, { date: '2025-01-01', value: 23 }], rate: 0.1, today: TODAY, bands: G.shoeBands(7, 26) });
    const ys = geo.bands.filter((b) => b.showLabel).map((b) => b.labelY);
    assert.ok(ys.length >= 3, 'some labels shown');
    for (let i = 1; i < ys.length; i++) assert.ok(Math.abs(ys[i] - ys[i - 1]) >= 14, `labels at ${ys[i - 1]} and ${ys[i]}`);
  });

  it('labels the time axis with dates inside the shown span', () => {
    const geo = G.panel({ points: [{ date: '2019-03-01', value: 86 }, { date: '2025-01-15', value: 127 }], rate: 0.5, today: TODAY, bands: CLOTHING });
    const labels = geo.xTicks.map((t) => t.label);
    assert.ok(labels.length >= 3 && labels.length <= 8, labels.join(' '));
    assert.ok(labels.every((l) => /^\d{4}$/.test(l)), labels.join(' '));
    const short = G.panel({ points: [{ date: '2025-02-01', value: 52 }, { date: '2025-04-01', value: 58 }], today: TODAY, bands: CLOTHING });
    assert.ok(short.xTicks.every((t) => /^\d\d\/2025$/.test(t.label)), short.xTicks.map((t) => t.label).join(' '));
  });
});
