// The size converter: every input system of every category with its marked reference row, the
// categories per kind, the start values, the welcome screen's converter and the state it keeps.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage } from './lib/browser.mjs';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

const P = (id, kind, sizes = {}) => ({ id, name: id, kind, color: '#2f6f9f', sizes });
const persons = [
  P('anna', 'damen', { oberteil: 40, schuh: 39 }),
  P('nora', 'damen', {}),
  P('ben', 'herren', { oberteil: 52 }),
  P('cara', 'kinder', { oberteil: 110 }),
];

// What the converter shows: category buttons, input values, tiles, the marked table rows.
function readConv(page) {
  return page.$eval('#convPage', (el) => ({
    cats: [...el.querySelectorAll('[data-act="conv-cat"]')].map((b) => b.dataset.cat),
    cat: el.querySelector('[data-act="conv-cat"][aria-pressed="true"]')?.dataset.cat,
    value: el.querySelector('#convValue')?.value,
    sys: el.querySelector('#convSys')?.value,
    prompt: !!el.querySelector('.conv-prompt'),
    tiles: [...el.querySelectorAll('.conv-tile')].map((t) => [t.querySelector('.conv-tile-label').textContent, t.querySelector('.conv-tile-value').textContent]),
    hi: [...el.querySelectorAll('.conv-tile.hi .conv-tile-label')].map((t) => t.textContent),
    head: [...el.querySelectorAll('.ref-table thead th')].map((t) => t.textContent),
    rows: el.querySelectorAll('.ref-table tbody tr').length,
    marked: [...el.querySelectorAll('.ref-table tr.mine')].map((r) => r.firstElementChild.textContent),
    kindSelect: !!el.querySelector('#convGloveKind, #convJeansKind'),
    foot: el.querySelector('.conv-foot') ? [...el.querySelector('.conv-foot').children].map((x) => x.textContent).join(' ') : null,
  }));
}

async function openConverter(page) {
  await page.click('[data-act="tab"][data-tab="convert"]');
  await page.waitForSelector('#convPage');
}

async function pickCat(page, cat) {
  await page.click(`[data-act="conv-cat"][data-cat="${cat}"]`);
  await page.waitForSelector(`[data-act="conv-cat"][data-cat="${cat}"][aria-pressed="true"]`);
}

// Chooses the input system, then types the value as a user does.
async function enter(page, sys, value) {
  await page.selectOption('#convSys', String(sys));
  await page.fill('#convValue', value);
}

