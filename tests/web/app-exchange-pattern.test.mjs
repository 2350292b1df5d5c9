// Measurement files of the pattern-making programs: .vit of Seamly2D and Valentina and FreeSewing's
// measurement sets. Round trips, files as those programs write them (fixtures after their
// published schema and examples), hostile XML, the mapping table itself, taking persons into the
// document, and which import a chosen file goes to.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { plain, Sizes } from './lib/app.mjs';
import { repoPath } from './lib/load-script.mjs';
import { XML_REFUSED, readVit, writeVit } from '../../web/app/exchange/vit.js';
import { isFreeSewing, readFreeSewing, writeFreeSewing } from '../../web/app/exchange/freesewing.js';
import { MEASURE_MAP } from '../../web/app/exchange/measure-map.js';
import { applyImport } from '../../web/app/exchange/merge.js';
import { normalizePerson } from '../../web/app/document.js';
import { exchangeKind } from '../../web/app/dialogs/exchange.js';

const fixture = (name) => readFileSync(repoPath('tests/web/fixtures/exchange/' + name), 'utf8');

const anna = () => ({
  id: 'p-anna', name: 'Anna <&> "Berg"', kind: 'damen',
  measures: {
    koerpergroesse: 168, hals: 34, schulter: 40, brust: 92.5, unterbrust: 78, taille: 74.25, armlaenge: 60, oberarm: 28,
    rueckenlaenge: 41, huefte: 101, innenbein: 78, leibhoehe: 27, oberschenkel: 57, wade: 36, fussLinks: 24.5, fussRechts: 24.7,
    fussBreite: 9.5, kopf: 56, hand: 19, handgelenk: 16, gewicht: 61, ringfinger: 54,
  },
  measuredAt: {},
});

describe('the mapping table', () => {
  it('maps only catalogue keys, each once, to names used once per format', () => {
    const keys = Sizes.measures.map((m) => m.key);
    for (const row of MEASURE_MAP) assert.ok(keys.includes(row.key), row.key);
    for (const f of ['key', 'vit', 'fs']) {
      const names = MEASURE_MAP.map((r) => r[f]).filter(Boolean);
      assert.equal(new Set(names).size, names.length, f);
    }
  });
  it('leaves weight and the ring finger out: neither format has them', () => {
    assert.ok(!MEASURE_MAP.some((r) => r.key === 'gewicht' || r.key === 'ringfinger'));
  });
});

