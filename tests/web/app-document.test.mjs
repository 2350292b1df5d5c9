// The document as the page takes it in: the check of a loaded file, the repair of every person,
// the load itself and the persons of an import file.
import { describe, it, after } from 'node:test';
import assert from 'node:assert/strict';
import './lib/app.mjs';
import { documentProblem, loadDocument, normalizePerson } from '../../web/app/document.js';
import { importPersons } from '../../web/app/dialogs/export-import.js';
import { data } from '../../web/app/core/state.js';
import { Sizes, takeLibraries } from '../../web/app/core/libs.js';

describe('documentProblem', () => {
  const cases = [
    // what was loaded, the start of the message (or '' for a document)
    [[], 'Die Datei enthält kein Fadenschachtel-Dokument'],
    [null, 'Die Datei enthält kein Fadenschachtel-Dokument'],
    ['text', 'Die Datei enthält kein Fadenschachtel-Dokument'],
    [{ persons: {} }, 'Die Datei ist beschädigt: „persons“ ist keine Liste.'],
    [{ persons: [], settings: [] }, 'Die Datei ist beschädigt: „settings“ ist kein Objekt.'],
    [{ persons: [{}, {}, 7] }, 'Die Datei ist beschädigt: Eintrag 3 in „persons“ ist keine Person.'],
    [{ persons: [{}, null] }, 'Die Datei ist beschädigt: Eintrag 2 in „persons“ ist keine Person.'],
    [{}, ''],
    [{ persons: [{ name: 'Anna' }], settings: {} }, ''],
  ];
  for (const [doc, start] of cases) {
    it(`${JSON.stringify(doc)} → ${start || 'no problem'}`, () => {
      const problem = documentProblem(doc);
      if (start === '') assert.equal(problem, '');
      else assert.ok(problem.startsWith(start), problem);
    });
  }
});

describe('normalizePerson', () => {
  it('gives a bare record every field the screens read', () => {
    const p = normalizePerson({});
    assert.match(p.id, /\S/);
    assert.equal(p.name, 'Ohne Namen');
    assert.equal(p.kind, 'damen');
    assert.equal(p.color, '#c2552d');
    assert.deepEqual([p.measures, p.measuredAt, p.history, p.sizes, p.brands, p.shops, p.notes, p.purchases],
      [{}, {}, [], { extra: [] }, [], [], '', []]);
  });

  it('keeps the fit log, repairing its entries as the other lists', () => {
    const good = { id: 'u1', date: '2026-02-01', brand: 'Acme', category: 'Jeans', size: 'W31 L32', system: 'Zoll', shop: 'Laden', fit: 'zuKlein', returned: true, note: 'eng', neu: 1 };
    const p = normalizePerson({ purchases: [good, 'junk', null, { id: 'u1', size: 128, fit: 'eng', returned: 'ja', brand: null }, { date: 20260201 }] });
    assert.equal(p.purchases.length, 3);
    // A valid entry stays as it is, members this page does not know included.
    assert.deepEqual(p.purchases[0], { ...good });
    const [, twin, bare] = p.purchases;
    assert.notEqual(twin.id, 'u1', 'a doubled id is replaced');
    assert.deepEqual({ ...twin, id: '' }, { id: '', size: '128', fit: 'eng', brand: '', category: '', system: '', shop: '', note: '', date: '' });
    assert.match(bare.id, /\S/);
    assert.equal(bare.date, '20260201');
    assert.equal(normalizePerson({ purchases: 'x' }).purchases.length, 0);
  });

  it('repairs what a hand-edited file can hold, keeping what is valid', () => {
    const p = normalizePerson({
      id: 'x1', name: 42, kind: 'robot', color: 'red', measures: [], sizes: { extra: 'no' },
      brands: [{ brand: 'A', fit: 'klein' }, 'junk', { brand: 'B', offset: -0.5, fit: 'klein', size: null }],
      shops: [null, { name: 'S' }], notes: 7,
    });
    assert.equal(p.id, 'x1');
    assert.equal(p.name, '42');
    assert.equal(p.kind, 'damen');
    assert.equal(p.color, '#c2552d');
    assert.deepEqual(p.measures, {});
    assert.deepEqual(p.sizes.extra, []);
    // An old fit word becomes an offset; the offset decides the word.
    assert.deepEqual(p.brands, [
      { brand: 'A', fit: 'klein', offset: 1, size: '' },
      { brand: 'B', offset: -0.5, fit: 'gross', size: '' },
    ]);
    assert.deepEqual(p.shops, [{ name: 'S' }]);
    assert.equal(p.notes, '');
  });

  it('gives the trousers the old shared length once, and never again', () => {
    const old = normalizePerson({ sizes: { laenge: 'kurz' } });
    assert.equal(old.sizes.hoseLaenge, 'kurz');
    // The page then deletes the trousers' length for normal trousers: a second load keeps that.
    delete old.sizes.hoseLaenge;
    normalizePerson(old);
    assert.equal(old.sizes.hoseLaenge, undefined);
  });
});

