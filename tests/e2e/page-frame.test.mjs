// The frame: the sidebar's order and search, selection and the remembered person, the keys,
// the narrow layout with its drawer, and the theme with the person colours.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, waitForData, sidebarNames, ANNA, BEN, CARA } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const household = { persons: [{ ...ANNA, fav: undefined }, BEN, CARA] };

describe('sidebar', () => {
  it('lists favourites first, then document order, and filters by name ignoring case', async () => {
    const s = await openPage(browser, { document: household });
    try {
      const { page } = s;
      assert.deepEqual(await sidebarNames(page), ['Ben', 'Cara', 'Anna']);
      assert.equal(await page.$$eval('#personList .star', (e) => e.length), 2);
      await page.fill('#personSearch', 'AN');
      assert.deepEqual(await sidebarNames(page), ['Anna']);
      await page.fill('#personSearch', 'xyz');
      assert.equal(await page.textContent('#personList'), 'Keine Treffer.');
      // The search redraws the list only: the page keeps its person.
      assert.equal(await page.textContent('#personName'), 'Anna');
      await page.fill('#personSearch', '');
      assert.deepEqual(await sidebarNames(page), ['Ben', 'Cara', 'Anna']);
      // The field's own clear button, drawn by the page, sits at its right end and clears it.
      await page.fill('#personSearch', 'xyz');
      const box = await page.locator('#personSearch').boundingBox();
      await page.mouse.click(box.x + box.width - 16, box.y + box.height / 2);
      assert.equal(await page.inputValue('#personSearch'), '');
      assert.deepEqual(await sidebarNames(page), ['Ben', 'Cara', 'Anna']);
    } finally { await s.close(); }
  });

  it('marks a person whose measures are too old', async () => {
    const old = { ...ANNA, measures: { brust: 90 }, measuredAt: { brust: '2020-01-01' } };
    const fresh = { ...BEN, measures: { brust: 100 }, measuredAt: { brust: new Date().toISOString().slice(0, 10) } };
    const s = await openPage(browser, { document: { persons: [old, fresh] } });
    try {
      const { page } = s;
      const marks = await page.$$eval('#personList .person-btn', (bs) => bs.map((b) => {
        const m = b.querySelector('.stale-mark');
        return m ? m.title : '';
      }));
      assert.deepEqual(marks, ['', 'Maße veraltet – nachmessen']);
    } finally { await s.close(); }
  });

  it('opens the remembered person, stores the newly selected one, and leaves the converter for the overview', async () => {
    const s = await openPage(browser, { document: { ...household, settings: { lastPerson: CARA.id } } });
    try {
      const { page } = s;
      assert.equal(await page.textContent('#personName'), 'Cara');
      assert.equal(await page.getAttribute('[data-person="p-cara"]', 'aria-current'), 'true');
      await page.click('[data-act="tab"][data-tab="convert"]');
      assert.equal(await page.getAttribute('#tab-convert', 'aria-selected'), 'true');
      await page.click('[data-person="p-anna"]');
      assert.equal(await page.textContent('#personName'), 'Anna');
      assert.equal(await page.getAttribute('#tab-overview', 'aria-selected'), 'true');
      await waitForData(s, (d) => d.settings.lastPerson === ANNA.id);
      // Other tabs survive a change of person.
      await page.click('[data-act="tab"][data-tab="brands"]');
      await page.click('[data-person="p-ben"]');
      assert.equal(await page.getAttribute('#tab-brands', 'aria-selected'), 'true');
    } finally { await s.close(); }
  });

  it('focuses the search with Ctrl+K and moves between tabs with the arrow keys', async () => {
    const s = await openPage(browser, { document: household });
    try {
      const { page } = s;
      await page.keyboard.press('Control+k');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'personSearch');
      await page.focus('#tab-overview');
      await page.keyboard.press('ArrowLeft');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-convert');
      assert.equal(await page.getAttribute('#tab-convert', 'aria-selected'), 'true');
      await page.keyboard.press('ArrowRight');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'tab-overview');
    } finally { await s.close(); }
  });

  it('hands web links to the host instead of opening them in the page', async () => {
    const s = await openPage(browser, { document: household });
    try {
      const { page } = s;
      // Links come with later screens (shops, about); the same markup is put in here.
      await page.evaluate(() => {
        document.querySelector('#tabPanel').insertAdjacentHTML('beforeend',
          '<a id="l1" href="https://example.org/shop?a=1" target="_blank">Shop</a> <a id="l2" href="#inner">innen</a>');
      });
      let popups = 0;
      page.on('popup', () => { popups++; });
      const [req] = await Promise.all([
        page.waitForRequest((r) => new URL(r.url()).pathname === '/api/open'),
        page.click('#l1'),
      ]);
      assert.equal(req.method(), 'POST');
      assert.equal(req.postData(), 'https://example.org/shop?a=1');
      const opened = [];
      page.on('request', (r) => { if (new URL(r.url()).pathname === '/api/open') opened.push(r); });
      await page.click('#l2');
      await page.waitForTimeout(300);
      assert.equal(opened.length, 0, 'a link inside the page is not handed on');
      assert.equal(popups, 0);
      assert.equal(new URL(page.url()).pathname, '/');
    } finally { await s.close(); }
  });

  it('shows the data file path in the footer', async () => {
    const s = await openPage(browser, { document: household });
    try {
      await s.page.waitForFunction(() => document.querySelector('#dataPath').textContent !== '');
      assert.equal(await s.page.textContent('#dataPath'), s.prog.dataPath);
    } finally { await s.close(); }
  });
});