describe('.vit', () => {
  it('round trip: every mapped measure comes back, the rest is not written', () => {
    const text = writeVit(anna());
    const got = readVit(text);
    assert.deepEqual(got.unknown, []);
    const want = Object.fromEntries(MEASURE_MAP.filter((r) => r.vit).map((r) => [r.key, anna().measures[r.key]]));
    assert.deepEqual(plain(got.persons[0].measures), want);
    assert.equal(got.persons[0].name, 'Anna <&> "Berg"');
    assert.equal(got.persons[0].kind, 'damen');
    assert.doesNotMatch(text, /gewicht|ringfinger|fussRechts/);
  });

  it('writes the elements of the published schema in its order', () => {
    const text = writeVit(anna());
    const order = ['<vit>', '<version>0.3.3</version>', '<read-only>false</read-only>', '<notes/>', '<unit>cm</unit>',
      '<pm_system>998</pm_system>', '<personal>', '<family-name/>', '<given-name>Anna &lt;&amp;&gt; &quot;Berg&quot;</given-name>',
      '<birth-date>', '<gender>female</gender>', '<email/>', '<body-measurements>', '<m name="bust_circ" value="92.5"/>', '</vit>'];
    let at = -1;
    for (const piece of order) {
      const i = text.indexOf(piece);
      assert.ok(i > at, piece);
      at = i;
    }
  });

  it('reads a Seamly2D file: formulas, custom and unmapped measures are named, not taken', () => {
    const got = readVit(fixture('seamly-anna.vit'));
    const p = got.persons[0];
    assert.equal(p.name, 'Anna Berg');
    assert.equal(p.kind, 'damen');
    assert.deepEqual(plain(p.measures), { koerpergroesse: 168, brust: 92.5, taille: 74, huefte: 101, hals: 34, armlaenge: 60.5, innenbein: 78, kopf: 56 });
    assert.deepEqual(got.unknown, ['highbust_circ', 'neck_circ', 'arm_wrist_circ', '@Schulterneigung']);
  });

  it('reads older files with <customer> and millimetres, and inch files', () => {
    const old = readVit(fixture('valentina-old-mm.vit')).persons[0];
    assert.equal(old.name, 'Ben Müller');
    assert.equal(old.kind, 'herren');
    assert.deepEqual(plain(old.measures), { brust: 100.4, taille: 88, oberschenkel: 57.5 });
    const inch = readVit(fixture('inch.vit')).persons[0];
    assert.equal(inch.kind, undefined);
    assert.deepEqual(plain(inch.measures), { kopf: 50.8, koerpergroesse: 115.57 });
  });

  it('refuses DTDs and entities before parsing: billion laughs and an external entity', () => {
    assert.deepEqual(readVit(fixture('billion-laughs.vit')), { error: XML_REFUSED });
    assert.deepEqual(readVit(fixture('external-entity.vit')), { error: XML_REFUSED });
  });

  it('refuses what is no measurement file, and entities it does not know', () => {
    const bad = [
      '<?xml version="1.0"?><vst><version>0.4.0</version></vst>',
      '<vit><personal><given-name>A &nbsp; B</given-name></personal></vit>',
      '<vit><personal><given-name>A & B</given-name></personal></vit>',
      '<vit><personal><given-name><![CDATA[x]]></given-name></personal></vit>',
      '{"persons": []}',
    ];
    for (const text of bad) assert.ok(readVit(text).error, text);
    assert.match(readVit('<vit><unit>furlong</unit></vit>').error, /^Unbekannte Einheit „furlong“$/);
  });
});

describe('FreeSewing', () => {
  it('round trip in millimetres under FreeSewing\'s names', () => {
    const text = writeFreeSewing(anna());
    const doc = JSON.parse(text);
    assert.equal(doc.name, 'Anna <&> "Berg"');
    assert.equal(doc.measies.chest, 925);
    assert.equal(doc.measies.seat, 1010);
    assert.equal(doc.measies.waist, 742.5);
    assert.equal(doc.measies.hips, undefined); // ours is the seat, not the hip bones
    const got = readFreeSewing(doc);
    const want = Object.fromEntries(MEASURE_MAP.filter((r) => r.fs).map((r) => [r.key, anna().measures[r.key]]));
    assert.deepEqual(plain(got.persons[0].measures), want);
  });

  it('reads a set as FreeSewing keeps it, naming the measures it does not carry over', () => {
    const doc = JSON.parse(fixture('freesewing-set.json'));
    assert.ok(isFreeSewing(doc));
    const got = readFreeSewing(doc);
    assert.equal(got.persons[0].name, 'Anna (Schnittmuster)');
    assert.deepEqual(plain(got.persons[0].measures), {
      oberarm: 27, brust: 92.5, leibhoehe: 27, kopf: 56.5, innenbein: 76.5, hals: 34, huefte: 101, schulter: 41.5,
      armlaenge: 59, unterbrust: 78, oberschenkel: 57, taille: 75, handgelenk: 16.5,
    });
    assert.deepEqual(got.unknown, ['ankle', 'crossSeam', 'highBust', 'hips', 'hpsToWaistBack', 'shoulderSlope']);
  });

  it('tells its sets from our own file and from other JSON', () => {
    assert.equal(isFreeSewing({ version: 1, persons: [] }), false);
    assert.equal(isFreeSewing({ name: 'x' }), false);
    assert.equal(isFreeSewing({ chest: 900, waist: 700 }), true);
    assert.equal(isFreeSewing([{ measies: { chest: 900 } }, { measurements: { waist: 700 } }]), true);
    assert.deepEqual(readFreeSewing([]), { error: 'Keine Maßdatei von FreeSewing' });
  });

  it('does not take values that are no lengths', () => {
    const got = readFreeSewing({ measies: { chest: '925', waist: -3, neck: 1e9, head: 560 } });
    assert.deepEqual(plain(got.persons[0].measures), { kopf: 56 });
    assert.deepEqual(got.unknown, ['chest', 'waist', 'neck']);
  });
});

