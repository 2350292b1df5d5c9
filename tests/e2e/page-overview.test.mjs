// The overview: size cards in every region, the stale banner, the growth card on a fixed date,
// the measures card, and the three layouts by window width.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Fixes the page's clock (Date only; timers keep running) before the page loads.
const fixedDate = (iso) => (page) => page.clock.setFixedTime(new Date(iso + 'T12:00:00Z'));

// One size card as a person sees it.
function readCard(page, group) {
  return page.$eval(`.size-card[data-group="${group}"]`, (c) => ({
    big: c.querySelector('.big-value').textContent,
    unit: c.querySelector('.big-unit')?.textContent ?? '',
    note: c.querySelector('.size-note').textContent,
    hit: c.classList.contains('hit'),
    rows: [...c.querySelectorAll('.conv-row')].map((r) => ({
      label: r.querySelector('.conv-label').textContent,
      value: r.querySelector('.conv-value').textContent,
      marks: ['len', 'hi', 'dim'].filter((m) => r.classList.contains(m)).join(' '),
    })),
  }));
}

const marked = (card, mark) => card.rows.filter((r) => r.marks.split(' ').includes(mark)).map((r) => r.label);

const P = (id, kind, sizes, extra = {}) => ({ id, name: id, kind, color: '#2f6f9f', sizes, ...extra });
const persons = [
  P('w38', 'damen', { oberteil: 38, handschuh: 7.5, schuh: 39 }),
  P('w38kurz', 'damen', { oberteil: 38, laenge: 'kurz' }),
  P('w30', 'damen', { oberteil: 30 }),
  P('w50', 'damen', { oberteil: 50 }),
  P('m', 'herren', { oberteil: 50, sakko: 94, anzugHose: 48, schuh: 43 }),
  P('kid', 'kinder', { oberteil: 116, kragen: 30 }),
];

