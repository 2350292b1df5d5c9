// The growth chart on a child's overview: points, forecast and today from the real program on a
// fixed date, nothing for an adult, colours that follow the theme and stay legible, print, English
// and axe-core on the chart.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, seriousViolations } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const fixedDate = (iso) => (page) => page.clock.setFixedTime(new Date(iso + 'T12:00:00Z'));
const TODAY = '2025-04-15';

// Height 104 → 108 → 112 over a year (0.656 cm a month from the history), the right foot 15.9 → 17.2.
const kid = {
  id: 'kid', name: 'Kai', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29, oberteil: 110 },
  measures: { koerpergroesse: 112, fussLinks: 17.0, fussRechts: 17.2 },
  measuredAt: { koerpergroesse: '2025-01-15', fussLinks: '2025-01-15', fussRechts: '2025-01-15' },
  history: [
    { key: 'koerpergroesse', value: 104, date: '2024-01-10' },
    { key: 'koerpergroesse', value: 108, date: '2024-07-01' },
    { key: 'fussRechts', value: 15.9, date: '2024-07-01' },
    { key: 'koerpergroesse', value: 99, date: '' },
  ],
};
const adult = { id: 'ad', name: 'Anna', kind: 'damen', color: '#c2552d', measures: kid.measures, measuredAt: kid.measuredAt, history: kid.history };

const open = (settings = {}, persons = [kid, adult], options = {}) =>
  openPage(browser, { document: { persons, settings: { lastPerson: 'kid', ...settings } }, beforeLoad: fixedDate(TODAY), ...options });

// One panel as a person sees it and as a screen reader reads it.
function readPanel(page, which) {
  return page.$eval(`.gc-${which}`, (f) => {
    const svg = f.querySelector('svg');
    const num = (el, a) => Number(el.getAttribute(a));
    const fc = svg.querySelector('.gc-forecast');
    const today = svg.querySelector('.gc-today');
    return {
      title: f.querySelector('figcaption').textContent,
      role: svg.getAttribute('role'),
      label: svg.getAttribute('aria-label'),
      described: document.getElementById(svg.getAttribute('aria-describedby'))?.textContent.replace(/\s+/g, ' ').trim(),
      dots: [...svg.querySelectorAll('.gc-dot')].map((c) => [num(c, 'cx'), num(c, 'cy')]),
      forecast: fc && [num(fc, 'x1'), num(fc, 'y1'), num(fc, 'x2'), num(fc, 'y2')],
      today: today && num(today, 'x1'),
      todayLabel: svg.querySelector('.gc-today-label')?.textContent,
      bands: [...svg.querySelectorAll('.gc-band-label')].map((t) => t.textContent),
      caption: f.querySelector('table caption').textContent,
      rows: [...f.querySelectorAll('tbody tr')].map((r) => [...r.children].map((c) => c.textContent)),
      head: [...f.querySelectorAll('thead th')].map((c) => c.textContent),
      box: svg.getBoundingClientRect().toJSON(),
      card: f.closest('.card').getBoundingClientRect().toJSON(),
    };
  });
}

