// With the interface language "en", no German word may be left on the screens a person sees:
// the person page with its overview, measures tab, sizes tab, size advisor, brands tab and
// converter, its messages and dialogs, the settings, about, import, quit and close dialogs, the
// help page, the narrow-screen drawer, the welcome screen and its converter, and the goodbye note
// after quitting.
// The same tour runs in German first; the words it shows that English never uses (taken from
// the dictionary's English side) are the German words to look for.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, clickDeletePerson } from './lib/browser.mjs';
import { loadScript } from '../web/lib/load-script.mjs';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';

const PERSONS = [
  {
    id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d', fav: true,
    // Every size group of a woman, so that every card and chip is drawn; the gloves are left for
    // the advisor to fill without asking.
    sizes: {
      oberteil: 38, schuh: 39.5, hose: 38, hoseLaenge: 'kurz', jeansW: 30, jeansL: 32, kragen: 38, hemdArm: 62,
      braBand: 75, braCup: 'B', ring: 54, hut: 56,
    },
    measures: {
      brust: 90, fussLinks: 24.5, koerpergroesse: 160, taille: 74, huefte: 100, unterbrust: 75, hals: 35, armlaenge: 60,
      innenbein: 76, fussBreite: 9.5, kopf: 56, hand: 19, ringfinger: 54, schulter: 40,
    },
    // Old: marked for measuring again; five, so that the stale banner ends with its "+1" piece.
    measuredAt: { brust: '2020-01-05', fussLinks: '2020-01-05', taille: '2020-01-05', huefte: '2020-01-05', hals: '2020-01-05' },
    brands: [{ id: 'b1', brand: 'Acme', category: 'Jeans', size: '', offset: 1, fit: 'klein', note: '' }],
    shops: [{ id: 's1', name: 'Acme', url: 'https://acme.example/', note: '' }],
    // Two purchases that agree: the fit log's proposal, evidence and household line are drawn.
    purchases: [
      { id: 'u1', date: '2026-01-10', brand: 'Acme', category: 'Jeans', size: 'W30 L32', system: 'Zoll', shop: 'Acme', fit: 'zuKlein', note: '' },
      { id: 'u2', date: '2026-02-10', brand: 'Acme', category: 'Jeans', size: 'W30 L32', system: 'Zoll', shop: '', fit: 'zuKlein', returned: true, note: '' },
    ],
  },
  { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f', sizes: { oberteil: 50, sakko: 94, anzugHose: 48 } },
  {
    id: 'p-cara', name: 'Cara', kind: 'kinder', color: '#6b4fa1', sizes: { schuh: 29, oberteil: 110 },
    measures: { koerpergroesse: 112, fussRechts: 17.2 }, measuredAt: { koerpergroesse: '2025-01-15', fussRechts: '2025-01-15' },
  },
];
// Texts that are the user's own and stay as entered in every language.
const USER_TEXTS = ['Anna', 'Anna Berg', 'Ben', 'Cara', 'Acme', 'acme.example', 'Cap'];
// The program's author, contact address and platform on the about dialog: names, not words.
const NAMES = ['Timo Rake', 'fadenschachtel.de/kontakt', 'linux/amd64', 'linux/arm64'];
// The avatars' initials, also of the name a new person gets when none is typed.
const INITIALS = ['A', 'AB', 'B', 'C', 'NP'];

const words = (s) => s.match(/[A-Za-zÄÖÜäöüß]+/g) || [];
// Size codes and system names read the same in both languages: single letters (cups, ring and
// shoe widths, M), the letter sizes and the region and system abbreviations.
// The unit "kg" is international too.
const CODES = new Set(['JP', 'XS', 'XXS', 'XL', 'XXL', 'NB', 'AA', 'DD', 'WMS', 'EU', 'DE', 'UK', 'US', 'kg']);
const isCode = (w) => /^[A-Z]$/.test(w) || CODES.has(w);

// Every word of the dictionary's English side: a word found there is English (or both).
function englishWords() {
  const { I18N_EN } = loadScript('web/i18n-en.js');
  const texts = Object.values(I18N_EN.exact);
  for (const [, rep] of I18N_EN.rules) if (typeof rep === 'string') texts.push(rep);
  return new Set(texts.flatMap(words).map((w) => w.toLowerCase()));
}

// The help page writes both languages itself: every word of its English topics is English.
function helpEnglishWords() {
  const { HELP } = loadScript('web/help.js');
  const texts = HELP.flatMap((t) => [t.title.en, t.body.en.replace(/<[^>]+>/g, ' ').replace(/&amp;/g, '&')]);
  return new Set(texts.flatMap(words).map((w) => w.toLowerCase()));
}
const isHelpStep = (step) => step.startsWith('help page');

// In the page: every text the translation engine is responsible for, with where it sits: text
// nodes outside script, style, text areas, code and data-noi18n, the three attributes, the title.
// With `noi18n` also the regions that carry their own language (the help page).
function pageTexts({ noi18n = false } = {}) {
  const SKIP = new Set(['SCRIPT', 'STYLE', 'TEXTAREA', 'CODE']);
  const ATTRS = ['title', 'aria-label', 'placeholder'];
  const out = [];
  const name = (el) => el.id ? '#' + el.id
    : el.tagName.toLowerCase() + (typeof el.className === 'string' && el.className.trim() ? '.' + el.className.trim().split(/\s+/)[0] : '');
  const walk = (el, where) => {
    if (el.hasAttribute('data-noi18n') && !noi18n) return;
    const here = where ? where + ' > ' + name(el) : name(el);
    for (const a of ATTRS) {
      const v = el.getAttribute(a);
      if (v && v.trim()) out.push({ where: `${here} [${a}]`, text: v.trim() });
    }
    for (const n of el.childNodes) {
      if (n.nodeType === 3 && !SKIP.has(el.tagName.toUpperCase()) && n.nodeValue.trim()) {
        out.push({ where: here, text: n.nodeValue.trim() });
      } else if (n.nodeType === 1) {
        walk(n, here);
      }
    }
  };
  walk(document.body, '');
  out.push({ where: 'document title', text: document.title });
  return { lang: document.documentElement.lang, texts: out };
}

async function modalOpen(page) { await page.waitForSelector('#modal', { state: 'visible' }); }
async function modalClosed(page) { await page.waitForSelector('#modal', { state: 'hidden' }); }
async function toastShown(page) { await page.waitForSelector('#toast', { state: 'visible' }); }

async function clickDelete(page) {
  await clickDeletePerson(page);
  await modalOpen(page);
}

async function editPerson(page, { name, kind }) {
  await page.click('.p-head [data-act="edit-person"]');
  await modalOpen(page);
  if (name !== undefined) await page.fill('#npName', name);
  if (kind) await page.click(`#npKind button[data-kind="${kind}"]`);
  await page.click('#modalActions .btn-primary');
  await modalClosed(page);
  await toastShown(page);
}

// Walks the screens in `lang` and answers the texts seen at each step, by step name. `fresh`
// gives the tour a program of its own, so that two tours can walk at the same time.
async function tour(browser, lang, fresh = false) {
  const s = await openPage(browser, { document: { persons: structuredClone(PERSONS), settings: { lang } }, fresh });
  const seen = {};
  const snap = async (step, opts = {}) => { seen[step] = await s.page.evaluate(pageTexts, opts); };
  const { page } = s;
  try {
    await page.waitForSelector('#personName');
    await snap('person page');

    // The overview's regions, the advisor in both modes and its questions.
    await page.click('.region-chip[data-region="UK"]');
    await snap('overview in UK sizes');
    await page.click('.advisor-card [data-act="adv-mode"][data-mode="garment"]');
    await page.fill('#gf-brustBreite', '95');
    await snap('garment advisor, unusual value');
    await page.fill('#gf-brustBreite', '50');
    await page.fill('#gf-aermel', '60');
    await snap('garment advisor, proposals');
    await page.selectOption('#gType', 'hose');
    await page.fill('#gf-bundBreite', '38');
    await page.fill('#gf-hueftBreite', '50');
    await snap('garment advisor, trousers');
    await page.click('.advisor-card [data-act="adv-mode"][data-mode="body"]');
    await page.click('.advisor-card [data-act="apply"][data-key="konfektion"]');
    await modalOpen(page);
    await snap('overwrite question');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    await page.click('.advisor-card [data-act="apply"][data-key="handschuh"]');
    await toastShown(page);
    await snap('proposal taken');

    // The sizes tab with its chips and extra sizes.
    await page.click('#tab-sizes');
    await page.fill('#sz-handschuh', 'x');
    await snap('sizes tab, bad number');
    await page.fill('#sz-handschuh', '7,5');
    await page.click('#addExtra');
    await toastShown(page);
    await snap('extra size refused');
    await page.fill('#extraLabel', 'Cap');
    await page.fill('#extraValue', 'M');
    await page.click('#addExtra');
    await snap('extra size added');

    // The measures tab: date lines with the previous value, warnings with a correction, relation
    // warnings, every measure's instructions, the garment half of the help column.
    await page.click('#tab-measures');
    await page.waitForSelector('#helpSteps');
    await snap('measures tab, introduction');
    await page.fill('#m-brust', '92');
    await page.fill('#m-fussRechts', '27');
    await page.fill('#m-koerpergroesse', '1800');
    await page.click('#personName');
    await snap('measures tab, warnings and previous value');
    for (let i = 0; i < 22; i++) {
      await page.click('[data-act="help-step"][data-step="1"]');
      await snap(`measures tab, help ${i + 1}`);
    }
    await page.click('#mw-koerpergroesse .m-fix');
    await page.click('[data-act="helper-mode"][data-mode="garment"]');
    await snap('measures tab, garment help');
    await page.click('[data-act="helper-mode"][data-mode="body"]');

    // The brands tab: the table with a computed size, the refusals, both edit dialogs, the catalogue.
    await page.click('#tab-brands');
    await snap('brands tab');
    await page.click('#addBrand');
    await toastShown(page);
    await snap('brand refused');
    await page.fill('#brName', 'Acme');
    await page.selectOption('#brCat', 'Oberteile');
    await page.selectOption('#brOffset', '1');
    await page.fill('#brSize', 'M');
    await page.click('#addBrand');
    await page.fill('#brandFilter', 'zzz');
    await snap('brands filtered to nothing');
    await page.fill('#brandFilter', '');
    await page.click('[data-act="edit-brand"]');
    await modalOpen(page);
    await snap('brand dialog');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    await page.click('#purchaseTable [data-act="edit-purchase"]');
    await modalOpen(page);
    await snap('purchase dialog');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    await page.fill('#puBrand', 'Acme');
    await page.click('#addPurchase');
    await toastShown(page);
    await snap('purchase refused');
    await page.fill('#shopName', 'acme');
    await page.click('#addShop');
    await toastShown(page);
    await snap('shop refused');
    await page.click('[data-act="edit-shop"]');
    await modalOpen(page);
    await snap('shop dialog');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    await page.click('[data-person="p-ben"]');
    await page.click('#tab-brands');
    await snap('brands tab without entries, catalogue');
    await page.click('[data-act="add-shop-quick"]');
    await toastShown(page);
    await snap('shop taken over');
    await page.click('[data-person="p-anna"]');

    // A child: stale banner and growth card.
    await page.click('[data-person="p-cara"]');
    await page.click('#tab-overview');
    await snap('child overview');
    await page.click('[data-person="p-ben"]');
    await snap('man overview');
    await page.click('[data-person="p-anna"]');

    await page.click('[data-act="fav"]');
    await toastShown(page);
    await snap('favourite removed, unsaved');
    await page.click('[data-act="fav"]');
    await snap('favourite added');
    await page.waitForFunction(() => /\d\d:\d\d/.test(document.querySelector('#saveState').textContent));
    await snap('saved');

    await page.click('.p-head [data-act="edit-person"]');
    await modalOpen(page);
    await snap('edit dialog');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    await editPerson(page, { kind: 'herren' });
    await snap('kind changed');
    await editPerson(page, { name: 'Anna Berg', kind: 'damen' });
    await snap('name and kind changed');
    await editPerson(page, { name: 'Anna' });
    await snap('name changed');
    await editPerson(page, { name: '  ' });
    await snap('empty name refused');

    // The converter: a size, a prompt, every category's inputs and tables, both filters.
    await page.click('#tab-convert');
    await page.waitForSelector('#convPage');
    await snap('converter, women');
    await page.selectOption('#convSys', '3');
    await snap('converter, system changed');
    for (const cat of ['schuh', 'hemd', 'jeans', 'ring', 'hut', 'handschuh']) {
      await page.click(`[data-act="conv-cat"][data-cat="${cat}"]`);
      await page.evaluate(() => { for (const d of document.querySelectorAll('#convPage details')) d.open = true; });
      await snap('converter, ' + cat);
    }
    await page.click('[data-act="conv-cat"][data-cat="bh"]');
    await page.click('.conv-body summary');
    await page.fill('#convUb', '75');
    await snap('converter, bra from measurements');
    await page.click('[data-act="conv-all"]');
    for (const cat of ['herren', 'kinder', 'handschuh']) {
      await page.click(`[data-act="conv-cat"][data-cat="${cat}"]`);
      await page.evaluate(() => { for (const d of document.querySelectorAll('#convPage details')) d.open = true; });
      await snap('converter, all categories, ' + cat);
    }
    await page.click('[data-act="conv-all"]');
    await page.click('#tab-overview');

    // The list page: its four views with every content and region, then without regions, without
    // contents and without persons.
    await page.click('#listBtn');
    await page.click('[data-quick="all"]');
    await page.click('[data-section="notes"]');
    for (const r of ['IT', 'FR', 'International', 'JP']) await page.click(`[data-region="${r}"]`);
    for (const mode of ['table', 'cards', 'pass', 'mini']) {
      await page.click(`[data-mode="${mode}"]`);
      await snap('list, ' + mode);
    }
    for (const r of ['UK', 'US', 'IT', 'FR', 'International', 'JP']) await page.click(`[data-region="${r}"]`);
    await snap('list, mini cards without regions');
    for (const sec of ['measures', 'sizes', 'brands', 'shops', 'notes']) await page.click(`[data-section="${sec}"]`);
    await snap('list, nothing to list');
    await page.click('[data-quick="none"]');
    await snap('list, nobody chosen');
    await page.click('[data-person="p-anna"]');

    await page.fill('#personSearch', 'zzz');
    await snap('search without match');
    await page.fill('#personSearch', '');

    // The help page writes its own English: every topic, the search without a match, the narrow header.
    await page.keyboard.press('F1');
    await page.waitForSelector('.help-page');
    await snap('help page', { noi18n: true });
    await page.fill('#helpSearch', 'zzz');
    await snap('help page without match', { noi18n: true });
    await page.setViewportSize({ width: 700, height: 800 });
    await snap('help page, narrow', { noi18n: true });
    await page.click('.help-page [data-act="help-back"]');
    await page.waitForSelector('#personName');

    await page.click('#navBtn');
    await page.waitForSelector('#navBtn[aria-expanded="true"]');
    await snap('narrow, drawer open');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#navBtn[aria-expanded="false"]');
    await snap('narrow, drawer closed');
    await page.setViewportSize({ width: 1200, height: 800 });

    // Settings, about, quitting, import and the close question, each dismissed.
    await page.click('#settingsBtn');
    await modalOpen(page);
    await snap('settings dialog');
    await page.click('#modalActions .btn-primary');
    await modalClosed(page);
    await toastShown(page);
    await snap('settings saved');
    await page.click('#aboutBtn');
    await modalOpen(page);
    await snap('about dialog');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    await page.click('#quitBtn');
    await modalOpen(page);
    await snap('quit dialog');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    // By path: a buffer would be sent through the browser's protocol, too slowly for 20 MiB.
    const importFile = async (text) => {
      const path = join(s.prog.dir, 'import.json');
      await writeFile(path, text);
      await page.setInputFiles('#importFile', path);
    };
    await importFile(JSON.stringify({ persons: [{ name: 'Anna' }] }));
    await modalOpen(page);
    await snap('import question');
    await page.keyboard.press('Escape');
    await modalClosed(page);
    for (const [what, text] of [['not JSON', '{'], ['no document', '{}'], ['broken', '{"persons":[1]}'], ['too large', ' '.repeat(20 * 1024 * 1024 + 1)]]) {
      await page.evaluate(() => { document.querySelector('#toast').hidden = true; });
      await importFile(text);
      await toastShown(page);
      await snap('import refused, ' + what);
    }
    await page.evaluate(() => { window.fsCloseRequested(); });
    await modalOpen(page);
    await snap('close question');
    await page.keyboard.press('Escape');
    await modalClosed(page);

    for (let i = 0; i < PERSONS.length; i++) {
      await clickDelete(page);
      if (i === 0) await snap('delete dialog');
      await page.click('#modalActions .btn-danger');
      await modalClosed(page);
    }
    await page.waitForSelector('.welcome');
    await snap('welcome screen');
    await page.click('.welcome [data-act="tab"][data-tab="convert"]');
    await page.waitForSelector('#convPage');
    await snap('converter without a person');
    await page.click('[data-act="conv-cat"][data-cat="jeans"]');
    await snap('converter without a person, jeans');

    await page.click('#addPerson');
    await modalOpen(page);
    await snap('add dialog');
    await page.click('#modalActions .btn-primary');
    await modalClosed(page);
    await page.waitForSelector('#personName');
    await snap('new person');

    // Quitting ends the program; a page still open afterwards says goodbye.
    await page.click('#quitBtn');
    await modalOpen(page);
    await page.click('#modalActions .btn-quit');
    await page.waitForSelector('.goodbye', { timeout: 10000 });
    await snap('goodbye');
    return { seen, dataPath: s.prog.dataPath, errors: s.errors };
  } finally {
    await s.close();
  }
}

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

describe('the interface in English', () => {
  it('leaves no German word on the person page, its dialogs and messages, the drawer and the welcome screen', async () => {
    const [de, en] = await Promise.all([tour(browser, 'de'), tour(browser, 'en', true)]);
    assert.deepEqual(de.errors.concat(en.errors).map(String), []);

    const user = new Set([...USER_TEXTS, ...NAMES, ...INITIALS, de.dataPath, en.dataPath].flatMap(words).map((w) => w.toLowerCase()));
    // A word of both languages that the English side writes only through a rule's function:
    // German "lies" (read!) in the measuring help, English "lies between" in the advisor's notes.
    for (const w of ['lies']) user.add(w);
    const english = englishWords();
    // The help page's German is kept apart: its words are checked on the help page only, where
    // the English topics' own words count as English.
    const german = new Set();
    const germanHelp = new Set();
    for (const [step, { texts }] of Object.entries(de.seen)) {
      for (const t of texts) for (const w of words(t.text)) (isHelpStep(step) ? germanHelp : german).add(w.toLowerCase());
    }
    // The German tour must have reached every screen, or the English one proves nothing.
    for (const w of ['willkommen', 'anlegen', 'bearbeiten', 'löschen', 'treffer', 'schließen', 'gespeichert', 'favoriten', 'geändert',
      'größenberater', 'überschreiben', 'umrechnung', 'wachstum', 'veraltet', 'kleidungsstück', 'weitere',
      'messhilfe', 'vorher', 'übernehmen', 'nachmessen', 'fingerumfang', 'marken', 'übernommen', 'berechnet', 'webadresse',
      'umrechner', 'richtwerte', 'vollständige', 'kragenweite', 'durchmesser', 'unterbrust', 'kategorien', 'passende',
      'hilfe', 'tastenkürzel', 'häufige', 'umschalt',
      'sprache', 'sicherheitsabfrage', 'abhängigkeiten', 'beenden', 'importieren', 'gültiges', 'nachfragen', 'bald']) {
      assert.ok(german.has(w) || germanHelp.has(w), `the German tour never showed "${w}"`);
    }
    const germanOnly = new Set([...german].filter((w) => !english.has(w) && !user.has(w)));
    const helpEnglish = helpEnglishWords();
    const germanOnlyInHelp = new Set([...german, ...germanHelp].filter((w) => !english.has(w) && !helpEnglish.has(w) && !user.has(w)));

    const left = [];
    for (const [step, { lang, texts }] of Object.entries(en.seen)) {
      if (lang !== 'en') left.push(`${step}: document language is "${lang}"`);
      const german = isHelpStep(step) ? germanOnlyInHelp : germanOnly;
      for (const t of texts) {
        const own = words(t.text).filter((w) => !user.has(w.toLowerCase()) && !isCode(w));
        const bad = own.filter((w) => german.has(w.toLowerCase()) || /[äöüÄÖÜß]/.test(w));
        if (bad.length) left.push(`${step}: ${t.where}: "${t.text}" (${bad.join(', ')})`);
      }
    }
    assert.deepEqual(Object.keys(en.seen), Object.keys(de.seen));
    assert.deepEqual(left, [], 'German left in English:\n' + left.join('\n'));
  });
});