describe('size cards', () => {
  // [person, region, group, big, unit, note, rows marked "hi", rows marked "len", rows left unmarked]
  const cases = [
    ['w38', 'UK', 'oberteil', '12', 'UK', 'DE 38', ['UK / AUS'], [], 0],
    ['w38', 'all', 'oberteil', '38', 'DE', '', [], [], 9],
    ['w38', 'International', 'oberteil', 'M', '', 'DE 38', ['International'], [], 0],
    ['w50', 'JP', 'oberteil', '50', 'DE', 'keine JP-Angabe', ['JP'], [], 0],
    // The JP row stays highlighted though its value is "–".
    ['w30', 'JP', 'oberteil', '30', 'DE', 'keine JP-Angabe', ['JP'], [], 0],
    ['w38kurz', 'all', 'oberteil', '19', 'Kurzgröße · DE 38', '', [], ['Kurzgröße'], 8],
    ['w38kurz', 'DE', 'oberteil', '38', 'DE', 'DE: 19 Kurzgröße · DE 38', ['DE / AT / NL', 'Kurzgröße'], ['Kurzgröße'], 0],
    ['m', 'US', 'oberteil', '40', 'US', 'DE 50', ['UK / US (Brust in Zoll)'], [], 0],
    // A woman's shoe card shows the women's US size and dims the men's row; a man's the reverse.
    ['w38', 'US', 'schuh', '8', 'US', 'DE: 39 EU', ['US Damen'], [], 0],
    ['m', 'US', 'schuh', '10', 'US', 'DE: 43 EU', ['US Herren'], [], 0],
    ['w38', 'UK', 'handschuh', '7½', 'Zoll', 'keine UK-Angabe', [], [], 0],
    ['m', 'all', 'anzug', '94 / 48', 'Sakko / Hose', '', [], [], 4],
  ];
  it('shows the region value, the note and the row marks for each person and region', async () => {
    const s = await openPage(browser, { document: { persons } });
    try {
      const { page } = s;
      for (const [id, reg, group, big, unit, note, hi, len, plain] of cases) {
        const name = `${id} ${reg} ${group}`;
        await page.click(`[data-person="${id}"]`);
        await page.click(`.region-chip[data-region="${reg}"]`);
        await page.waitForSelector(`.region-chip[data-region="${reg}"][aria-pressed="true"]`);
        const card = await readCard(page, group);
        assert.deepEqual([card.big, card.unit, card.note], [big, unit, note], name);
        assert.deepEqual(marked(card, 'hi'), hi, name);
        assert.deepEqual(marked(card, 'len'), len, name);
        assert.equal(card.rows.filter((r) => r.marks === '').length, plain, name);
        if (reg !== 'all') assert.ok(card.rows.every((r) => r.marks !== ''), name + ': every row is marked hi or dim');
      }
      // The region is a setting of the document.
      await waitForData(s, (d) => d.settings.region === 'all');
    } finally { await s.close(); }
  });

  it('writes the suit rows with the normal size behind a long size', async () => {
    const s = await openPage(browser, { document: { persons, settings: { lastPerson: 'm' } } });
    try {
      const card = await readCard(s.page, 'anzug');
      assert.deepEqual(card.rows.map((r) => [r.label, r.value]), [
        ['Sakko', '94 (≙ 48) · Langgröße'], ['Sakko UK / US', '38R'], ['Hose', '48'], ['Hose UK / US', '38'],
      ]);
    } finally { await s.close(); }
  });

  it('shows no shirt card for a child whose sizes still hold a collar, but counts it on the sizes tab', async () => {
    const s = await openPage(browser, { document: { persons, settings: { lastPerson: 'kid' } } });
    try {
      const { page } = s;
      assert.deepEqual(await page.$$eval('.size-card', (cs) => cs.map((c) => c.dataset.group)), ['oberteil']);
      assert.equal(await page.textContent('#tab-sizes .count'), '2');
    } finally { await s.close(); }
  });

  it('lists extra sizes, brand notes, shops and notes, and opens the sizes tab from the add card', async () => {
    const p = P('x', 'damen', { oberteil: 40, extra: [{ label: 'Gürtel', value: '85' }] }, {
      brands: [{ id: 'b1', brand: 'Levi\'s', category: 'Jeans', size: 'W30', offset: -0.5, fit: 'gross', note: '501' }],
      shops: [{ id: 's1', name: 'Laden', url: 'https://laden.example/', note: 'Kundenkonto' }, { id: 's2', name: 'Böse', url: 'javascript:alert(1)', note: '' }],
      notes: 'Erste Zeile\nzweite <b>Zeile</b>',
    });
    const s = await openPage(browser, { document: { persons: [p] } });
    try {
      const { page } = s;
      assert.deepEqual(await page.$$eval('.extra-card .conv-row', (rs) => rs.map((r) => r.textContent)), ['Gürtel85']);
      assert.deepEqual(await page.$$eval('.brand-table tbody td', (tds) => tds.map((t) => t.textContent.trim())),
        ['Levi\'s', 'Jeans', 'fällt ½ Größe groß aus −½', 'W30', '501']);
      const links = await page.$$eval('.shop-chip', (cs) => cs.map((c) => [c.textContent.trim(), c.querySelector('a')?.getAttribute('href') ?? null, c.title]));
      assert.deepEqual(links, [['Laden laden.example ↗', 'https://laden.example/', 'Kundenkonto'], ['Böse', null, '']]);
      assert.equal(await page.textContent('.notes-text'), 'Erste Zeile\nzweite <b>Zeile</b>');
      await page.click('.add-size-card');
      assert.equal(await page.getAttribute('#tab-sizes', 'aria-selected'), 'true');
    } finally { await s.close(); }
  });
});