describe('the chart on a child\'s overview', () => {
  it('shows the measured heights and foot lengths, the forecast line and today', async () => {
    const s = await open();
    try {
      const { page } = s;
      await page.locator('.growth-card .growth-chart').waitFor();
      const hgt = await readPanel(page, 'height');
      assert.equal(hgt.title, 'Körpergröße (cm) und Konfektionsgrößen');
      assert.deepEqual([hgt.role, hgt.label], ['img', 'Diagramm: Körpergröße über die Zeit']);
      // The undated 99 is no point; 112 + 12 × 0.656 = 119.9 lies in size 122.
      assert.equal(hgt.described, '3 Messungen · 01/2024 bis 01/2025 · Prognose 01/2026: ≈ 119,9 cm · Größe 122');
      assert.deepEqual(hgt.head, ['Art', 'Datum', 'cm', 'Größe']);
      assert.deepEqual(hgt.rows, [
        ['Messung', '10.01.2024', '104', '104'],
        ['Messung', '01.07.2024', '108', '110'],
        ['Messung', '15.01.2025', '112', '116'],
        ['Prognose', '15.01.2026', '119,9', '122'],
      ]);
      assert.equal(hgt.dots.length, 3);
      // Later dots lie right of and above earlier ones; the forecast starts at the last dot.
      for (let i = 1; i < 3; i++) assert.ok(hgt.dots[i][0] > hgt.dots[i - 1][0] && hgt.dots[i][1] < hgt.dots[i - 1][1], `dot ${i}`);
      assert.deepEqual(hgt.forecast.slice(0, 2), hgt.dots[2]);
      assert.ok(hgt.forecast[2] > hgt.dots[2][0] && hgt.forecast[3] < hgt.dots[2][1], 'forecast rises to the right');
      // Today (three months after the last measure) between the last dot and the forecast's end.
      assert.ok(hgt.today > hgt.dots[2][0] && hgt.today < hgt.forecast[2], `today at ${hgt.today}`);
      const quarter = (hgt.today - hgt.dots[2][0]) / (hgt.forecast[2] - hgt.dots[2][0]);
      assert.ok(Math.abs(quarter - 90 / 365) < 0.02, `today ${quarter} of the way`);
      assert.equal(hgt.todayLabel, 'heute');
      assert.deepEqual(hgt.bands, ['104', '110', '116', '122']);

      // The right foot is the longer one, as in the forecast: 15.9 and 17.2, then 17.2 + 1.2.
      const foot = await readPanel(page, 'foot');
      assert.deepEqual(foot.rows.map((r) => r.slice(1)), [
        ['01.07.2024', '15,9', '26'], ['15.01.2025', '17,2', '28'], ['15.01.2026', '19,6', '31'],
      ]);
      assert.ok(foot.bands.includes('26') && foot.bands.includes('31'), foot.bands.join(' '));

      // Both panels fit the card.
      for (const p of [hgt, foot]) assert.ok(p.box.x >= p.card.x && p.box.right <= p.card.right + 0.5, JSON.stringify(p.box));
      assert.deepEqual(s.errors, []);
    } finally { await s.close(); }
  });

  it('shows no chart for an adult and one dot without a line for a single measure', async () => {
    const one = { id: 'one', name: 'Ole', kind: 'kinder', color: '#2f6f9f', measures: { koerpergroesse: 75 }, measuredAt: { koerpergroesse: '2025-04-01' } };
    const s = await open({ lastPerson: 'ad' }, [kid, adult, one]);
    try {
      const { page } = s;
      await page.locator('.ov-measures').waitFor();
      assert.equal(await page.$('.growth-chart'), null);
      await page.click('[data-person="one"]');
      await page.locator('.gc-height').waitFor();
      assert.equal(await page.$('.gc-foot'), null, 'no foot measured: no foot panel');
      const p = await readPanel(page, 'height');
      assert.equal(p.dots.length, 1);
      assert.equal(await page.$('.gc-height .gc-line'), null);
      assert.equal(p.described, '1 Messung · Prognose 04/2026: ≈ 81 cm · Größe 86');
    } finally { await s.close(); }
  });
});