describe('loadDocument', () => {
  const realFetch = globalThis.fetch;
  after(() => { globalThis.fetch = realFetch; });
  const answer = (status, body) => Promise.resolve(new Response(body, { status }));

  it('takes a document in, with unique ids and repaired persons', async () => {
    await loadDocument(answer(200, JSON.stringify({ persons: [{ id: 'a', name: 'Anna' }, { id: 'a', name: 'Ben' }, {}] })));
    assert.equal(data.persons.length, 3);
    const ids = data.persons.map((p) => p.id);
    assert.equal(new Set(ids).size, 3);
    assert.equal(ids[0], 'a');
    assert.deepEqual(data.settings, {});
    assert.equal(data.persons[2].name, 'Ohne Namen');
  });

  it('refuses what is no document, with the message the error screen shows', async () => {
    const before = data;
    await assert.rejects(loadDocument(answer(200, '{"persons": 3}')), { message: 'Die Datei ist beschädigt: „persons“ ist keine Liste.' });
    await assert.rejects(loadDocument(answer(200, '{"persons": [')), SyntaxError);
    await assert.rejects(loadDocument(answer(500, 'Datei /x/y.json enthält kein gültiges JSON\n')), { message: 'Datei /x/y.json enthält kein gültiges JSON' });
    await assert.rejects(loadDocument(answer(403, '')), { message: 'HTTP 403' });
    assert.equal(data, before, 'a refused document replaces nothing');
  });

  it('asks the host itself when no request was sent ahead', async () => {
    const asked = [];
    globalThis.fetch = (path, o) => { asked.push([path, o.cache]); return answer(200, '{}'); };
    await loadDocument();
    assert.deepEqual(asked, [['/api/data', 'no-store']]);
    assert.deepEqual(data.persons, []);
  });
});

describe('importPersons', () => {
  const cases = [
    ['{"persons": [{"name": "A"}, {}]}', { persons: [{ name: 'A' }, {}] }],
    ['{"persons": []}', { persons: [] }],
    ['not json', { error: 'Datei ist kein gültiges JSON' }],
    ['[]', { error: 'Keine Fadenschachtel-Datei' }],
    ['{"settings": {}}', { error: 'Keine Fadenschachtel-Datei' }],
    ['{"persons": [{}, "x"]}', { error: 'Die Datei ist beschädigt: Eintrag 2 in „persons“ ist keine Person.' }],
  ];
  for (const [text, want] of cases) it(text, () => assert.deepEqual(importPersons(text), want));

  it('carries a person\'s purchases', () => {
    const u = { id: 'u1', date: '2026-02-01', brand: 'Acme', category: 'Oberteile', size: '128', system: 'DE', shop: '', fit: 'passt', note: '' };
    const got = importPersons(JSON.stringify({ persons: [{ name: 'A', purchases: [u] }] }));
    assert.deepEqual(normalizePerson(got.persons[0]).purchases, [u]);
  });
});

describe('takeLibraries', () => {
  it('names every missing library in the start error, and takes over none of them', () => {
    const before = Sizes;
    assert.throws(() => takeLibraries({ Sizes: {}, I18N: undefined }),
      { message: 'Ein Teil der Programmoberfläche fehlt: growth-chart.js, i18n.js wurden nicht geladen. Bitte das Programm neu installieren.' });
    assert.equal(Sizes, before);
    assert.throws(() => takeLibraries({ Sizes: {}, GrowthChart: {} }), { message: /: i18n\.js wurde nicht geladen\./ });
  });
});