describe('measures card and stale banner', () => {
  const day = '2025-04-15';
  it('names four of six stale measures and leaves a man\'s hidden measure out of the banner', async () => {
    const measures = { koerpergroesse: 180, brust: 100, taille: 90, huefte: 100, hals: 40, schulter: 46, unterbrust: 90, kopf: 57 };
    const measuredAt = { koerpergroesse: '2023-01-01', brust: '2023-01-01', taille: '2023-01-01', huefte: '2023-01-01', hals: '2023-01-01', schulter: '2023-01-01', unterbrust: '2023-01-01', kopf: '2025-04-01' };
    const s = await openPage(browser, {
      document: { persons: [P('m', 'herren', {}, { measures, measuredAt })] },
      beforeLoad: fixedDate(day),
    });
    try {
      const { page } = s;
      assert.equal(await page.textContent('.stale-banner p'),
        '⟳ 6 Maße sind veraltet: Körpergröße (27 Mon.), Halsumfang (27 Mon.), Schulterbreite (27 Mon.), Brustumfang (27 Mon.), +2 weitere. Größenvorschläge basieren auf diesen Werten.');
      const tiles = await page.$$eval('.ov-measures .tile', (ts) => ts.map((t) => [t.querySelector('.tile-label').textContent, t.title]));
      // Catalogue order, hidden measures included; the underbust is stale here though not in the banner.
      assert.deepEqual(tiles.map((t) => t[0]), ['Körpergröße ⟳', 'Halsumfang ⟳', 'Schulterbreite ⟳', 'Brustumfang ⟳', 'Unterbrustumfang ⟳', 'Taillenumfang ⟳', 'Hüftumfang ⟳', 'Kopfumfang']);
      assert.equal(tiles[4][1], '27 Monate alt – nachmessen');
      assert.equal(tiles[7][1], '');
      assert.equal(await page.textContent('.ov-measures .card-note'), '8 erfasst');
      await page.click('.stale-banner [data-act="tab"]');
      assert.equal(await page.getAttribute('#tab-measures', 'aria-selected'), 'true');
    } finally { await s.close(); }
  });

  it('invites to enter measures when there are none', async () => {
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', {})] } });
    try {
      const { page } = s;
      assert.equal(await page.$('.stale-banner'), null);
      assert.equal(await page.$('.ov-measures .card-note'), null);
      assert.match(await page.textContent('.ov-measures'), /Noch keine Maße erfasst\./);
      await page.click('.ov-measures [data-act="tab"][data-tab="measures"]');
      assert.equal(await page.getAttribute('#tab-measures', 'aria-selected'), 'true');
    } finally { await s.close(); }
  });
});

describe('growth card', () => {
  // The size library's worked examples: a child measured on 2025-01-15, seen on 2025-04-15.
  const base = {
    measures: { fussLinks: 17.0, fussRechts: 17.2, koerpergroesse: 112.0 },
    measuredAt: { fussLinks: '2025-01-15', fussRechts: '2025-01-15', koerpergroesse: '2025-01-15' },
  };
  const history = [{ key: 'koerpergroesse', value: 104.0, date: '2024-01-10' }, { key: 'fussRechts', value: 15.9, date: '2024-07-01' }];
  const cases = [
    ['default rates', { ...base, history: [] }, 'de', [
      'Schuhe: jetzt Größe 28,5 kaufen',
      'Fuß 17,2 cm am 15.01.2025 · Wachstum ≈ 1 mm/Monat (Richtwert) → heute ≈ 17,5 cm · inkl. 12–17 mm Zugabe',
      'Aktuelle Größe 29 passt voraussichtlich bis ca. 12/2025.',
      'Kleidung: jetzt Größe 116 kaufen (passt noch mind. 6 Monate)',
      'Körpergröße 112 cm am 15.01.2025 · Wachstum ≈ 6 cm/Jahr (Richtwert) → heute ≈ 113,5 cm',
      'Größe 110 wird knapp – nächste Größe 116.',
    ]],
    ['rates from the history', { ...base, history }, 'de', [
      'Schuhe: jetzt Größe 29 kaufen',
      'Fuß 17,2 cm am 15.01.2025 · Wachstum ≈ 2 mm/Monat (aus deinem Verlauf) → heute ≈ 17,8 cm · inkl. 12–17 mm Zugabe',
      'Aktuelle Größe 29 passt voraussichtlich bis ca. 07/2025.',
      'Kleidung: jetzt Größe 122 kaufen (passt noch mind. 6 Monate)',
      'Körpergröße 112 cm am 15.01.2025 · Wachstum ≈ 7,9 cm/Jahr (aus deinem Verlauf) → heute ≈ 113,9 cm',
      'Größe 110 wird knapp – nächste Größe 116.',
    ]],
    ['default rates in English', { ...base, history: [] }, 'en', [
      'Shoes: buy size 28.5 now',
      'Foot 17.2 cm on 15/01/2025 · growth ≈ 1 mm/month (guide value) → today ≈ 17.5 cm · incl. 12–17 mm allowance',
      'Current size 29 should fit until about 12/2025.',
      'Clothing: buy size 116 now (fits for at least 6 more months)',
      'Height 112 cm on 15/01/2025 · growth ≈ 6 cm/year (guide value) → today ≈ 113.5 cm',
      'Size 110 is getting tight – next size 116.',
    ]],
  ];
  for (const [name, m, lang, lines] of cases) {
    it(`forecasts shoes and clothing: ${name}`, async () => {
      const kid = P('k', 'kinder', { schuh: 29, oberteil: 110 }, m);
      const s = await openPage(browser, { document: { persons: [kid], settings: { lang } }, beforeLoad: fixedDate('2025-04-15') });
      try {
        const { page } = s;
        await page.waitForFunction((first) => document.querySelector('.growth-head')?.textContent.replace(/\s+/g, ' ').trim() === first, lines[0])
          .catch(async (e) => {
            const seen = await page.evaluate(() => [document.documentElement.lang, document.querySelector('.growth-head')?.textContent]);
            throw new Error(`${e.message}\nthe page's language and first growth line: ${JSON.stringify(seen)}`);
          });
        const seen = await page.$$eval('.growth-block :is(h3, p)', (els) => els.map((e) => e.textContent.replace(/\s+/g, ' ').trim()));
        assert.deepEqual(seen, lines);
        const cls = await page.$$eval('.growth-verdict', (els) => els.map((e) => e.className));
        assert.deepEqual(cls, ['growth-verdict ok', 'growth-verdict bad']);
      } finally { await s.close(); }
    });
  }

  it('shows no growth card for an adult', async () => {
    const s = await openPage(browser, { document: { persons: [P('w', 'damen', {}, base)] }, beforeLoad: fixedDate('2025-04-15') });
    try {
      assert.equal(await s.page.$('.growth-card'), null);
    } finally { await s.close(); }
  });
});