describe('narrow window (700 px)', () => {
  it('shows the top bar and opens the sidebar as a drawer', async () => {
    const s = await openPage(browser, { document: household, viewport: { width: 700, height: 800 } });
    try {
      const { page } = s;
      assert.equal(await page.isVisible('#mbar'), true);
      assert.equal(await page.textContent('#mbarTitle'), 'Anna');
      assert.equal(await page.isVisible('#personSearch'), false);
      const nav = page.locator('#navBtn');
      assert.equal(await nav.getAttribute('aria-expanded'), 'false');
      assert.equal(await nav.getAttribute('aria-label'), 'Menü öffnen');

      await nav.click();
      await page.locator('#personSearch').waitFor({ state: 'visible' });
      assert.equal(await nav.getAttribute('aria-expanded'), 'true');
      assert.equal(await nav.getAttribute('aria-label'), 'Menü schließen');
      // The drawer puts the focus on the highlighted person.
      assert.equal(await page.evaluate(() => document.activeElement.dataset.person), ANNA.id);
      const box = await page.locator('#sidebar').boundingBox();
      assert.equal(Math.round(box.width), 310);

      // Picking a person closes the drawer.
      await page.click('[data-person="p-ben"]');
      await page.locator('#personSearch').waitFor({ state: 'hidden' });
      assert.equal(await page.textContent('#mbarTitle'), 'Ben');
      assert.equal(await nav.getAttribute('aria-expanded'), 'false');

      // Escape and the backdrop close it too.
      await nav.click();
      await page.locator('#personSearch').waitFor({ state: 'visible' });
      await page.keyboard.press('Escape');
      await page.locator('#personSearch').waitFor({ state: 'hidden' });
      await nav.click();
      await page.locator('#navBackdrop').click({ position: { x: 650, y: 400 } });
      await page.locator('#personSearch').waitFor({ state: 'hidden' });
    } finally { await s.close(); }
  });

  it('puts dialogs at the bottom with full-width buttons of at least 44 px', async () => {
    const s = await openPage(browser, { document: household, viewport: { width: 700, height: 800 } });
    try {
      const { page } = s;
      await page.click('[data-act="edit-person"][title="Person umbenennen"]');
      await page.locator('#modal').waitFor();
      const box = await page.locator('.modal-box').boundingBox();
      assert.equal(Math.round(box.y + box.height), 800);
      for (const b of await page.locator('#modalActions .btn').all()) {
        const r = await b.boundingBox();
        assert.ok(r.height >= 44, `button height ${r.height}`);
        assert.ok(r.width > 600, `button width ${r.width}`);
      }
      assert.equal(await page.$eval('#npName', (e) => getComputedStyle(e).fontSize), '16px');
    } finally { await s.close(); }
  });
});