describe('converter input in every system', () => {
  // [category, system index, typed value, first tile [label, value], marked table row or null, table rows]
  const cases = [
    ['damen', 0, '38', ['DE / AT / NL', '38'], '38', 15],
    ['damen', 1, '40', ['DE / AT / NL', '38'], '38', 15],
    ['damen', 2, '44', ['DE / AT / NL', '38'], '38', 15],
    ['damen', 3, '12', ['DE / AT / NL', '38'], '38', 15],
    ['damen', 4, '8', ['DE / AT / NL', '38'], '38', 15],
    // A size between the table's sizes marks nothing.
    ['damen', 0, '37', ['DE / AT / NL', '37'], null, 15],
    ['herren', 0, '50', ['DE / AT / NL', '50'], '50', 12],
    ['herren', 1, '40', ['DE / AT / NL', '50'], '50', 12],
    // Children: the nearest height is marked, the smaller one on a tie.
    ['kinder', 0, '116', ['DE / EU (Körpergröße)', '116'], '116', 22],
    ['kinder', 0, '119', ['DE / EU (Körpergröße)', '116'], '116', 22],
    ['kinder', 0, '120', ['DE / EU (Körpergröße)', '122'], '122', 22],
    ['schuh', 0, '42', ['EU / DE', '42'], '42', 27],
    ['schuh', 1, '8', ['EU / DE', '42'], '42', 27],
    ['schuh', 2, '9', ['EU / DE', '42'], '42', 27],
    ['schuh', 3, '10,5', ['EU / DE', '42'], '42', 27],
    ['schuh', 5, '26,5', ['EU / DE', '42'], '42', 27],
    // The tiles show the size as typed; the table marks the half size it rounds to.
    ['schuh', 0, '41,3', ['EU / DE', '41,3'], '41,5', 27],
    // UK children's 10 is EU 28, below the table.
    ['schuh', 4, '10', ['EU / DE', '28'], null, 27],
    ['hemd', 0, '41', ['Kragenweite DE / EU', '41 cm'], null, 0],
    ['hemd', 1, '16', ['Kragenweite DE / EU', '41 cm'], null, 0],
    ['ring', 0, '54', ['DE / AT (Umfang mm)', '54'], '54', 27],
    ['ring', 1, '17,2', ['DE / AT (Umfang mm)', '54'], '54', 27],
    ['ring', 2, '7', ['DE / AT (Umfang mm)', '54,4'], '54', 27],
    ['ring', 3, '14', ['DE / AT (Umfang mm)', '54'], '54', 27],
    ['hut', 0, '57', ['DE / EU (cm)', '57'], null, 0],
    ['handschuh', 0, '21', ['Handumfang', '21 cm'], null, 0],
    ['handschuh', 1, '8', ['Handumfang', '20,3 cm'], null, 0],
  ];
  it('converts each system back to the base value and marks its table row', async () => {
    const s = await openPage(browser, { document: { persons: [] } });
    try {
      const { page } = s;
      await page.click('[data-act="tab"][data-tab="convert"]');
      await page.waitForSelector('#convPage');
      for (const [cat, sys, value, tile, marked, rows] of cases) {
        const name = `${cat} #${sys} ${value}`;
        await pickCat(page, cat);
        await enter(page, sys, value);
        const c = await readConv(page);
        assert.equal(c.value, value, name + ': the typed text stays');
        assert.deepEqual(c.tiles[0], tile, name);
        assert.equal(c.rows, rows, name);
        assert.deepEqual(c.marked, marked === null ? [] : [marked], name);
      }
      assert.deepEqual(s.errors, []);
    } finally { await s.close(); }
  });

  it('keeps the focused field while typing and centres the marked row', async () => {
    const s = await openPage(browser, { document: { persons: [] } });
    try {
      const { page } = s;
      await page.click('[data-act="tab"][data-tab="convert"]');
      await pickCat(page, 'schuh');
      const field = await page.$('#convValue');
      await field.click();
      await field.fill('');
      await page.keyboard.type('44');
      assert.ok(await field.evaluate((el) => el.isConnected && document.activeElement === el), 'the same field keeps the focus');
      assert.deepEqual((await readConv(page)).marked, ['44']);
      const { rowMid, boxMid } = await page.$eval('#convResult .ref-scroll', (box) => {
        const r = box.querySelector('tr.mine').getBoundingClientRect();
        const b = box.getBoundingClientRect();
        return { rowMid: r.top + r.height / 2, boxMid: b.top + b.height / 2 };
      });
      assert.ok(Math.abs(rowMid - boxMid) < 30, `marked row in the middle: row ${rowMid}, box ${boxMid}`);

      // A new system empties the value, asks for one and puts the caret there.
      await page.selectOption('#convSys', '1');
      let c = await readConv(page);
      assert.equal(c.value, '');
      assert.ok(c.prompt);
      assert.deepEqual([c.tiles, c.rows], [[], 0]);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'convValue');
      await page.keyboard.type('8');
      c = await readConv(page);
      assert.deepEqual(c.marked, ['42']);
      // UK 0 is a real size; EU 0 is none.
      await page.selectOption('#convSys', '0');
      for (const bad of ['abc', '0', '']) {
        await page.fill('#convValue', bad);
        c = await readConv(page);
        assert.ok(c.prompt, `"${bad}" asks for a valid value`);
        assert.equal(c.value, bad, 'the text stays in the field');
      }
    } finally { await s.close(); }
  });
});

describe('jeans and bra inputs', () => {
  it('converts width and length alone and a bra from measurements', async () => {
    const s = await openPage(browser, { document: { persons: [] } });
    try {
      const { page } = s;
      await page.click('[data-act="tab"][data-tab="convert"]');
      await pickCat(page, 'jeans');
      const labels = async () => (await readConv(page)).tiles.map((t) => t[0]);
      assert.deepEqual(await labels(), ['Weite W', 'Konfektion DE (Richtwert)', 'International', 'Länge L']);
      await page.fill('#convJeansL', '');
      assert.deepEqual(await labels(), ['Weite W', 'Konfektion DE (Richtwert)', 'International']);
      await page.fill('#convJeansW', '');
      assert.ok((await readConv(page)).prompt, 'both empty');
      await page.fill('#convJeansL', '34');
      assert.deepEqual((await readConv(page)).tiles, [['Länge L', 'L34 (≈ 86 cm Innenbein)']]);

      await pickCat(page, 'bh');
      const first = async () => (await readConv(page)).tiles[0];
      assert.deepEqual(await first(), ['DE / EU / AT', '75B']);
      await page.selectOption('#convBand', '80');
      await page.selectOption('#convCup', 'C');
      assert.deepEqual(await first(), ['DE / EU / AT', '80C']);
      await page.click('.conv-body summary');
      await page.fill('#convUb', '75');
      await page.fill('#convBr', '90');
      assert.deepEqual(await first(), ['DE / EU / AT', '75B'], 'measurements decide');
      assert.equal(await page.$eval('#convBand', (e) => e.value), '80', 'the chosen band stays shown');
      // A bust not larger than the underbust leaves the chosen size in force.
      await page.fill('#convBr', '74');
      assert.deepEqual(await first(), ['DE / EU / AT', '80C']);
    } finally { await s.close(); }
  });
});