// WCAG contrast of two computed colours "rgb(r, g, b)".
function contrast(a, b) {
  const lum = (c) => {
    const [r, g, bl] = c.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const x = Number(v) / 255;
      return x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [lum(a), lum(b)].sort((m, n) => n - m);
  return (x + 0.05) / (y + 0.05);
}

const chartColours = (page) => page.evaluate(() => {
  const cs = (sel, prop) => getComputedStyle(document.querySelector(sel))[prop];
  return {
    theme: document.documentElement.dataset.theme,
    card: cs('.growth-card', 'backgroundColor'),
    line: cs('.gc-height .gc-line', 'stroke'),
    forecast: cs('.gc-height .gc-forecast', 'stroke'),
    tick: cs('.gc-height .gc-tick', 'fill'),
    band: cs('.gc-height .gc-band-label', 'fill'),
    today: cs('.gc-height .gc-today', 'stroke'),
  };
});

describe('colours', () => {
  it('follow a theme switch and keep text and lines legible on the card', async () => {
    const s = await open({ theme: 'light' });
    try {
      const { page } = s;
      await page.locator('.gc-height').waitFor();
      const light = await chartColours(page);
      await page.click('#themeToggle');
      await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
      const dark = await chartColours(page);
      assert.deepEqual([light.theme, dark.theme], ['light', 'dark']);
      for (const c of [light, dark]) {
        for (const k of ['tick', 'band']) assert.ok(contrast(c[k], c.card) >= 4.5, `${c.theme} ${k} ${c[k]} on ${c.card}`);
        for (const k of ['line', 'forecast', 'today']) assert.ok(contrast(c[k], c.card) >= 3, `${c.theme} ${k} ${c[k]} on ${c.card}`);
      }
      for (const k of ['card', 'line', 'tick']) assert.notEqual(light[k], dark[k], `${k} changes with the theme`);
    } finally { await s.close(); }
  });

  it('prints dark lines on white from the dark theme without cutting the chart', async () => {
    const s = await open({ theme: 'dark' });
    try {
      const { page } = s;
      await page.locator('.gc-height').waitFor();
      await page.emulateMedia({ media: 'print' });
      const c = await chartColours(page);
      assert.ok(contrast(c.line, 'rgb(255, 255, 255)') >= 7, `line ${c.line}`);
      assert.ok(contrast(c.tick, 'rgb(255, 255, 255)') >= 4.5, `tick ${c.tick}`);
      const p = await readPanel(page, 'height');
      assert.ok(p.box.right <= p.card.right + 0.5 && p.box.height > 100, JSON.stringify(p.box));
    } finally { await s.close(); }
  });
});

describe('English', () => {
  it('labels the chart, its summary and its table in English', async () => {
    const s = await open({ lang: 'en' });
    try {
      const { page } = s;
      await page.waitForFunction(() => document.querySelector('.gc-height figcaption')?.textContent === 'Body height (cm) and clothing sizes');
      const p = await readPanel(page, 'height');
      assert.equal(p.label, 'Chart: body height over time');
      assert.equal(p.described, '3 measurements · 01/2024 to 01/2025 · Forecast 01/2026: ≈ 119.9 cm · Size 122');
      assert.equal(p.todayLabel, 'today');
      assert.equal(p.caption, 'Body height: measurements and forecast');
      assert.deepEqual(p.head, ['Type', 'Date', 'cm', 'Size']);
      assert.deepEqual(p.rows.map((r) => r[0]), ['Measurement', 'Measurement', 'Measurement', 'Forecast']);
      const foot = await readPanel(page, 'foot');
      assert.deepEqual([foot.title, foot.label, foot.caption], ['Foot length (cm) and shoe sizes', 'Chart: foot length over time', 'Foot length: measurements and forecast']);
      const legend = await page.$$eval('.gc-legend li', (els) => els.map((e) => e.textContent));
      assert.deepEqual(legend, ['measured', 'Forecast (12 months)', 'today', 'Size ranges']);
      assert.equal(await page.$eval('.gc-height .gc-band-head', (e) => e.textContent), 'Size');
    } finally { await s.close(); }
  });
});

describe('accessibility', () => {
  for (const theme of ['light', 'dark']) {
    it(`has no serious axe violation on the chart (${theme})`, async () => {
      const s = await open({ theme });
      try {
        await s.page.locator('.gc-height').waitFor();
        assert.deepEqual(await seriousViolations(s.page), []);
      } finally { await s.close(); }
    });
  }
});