describe('theme and colours', () => {
  const accent = (page) => page.evaluate(() => {
    const st = document.documentElement.style;
    return [document.documentElement.dataset.theme, st.getPropertyValue('--accent-strong'), st.getPropertyValue('--accent-text')];
  });

  it('derives legible fill and text colours from the person colour in both themes', async () => {
    const persons = [
      { id: 'g', name: 'Gold', kind: 'damen', color: '#a77a12' },
      { id: 'r', name: 'Rost', kind: 'damen', color: '#c2552d' },
      { id: 'v', name: 'Veilchen', kind: 'damen', color: '#6b4fa1' },
      { id: 'b', name: 'Blau', kind: 'damen', color: '#2f6f9f' },
    ];
    // [person, theme, fill under white text, text colour on the theme's surfaces]
    const rows = [
      ['g', 'light', '#966e10', '#825f0e'],
      ['r', 'dark', '#be532c', '#d4886c'],
      ['v', 'light', '#6b4fa1', '#6b4fa1'],
      ['b', 'light', '#2f6f9f', null],
    ];
    for (const theme of ['light', 'dark']) {
      const s = await openPage(browser, { document: { persons, settings: { theme } } });
      try {
        for (const [id, th, strong, text] of rows.filter((r) => r[1] === theme)) {
          await s.page.click(`[data-person="${id}"]`);
          const [t, st, tx] = await accent(s.page);
          assert.equal(t, th);
          assert.equal(st, strong, id);
          if (text) assert.equal(tx, text, id);
        }
        // Pages without a person use the first colour.
        await s.page.click('#listBtn');
        assert.equal((await accent(s.page))[1], '#be532c');
      } finally { await s.close(); }
    }
  });

  it('follows the system until the theme button stores an explicit choice', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA], settings: { lastPerson: ANNA.id } }, colorScheme: 'dark' });
    try {
      const { page } = s;
      assert.equal((await accent(page))[0], 'dark');
      await page.click('#themeToggle');
      assert.equal((await accent(page))[0], 'light');
      await waitForData(s, (d) => d.settings.theme === 'light');
      await page.click('#themeToggle');
      assert.deepEqual((await accent(page)).slice(0, 1), ['dark']);
      assert.equal(await page.$eval('body', (b) => getComputedStyle(b).backgroundColor), 'rgb(22, 21, 19)');
      await waitForData(s, (d) => d.settings.theme === 'dark');
    } finally { await s.close(); }
  });
});