describe('categories per kind and start values', () => {
  it('lists the fitting categories and starts from the person\'s own sizes', async () => {
    const s = await openPage(browser, { document: { persons, settings: { lastPerson: 'anna', region: 'UK' } } });
    try {
      const { page } = s;
      const ALL = ['damen', 'herren', 'kinder', 'schuh', 'hemd', 'jeans', 'bh', 'ring', 'hut', 'handschuh'];
      // [person, categories shown, the category it opens on, value field, foot line]
      const cases = [
        ['anna', ALL.filter((c) => !['herren', 'kinder'].includes(c)), 'damen', '40', 'Passend für Damen Alle anzeigen'],
        ['nora', ALL.filter((c) => !['herren', 'kinder'].includes(c)), 'damen', '', 'Passend für Damen Alle anzeigen'],
        ['ben', ALL.filter((c) => !['damen', 'kinder', 'bh'].includes(c)), 'herren', '52', 'Passend für Herren Alle anzeigen'],
        ['cara', ['kinder', 'schuh', 'jeans', 'ring', 'hut', 'handschuh'], 'kinder', '110', 'Passend für Kinder Alle anzeigen'],
      ];
      for (const [id, cats, opens, value, foot] of cases) {
        await page.click(`[data-person="${id}"]`);
        // The category stays on the last person's when it fits, else falls back to the kind.
        await openConverter(page);
        const c = await readConv(page);
        assert.deepEqual(c.cats, cats, id);
        assert.equal(c.cat, opens, id);
        assert.equal(c.value, value, id);
        assert.equal(c.prompt, value === '', id + ': no size, no result');
        assert.equal(c.foot, foot, id);
        if (id === 'anna') assert.deepEqual(c.hi, ['UK / AUS'], 'the overview\'s region is highlighted');
      }

      // Children: jeans and gloves use the kind "kinder" and offer no "Für".
      await pickCat(page, 'handschuh');
      assert.equal((await readConv(page)).kindSelect, false);
      await pickCat(page, 'jeans');
      assert.equal((await readConv(page)).kindSelect, false);

      // A man showing all categories sees the women's start value 38.
      await page.click('[data-person="ben"]');
      await openConverter(page);
      await page.click('[data-act="conv-all"]');
      let c = await readConv(page);
      assert.deepEqual(c.cats, ALL);
      assert.equal(c.foot, 'Alle Kategorien Nur passende');
      await pickCat(page, 'damen');
      c = await readConv(page);
      assert.equal(c.value, '38');
      assert.deepEqual(c.marked, ['38']);
      // Unfiltered, the shoe table has both US columns; filtered for a man only the men's.
      await pickCat(page, 'schuh');
      assert.deepEqual((await readConv(page)).head, ['EU', 'UK', 'US H', 'US D', 'Fuß cm']);
      await page.click('[data-act="conv-all"]');
      assert.deepEqual((await readConv(page)).head, ['EU', 'UK', 'US H', 'Fuß cm']);
      await page.click('[data-person="anna"]');
      await openConverter(page);
      assert.deepEqual((await readConv(page)).head, ['EU', 'UK', 'US D', 'Fuß cm']);
      assert.deepEqual(s.errors, []);
    } finally { await s.close(); }
  });

  it('keeps the typed values across tabs and persons, never writing the document', async () => {
    const s = await openPage(browser, { document: { persons, settings: { lastPerson: 'anna' } } });
    try {
      const { page } = s;
      await openConverter(page);
      await enter(page, 3, '16');
      await page.click('[data-act="tab"][data-tab="overview"]');
      await page.waitForSelector('.size-card');
      await openConverter(page);
      let c = await readConv(page);
      assert.deepEqual([c.cat, c.sys, c.value, c.marked], ['damen', '3', '16', ['42']]);
      // Another woman gets the typed value, not her own start value.
      await page.click('[data-person="nora"]');
      await openConverter(page);
      c = await readConv(page);
      assert.deepEqual([c.sys, c.value, c.marked], ['3', '16', ['42']]);
      // The converter only reads the sizes: whatever was saved keeps the persons' own.
      await page.waitForTimeout(700);
      const saved = [...s.puts.map((x) => JSON.parse(x.body)), await s.data()];
      for (const d of saved) {
        assert.deepEqual(d.persons.map((x) => x.sizes.oberteil), [40, undefined, 52, 110]);
      }
    } finally { await s.close(); }
  });
});

describe('welcome screen', () => {
  it('opens the converter without a person with all categories and no filter line', async () => {
    const s = await openPage(browser, { document: { persons: [] } });
    try {
      const { page } = s;
      await page.click('.welcome [data-act="tab"][data-tab="convert"]');
      await page.waitForSelector('#convPage');
      const c = await readConv(page);
      assert.equal(c.cats.length, 10);
      assert.equal(c.cat, 'damen');
      assert.equal(c.foot, null);
      assert.equal(c.value, '38');
      assert.deepEqual(c.marked, ['38']);
      assert.equal(await page.textContent('#convPage h1'), '👗 Konfektion Damen');
      // Without a person the glove and jeans inputs offer "Für".
      await pickCat(page, 'handschuh');
      assert.equal((await readConv(page)).kindSelect, true);
      await page.selectOption('#convGloveKind', 'herren');
      assert.equal(await page.$eval('#convGloveKind', (e) => e.value), 'herren');
    } finally { await s.close(); }
  });
});