describe('taking persons into the document', () => {
  const env = { normalizePerson, today: () => '2025-06-01' };
  const household = () => [
    normalizePerson({ id: 'p-anna', name: 'Anna Berg', kind: 'damen', measures: { brust: 90, taille: 70 }, measuredAt: { brust: '2024-01-01' },
      purchases: [{ shop: 'x' }], fav: true }),
  ];
  const incoming = () => [
    { name: ' anna berg ', kind: 'herren', measures: { brust: 92.5, kopf: 56 }, measuredAt: { kopf: '2025-02-03' }, sizes: { oberteil: 38 }, extra: [{ label: 'Gürtel', value: '85' }] },
    { name: 'Ben', measures: { brust: 100 }, measuredAt: {}, sizes: {}, extra: [] },
  ];

  it('updates the person of the same name: history kept, dates set, other members untouched', () => {
    const persons = household();
    const purchases = structuredClone(persons[0].purchases);
    assert.deepEqual(applyImport(persons, incoming(), 'update', env), { added: 1, updated: 1 });
    const [a, b] = persons;
    assert.equal(a.kind, 'damen');
    assert.deepEqual(a.measures, { brust: 92.5, taille: 70, kopf: 56 });
    assert.deepEqual(a.measuredAt, { brust: '2025-06-01', kopf: '2025-02-03' });
    assert.deepEqual(a.history, [{ key: 'brust', value: 90, date: '2024-01-01' }]);
    assert.deepEqual(a.purchases, purchases);
    assert.equal(a.purchases[0].shop, 'x');
    assert.equal(a.fav, true);
    assert.deepEqual(a.sizes.extra, [{ label: 'Gürtel', value: '85' }]);
    assert.equal(b.name, 'Ben');
    assert.equal(b.kind, 'damen');
    assert.notEqual(b.id, a.id);
  });

  it('adds every incoming person as new with "add"', () => {
    const persons = household();
    assert.deepEqual(applyImport(persons, incoming(), 'add', env), { added: 2, updated: 0 });
    assert.equal(persons.length, 3);
    assert.deepEqual(persons[0].measures, { brust: 90, taille: 70 });
    assert.equal(persons[1].name, ' anna berg ');
    assert.equal(persons[1].kind, 'herren');
  });
});

describe('which import a chosen file takes', () => {
  const cases = [
    // file name, text, parsed JSON (undefined: not JSON), route
    ['masse.csv', 'Name;Brust\n', undefined, 'csv'],
    ['MASSE.CSV', '{"persons":[]}', { persons: [] }, 'csv'],          // the name decides first
    ['tabelle.txt', 'Name\tBrust\n', undefined, 'csv'],
    ['anna.vit', '<?xml version="1.0"?><vit/>', undefined, 'vit'],
    ['ohne-endung', '\uFEFF  <vit></vit>', undefined, 'vit'],          // XML by its content
    ['set.json', '{"measies":{"chest":900}}', { measies: { chest: 900 } }, 'fs'],
    ['daten.json', '{"persons":[]}', { persons: [] }, undefined],      // our own file
    ['kaputt.json', '{"persons":', undefined, undefined],              // reported by the JSON import
    ['liste', 'Name,Brust\nAnna,90\n', undefined, 'csv'],
  ];
  for (const [name, text, doc, want] of cases) {
    it(`${name} → ${want ?? 'the JSON import'}`, () => assert.equal(exchangeKind(name, text, doc), want));
  }
});