describe('the start', () => {
  const visibility = (page) => page.$eval('#app', (e) => getComputedStyle(e).visibility);
  const starting = (page) => page.evaluate(() => document.documentElement.classList.contains('starting'));

  // The document's answer is held back until the test lets it go.
  async function heldStart(document) {
    let release;
    const held = new Promise((r) => { release = r; });
    const s = await openPage(browser, {
      document,
      waitReady: false,
      beforeLoad: (page) => page.route('**/api/data', async (route) => {
        if (route.request().method() === 'GET') await held;
        return route.continue();
      }),
    });
    return { s, release };
  }

  const cases = [
    ['a household', { persons: [ANNA, BEN], settings: { lastPerson: BEN.id } }, () => '#personName'],
    ['a broken data file', '{"version":1,"persons":[', () => '.error-screen'],
  ];
  for (const [name, document, shown] of cases) {
    it(`keeps the frame unpainted until the first drawing, then shows it at once: ${name}`, async () => {
      const { s, release } = await heldStart(document);
      try {
        const { page } = s;
        await page.waitForFunction(() => document.readyState === 'complete');
        assert.equal(await starting(page), true);
        // The 3 s fallback may already have shown it on a very slow machine.
        if (await page.evaluate(() => performance.now() < 2500)) assert.equal(await visibility(page), 'hidden');
        release();
        await page.waitForSelector(shown(), { state: 'attached' });
        // Shown with the first drawing, not only by the late fallback.
        assert.equal(await starting(page), false);
        assert.equal(await visibility(page), 'visible');
        const marks = await page.evaluate(() => performance.getEntriesByName('first-page-drawn').length);
        if (typeof document !== 'string') await page.waitForFunction(() => performance.getEntriesByName('first-page-drawn').length === 1);
        else assert.equal(marks, 0, 'a failed start draws no person page');
      } finally { release(); await s.close(); }
    });
  }

  it('asks the host for its information and the document once each, the requests sent from the head', async () => {
    const asked = [];
    const s = await openPage(browser, {
      // With the last person stored the start has nothing to write, however late the check runs.
      document: { persons: [ANNA], settings: { lastPerson: ANNA.id } },
      beforeLoad: (page) => page.on('request', (r) => {
        const path = new URL(r.url()).pathname;
        if (path.startsWith('/api/')) asked.push(`${r.method()} ${path}`);
      }),
    });
    try {
      assert.deepEqual(asked.sort(), ['GET /api/data', 'GET /api/info']);
      assert.equal(await s.page.evaluate(() => 'fsEarly' in window), false, 'the start took the early requests over');
      assert.equal(await s.page.textContent('#dataPath'), s.prog.dataPath);
    } finally { await s.close(); }
  });

  it('loads the dummy, the QR code and the help topics only when a screen first needs them', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA] } });
    try {
      const { page } = s;
      const loaded = () => page.evaluate(() => [typeof window.Mannequin, typeof window.QR, typeof window.HELP]);
      assert.deepEqual(await loaded(), ['undefined', 'undefined', 'undefined']);
      await page.click('#tab-measures');
      await page.waitForSelector('#mqArea canvas');
      await page.keyboard.press('F1');
      await page.waitForSelector('.help-page .help-topic');
      assert.deepEqual(await loaded(), ['function', 'undefined', 'object']);
      assert.deepEqual(s.errors, []);
    } finally { await s.close(); }
  });

  it('names the Segoe faces on Windows only; elsewhere the system font alone', async () => {
    const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Safari/537.36 Edg/130.0.0.0';
    const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
    const cases = [
      ['Windows', WINDOWS, /^"Segoe UI Variable Text", "Segoe UI", system-ui/, /^"Segoe UI Variable Display", "Segoe UI", system-ui/],
      ['Linux', LINUX, /^system-ui, sans-serif$/, /^system-ui, sans-serif$/],
    ];
    for (const [name, userAgent, text, head] of cases) {
      const s = await openPage(browser, { document: { persons: [ANNA] }, userAgent });
      try {
        const fonts = await s.page.evaluate(() => [document.body, document.querySelector('#personName')]
          .map((e) => getComputedStyle(e).fontFamily));
        assert.match(fonts[0], text, name);
        assert.match(fonts[1], head, name);
      } finally { await s.close(); }
    }
  });

  it('loads the English dictionary only for an English start', async () => {
    for (const [lang, has, heading] of [['de', false, 'Körpermaße'], ['en', true, 'Body measurements']]) {
      const s = await openPage(browser, { document: { persons: [ANNA], settings: { lang } } });
      try {
        assert.equal(await s.page.evaluate(() => typeof window.I18N_EN === 'object'), has, lang);
        assert.match(await s.page.textContent('#tab-measures'), new RegExp(heading), lang);
        assert.deepEqual(s.errors, []);
      } finally { await s.close(); }
    }
  });
});