describe('layout', () => {
  const full = P('w', 'damen', { oberteil: 38, hose: 38, schuh: 39, ring: 54, hut: 56, handschuh: 7, jeansW: 30, jeansL: 32, kragen: 38, braBand: 75, braCup: 'B' }, {
    measures: { koerpergroesse: 168, brust: 92, taille: 74, huefte: 100, fussLinks: 24.5, kopf: 56, hand: 19, ringfinger: 54 },
  });
  const box = (page, sel) => page.$eval(sel, (e) => { const r = e.getBoundingClientRect(); return { x: r.x, y: r.y, w: r.width, h: r.height }; });

  it('puts the advisor beside, in the first row, or below the measures card as the window narrows', async () => {
    const s = await openPage(browser, { document: { persons: [full] }, viewport: { width: 1600, height: 700 } });
    try {
      const { page } = s;
      // Wide: a column of 26 % of the window at the side, beside the size grid too, that stays in view.
      let m = await box(page, '.ov-measures');
      let a = await box(page, '.ov-side');
      let grid = await box(page, '.size-grid');
      assert.ok(a.x > m.x + m.w && a.x > grid.x + grid.w, 'advisor right of measures and sizes');
      assert.ok(Math.abs(a.w - 416) < 2, `advisor width ${a.w}`);
      await page.$eval('#main', (e) => { e.scrollTop = 400; });
      const after = await box(page, '.ov-side');
      assert.ok(after.y >= -1 && after.y < 40, `advisor stays in view, top at ${after.y}`);
      assert.ok(after.y + after.h <= 700 + 1, 'advisor no taller than the window');

      await page.setViewportSize({ width: 1200, height: 700 });
      await page.$eval('#main', (e) => { e.scrollTop = 0; });
      m = await box(page, '.ov-measures');
      a = await box(page, '.ov-side');
      grid = await box(page, '.size-grid');
      assert.ok(Math.abs(m.y - a.y) < 1 && a.x > m.x, 'measures and advisor share the first row');
      assert.ok(Math.abs(m.w / a.w - 1.4) < 0.05, `widths ${m.w} : ${a.w}`);
      assert.ok(grid.y > Math.max(m.y + m.h, a.y + a.h) - 1 && grid.w > m.w + a.w, 'sizes span the full width below');

      await page.setViewportSize({ width: 900, height: 700 });
      m = await box(page, '.ov-measures');
      a = await box(page, '.ov-side');
      grid = await box(page, '.size-grid');
      assert.ok(a.y >= m.y + m.h && Math.abs(a.x - m.x) < 1 && grid.y >= a.y + a.h, 'one column: measures, advisor, sizes');
    } finally { await s.close(); }
  });
});
