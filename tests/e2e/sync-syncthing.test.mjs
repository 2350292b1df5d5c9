// The data file in a folder that a real Syncthing shares between two devices: two instances on
// this machine (tests/e2e/lib/syncthing.mjs), first the pair itself, then one headless program
// with its page on each copy of the folder.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { launchBrowser, docText, waitStarted } from './lib/browser.mjs';
import { startProgram } from './lib/program.mjs';
import { startSyncthingPair, waitInSync, waitForFile } from './lib/syncthing.mjs';
import { deDate as de } from './lib/dates.mjs';

const CONFLICT_NAME = (stem, ext) => new RegExp(`^${stem}\\.sync-conflict-\\d{8}-\\d{6}-[A-Z2-7]{7}\\.${ext}$`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const DATA = 'fadenschachtel.json';
const BACKUPS = 'fadenschachtel-sicherungen';
const NOTE = 'Änderungen von einem anderen Gerät übernommen';
const DAY = 24 * 3600 * 1000;
const isoDay = (t) => new Date(t).toISOString().slice(0, 10);

let pair;
let browser;
before(async () => {
  [pair, browser] = await Promise.all([startSyncthingPair(), launchBrowser()]);
});
after(async () => {
  await browser?.close();
  await pair?.stop();
});

describe('the Syncthing pair', () => {
  it('carries a new file and each change of it to the other side, both ways', async () => {
    const { a, b } = pair;
    // [writer, reader, text]: a new file, then changes from either side in turn.
    const STEPS = [[a, b, 'eins'], [b, a, 'zwei'], [a, b, 'drei – mit Umlauten äöü']];
    for (const [writer, reader, text] of STEPS) {
      await writeFile(writer.path('probe.txt'), text);
      await waitForFile(reader, 'probe.txt', (t) => t === text);
    }
    await waitInSync(pair);
    assert.equal(await readFile(a.path('probe.txt'), 'utf8'), 'drei – mit Umlauten äöü');
  });

  it('turns edits on both sides of a paused link into one file and a conflict copy of the other edit', async () => {
    const { a, b } = pair;
    await writeFile(a.path('paused.txt'), 'vorher');
    await waitForFile(b, 'paused.txt', (t) => t === 'vorher');
    await waitInSync(pair);
    await a.pause();
    try {
      await writeFile(a.path('paused.txt'), 'von a');
      // Syncthing keeps the later change (by modification time) and renames the other.
      await sleep(1100);
      await writeFile(b.path('paused.txt'), 'von b');
      await a.scan();
      await b.scan();
    } finally {
      await a.resume();
    }
    await waitInSync(pair);
    for (const st of [a, b]) {
      const copies = (await readdir(st.folder)).filter((n) => n.startsWith('paused.sync-conflict-'));
      assert.equal(copies.length, 1, `${st.name}: ${copies}`);
      assert.match(copies[0], CONFLICT_NAME('paused', 'txt'));
      assert.equal(await readFile(st.path('paused.txt'), 'utf8'), 'von b');
      assert.equal(await readFile(st.path(copies[0]), 'utf8'), 'von a');
    }
  });
});

// One device: a headless program on its copy of the data file and its page in a browser context
// of its own, whose clock may run `offset` ms behind (a measurement dated another day).
async function openDevice(st, { offset = 0 } = {}) {
  const prog = await startProgram({ args: ['-data', st.path(DATA)] });
  const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
  if (offset) await context.clock.install({ time: new Date(Date.now() + offset) });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.goto(prog.launchUrl);
  await page.waitForURL(prog.origin + '/');
  await waitStarted(page);
  // Gone after a reload: the page must show what came in without one.
  await page.evaluate(() => { window.notReloaded = true; });
  return {
    st, prog, context, page, errors,
    async reloaded() { return !(await page.evaluate(() => window.notReloaded === true)); },
    async close() {
      await context.close().catch(() => {});
      await prog.stop();
    },
  };
}

// Holds the page's writes of the document in the network until release(): a save that is
// under way while another device's change arrives. `waiting` settles with the first held write.
async function holdSaves(page) {
  const held = [];
  let holding = true;
  let first;
  const waiting = new Promise((r, rej) => {
    first = r;
    setTimeout(() => rej(new Error('the page sent no write of the document')), 10000).unref();
  });
  const matcher = (u) => u.pathname === '/api/data';
  const handler = (route) => {
    if (!holding || route.request().method() !== 'PUT') return route.continue();
    held.push(route);
    first();
    return undefined;
  };
  await page.route(matcher, handler);
  return {
    waiting,
    async release() {
      holding = false;
      for (const r of held) await r.continue();
      await page.unroute(matcher, handler);
    },
  };
}

async function showMeasures(page, personId) {
  await page.click(`#personList [data-person="${personId}"]`);
  await page.click('#tab-measures');
  await page.waitForSelector('#m-brust');
}

// Types a measure as a person does and leaves the field, which commits it with today's date.
async function typeMeasure(page, key, text) {
  await page.locator(`#m-${key}`).fill(text);
  await page.locator('#personName').click();
}

const personOf = (d, id) => d.persons.find((p) => p.id === id);
const historyOf = (p, key) => p.history.filter((h) => h.key === key).map((h) => [h.value, h.date]).sort();

describe('a program on each device', () => {
  const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d',
    measures: { brust: 88, taille: 70, huefte: 98 }, measuredAt: { brust: '2025-01-10', taille: '2025-01-10', huefte: '2025-01-10' } };
  const BEN = { id: 'p-ben', name: 'Ben', kind: 'herren', color: '#2f6f9f',
    measures: { koerpergroesse: 180, hals: 40 }, measuredAt: { koerpergroesse: '2025-01-10', hals: '2025-01-10' } };
  let A;
  let B;

  before(async () => {
    const text = docText({ persons: [ANNA, BEN] });
    await writeFile(pair.a.path(DATA), text);
    await waitForFile(pair.b, DATA, (t) => t === text);
    await waitInSync(pair);
    // B's clock is a day behind: the same measure taken on both devices carries two dates.
    [A, B] = await Promise.all([openDevice(pair.a), openDevice(pair.b, { offset: -DAY })]);
  });
  after(async () => {
    await A?.close();
    await B?.close();
  });

  it('merges edits made on both devices while syncing, the same measure included, and each page shows the other\'s', async () => {
    const today = isoDay(Date.now());
    const yesterday = isoDay(Date.now() - DAY);
    await showMeasures(A.page, 'p-anna');
    await showMeasures(B.page, 'p-anna');

    // B's save is under way when A's change arrives on B's disk.
    const held = await holdSaves(B.page);
    await typeMeasure(B.page, 'brust', '96');
    await typeMeasure(B.page, 'taille', '74');
    await held.waiting;

    await typeMeasure(A.page, 'brust', '94');
    await typeMeasure(A.page, 'huefte', '101');
    // A typed measure is written at each keystroke and dated by a second write when the field is
    // left: both of A's writes are on B's disk before B's save goes on, or A's dating write and B's
    // merge would race in Syncthing and one of them end as a conflict copy.
    const fromA = (d) => {
      const p = personOf(d, 'p-anna');
      return p.measures.brust === 94 && p.measures.huefte === 101 && p.measuredAt.brust === today && p.measuredAt.huefte === today;
    };
    await waitForFile(pair.a, DATA, (t) => fromA(JSON.parse(t)));
    await waitForFile(pair.b, DATA, (t) => fromA(JSON.parse(t)));

    // A is idle: the merge will come in with the note, which shows for a moment only.
    const noteOnA = A.page.getByText(NOTE).first().waitFor({ timeout: 20000 });
    noteOnA.catch(() => {});
    // B merges A's change into its held one and tells so.
    const noteOnB = B.page.getByText(NOTE).first().waitFor({ timeout: 20000 });
    noteOnB.catch(() => {});
    await held.release();
    const merged = (d) => fromA(d) && personOf(d, 'p-anna').measures.taille === 74;
    await waitForFile(pair.b, DATA, (t) => merged(JSON.parse(t)));
    await waitForFile(pair.a, DATA, (t) => merged(JSON.parse(t)));
    await waitInSync(pair);

    // One document on both sides, holding every edit: A's chest is the later measurement and
    // current, B's goes into the history beside the value both replaced.
    const onA = await readFile(pair.a.path(DATA), 'utf8');
    assert.equal(await readFile(pair.b.path(DATA), 'utf8'), onA);
    const anna = personOf(JSON.parse(onA), 'p-anna');
    assert.deepEqual(anna.measures, { brust: 94, taille: 74, huefte: 101 });
    assert.deepEqual(anna.measuredAt, { brust: today, taille: yesterday, huefte: today });
    assert.deepEqual(historyOf(anna, 'brust'), [[88, '2025-01-10'], [96, yesterday]]);
    assert.deepEqual(historyOf(anna, 'taille'), [[70, '2025-01-10']]);
    assert.deepEqual(historyOf(anna, 'huefte'), [[98, '2025-01-10']]);
    const ben = personOf(JSON.parse(onA), 'p-ben');
    assert.deepEqual([ben.name, ben.measures, ben.measuredAt, ben.history], [BEN.name, BEN.measures, BEN.measuredAt, []]);

    // A was idle: it takes the merge as it comes in, with the note.
    await noteOnA;
    await noteOnB;
    await A.page.waitForFunction(() => document.querySelector('#m-taille')?.value === '74', null, { timeout: 30000 });
    assert.match(await A.page.textContent('#md-brust'), new RegExp(`vorher 96 \\(${de(yesterday).replace(/\./g, '\\.')}\\)`));
    // B merged A's change into its own: A's values are in its fields.
    assert.equal(await B.page.inputValue('#m-brust'), '94');
    assert.equal(await B.page.inputValue('#m-huefte'), '101');
    assert.equal(await B.page.inputValue('#m-taille'), '74');
    for (const d of [A, B]) {
      assert.equal(await d.reloaded(), false, `${d.st.name} reloaded`);
      assert.deepEqual(d.errors, []);
    }
  });

  it('merges the conflict copy that Syncthing wrote for edits behind a paused link, through the banner', async () => {
    await waitInSync(pair);
    await showMeasures(A.page, 'p-ben');
    await showMeasures(B.page, 'p-ben');
    await pair.a.pause();
    try {
      // Each side's last write (the one that dates the measure) is waited for.
      const dated = (key, value, day) => (t) => {
        const p = personOf(JSON.parse(t), 'p-ben');
        return p.measures[key] === value && p.measuredAt[key] === day;
      };
      await typeMeasure(A.page, 'koerpergroesse', '182');
      await waitForFile(pair.a, DATA, dated('koerpergroesse', 182, isoDay(Date.now())));
      // B's write is the later one: Syncthing keeps it and turns A's into the conflict copy.
      await sleep(1100);
      await typeMeasure(B.page, 'hals', '41');
      await waitForFile(pair.b, DATA, dated('hals', 41, isoDay(Date.now() - DAY)));
      await pair.a.scan();
      await pair.b.scan();
    } finally {
      await pair.a.resume();
    }
    await waitInSync(pair);
    const copies = (await readdir(pair.a.folder)).filter((n) => CONFLICT_NAME('fadenschachtel', 'json').test(n));
    assert.equal(copies.length, 1, String(copies));
    const [copy] = copies;
    assert.equal(personOf(JSON.parse(await readFile(pair.a.path(copy), 'utf8')), 'p-ben').measures.koerpergroesse, 182);

    // Both pages name the one copy; A merges it.
    const banner = 'Auf diesem Gerät liegt eine Konfliktkopie der Datendatei (von Syncthing).';
    for (const d of [A, B]) await d.page.getByText(banner).waitFor({ timeout: 30000 });
    const noteOnB = B.page.getByText(NOTE).first().waitFor({ timeout: 20000 });
    noteOnB.catch(() => {});
    await A.page.getByRole('button', { name: 'Zusammenführen' }).click();
    const both = (d) => personOf(d, 'p-ben').measures.koerpergroesse === 182 && personOf(d, 'p-ben').measures.hals === 41;
    await waitForFile(pair.a, DATA, (t) => both(JSON.parse(t)));
    // The copy moves only after the merge is saved.
    await waitForFile(pair.a, join(BACKUPS, copy), () => true);
    await waitInSync(pair);
    await waitForFile(pair.b, DATA, (t) => both(JSON.parse(t)));

    const onA = await readFile(pair.a.path(DATA), 'utf8');
    assert.equal(await readFile(pair.b.path(DATA), 'utf8'), onA);
    const doc = JSON.parse(onA);
    assert.equal(personOf(doc, 'p-anna').measures.taille, 74, 'the earlier merge stays');
    // The copy is kept among the backups, on both sides, and no longer beside the data file.
    for (const st of [pair.a, pair.b]) {
      assert.deepEqual((await readdir(st.folder)).filter((n) => CONFLICT_NAME('fadenschachtel', 'json').test(n)), [], st.name);
      const kept = JSON.parse(await readFile(join(st.folder, BACKUPS, copy), 'utf8'));
      assert.equal(personOf(kept, 'p-ben').measures.koerpergroesse, 182, st.name);
      assert.equal(personOf(kept, 'p-ben').measures.hals, 40, st.name);
    }
    for (const d of [A, B]) await d.page.getByText(banner).waitFor({ state: 'hidden', timeout: 30000 });
    // B was idle: A's height comes in with the note, without a reload.
    await B.page.waitForFunction(() => document.querySelector('#m-koerpergroesse')?.value === '182', null, { timeout: 30000 });
    await noteOnB;
    assert.equal(await A.page.inputValue('#m-hals'), '41');
    for (const d of [A, B]) {
      assert.equal(await d.reloaded(), false, `${d.st.name} reloaded`);
      assert.deepEqual(d.errors, []);
    }
  });
});
