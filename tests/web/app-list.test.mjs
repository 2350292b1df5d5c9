// What the list page and the phone page list: the list's settings with their defaults, the chosen
// persons and the rows of each section.
import { describe, it, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import './lib/app.mjs';
import { listRows, listSettings, selectedIds } from '../../web/app/list-rows.js';
import { normalizePerson } from '../../web/app/document.js';
import { setData } from '../../web/app/core/state.js';

const anna = () => normalizePerson({
  id: 'a', name: 'Anna', kind: 'damen', measures: { brust: 90 },
  sizes: { oberteil: 38, schuh: 39.5, extra: [{ label: 'Gürtel', value: '85' }] },
  brands: [{ brand: 'Zeta', category: 'Oberteile', offset: 1 }, { brand: 'Äpfel', category: 'Schuhe', size: '41', note: 'weit' }],
  shops: [{ name: 'Laden', url: 'javascript:alert(1)' }, { name: 'Web', url: 'www.web.de' }],
  notes: 'Wolle <kratzt>\nnie wieder',
});
const ben = () => normalizePerson({ id: 'b', name: 'Ben', kind: 'herren', measures: { taille: 84 }, sizes: { extra: [{ label: 'Gürtel', value: '95' }] } });

const doc = (persons, settings = {}) => setData({ persons, settings });
const labels = (rows) => rows.map((r) => (r.head !== undefined ? `# ${r.head}` : r.label));

describe('listSettings', () => {
  it('fills in the defaults, keeping what is valid', () => {
    doc([], { list: { mode: 'pass', sections: { notes: true }, regions: 'UK' } });
    assert.deepEqual(listSettings(), { mode: 'pass', sections: { notes: true, shops: true }, regions: ['UK', 'US'] });
    doc([], { list: 7 });
    assert.deepEqual(listSettings(), {
      mode: 'table', sections: { measures: true, sizes: true, brands: true, notes: false, shops: true }, regions: ['UK', 'US'],
    });
  });
});

describe('selectedIds', () => {
  const cases = [
    // persons' favourite flags, the saved choice, the chosen ids
    ['nothing chosen: all', [false, false], undefined, ['a', 'b']],
    ['nothing chosen: the favourites', [false, true], undefined, ['b']],
    ['the saved choice, without deleted persons and doubles', [true, false], ['b', 'x', 'b'], ['b']],
    ['an empty choice stays empty', [true, true], [], []],
  ];
  for (const [name, favs, sel, want] of cases) {
    it(name, () => {
      const persons = [anna(), ben()];
      persons.forEach((p, i) => { p.fav = favs[i]; });
      doc(persons, sel === undefined ? {} : { list: { sel } });
      assert.deepEqual(selectedIds(), want);
    });
  }
});

describe('listRows', () => {
  beforeEach(() => doc([anna(), ben()]));

  it('lists each section under its heading, a row per value anyone has', () => {
    const L = listSettings();
    L.sections.notes = true;
    assert.deepEqual(labels(listRows([anna(), ben()], L)), [
      '# Körpermaße', 'Brustumfang', 'Taillenumfang',
      '# Konfektionsgrößen', 'Oberteile', 'Schuhe', 'Gürtel',
      '# Marken', 'Markenhinweise',
      '# Onlineshops', 'Shops',
      '# Notizen', 'Notizen',
    ]);
  });

  it('gives each person a cell, empty where the person has nothing', () => {
    const rows = listRows([anna(), ben()], listSettings());
    const row = (label) => rows.find((r) => r.label === label).cells;
    assert.deepEqual(row('Gürtel'), ['<span class="lv">85</span>', '<span class="lv">95</span>']);
    assert.equal(row('Schuhe')[1], '');
    assert.match(row('Schuhe')[0], /^<span class="lv">39,5<\/span> <span class="lu">EU<\/span><div class="lc">UK <b>6<\/b>/);
  });

  it('sorts brands, computes a missing size and escapes every user text', () => {
    const L = listSettings();
    L.sections.notes = true;
    const rows = listRows([anna()], L);
    const cell = (label) => rows.find((r) => r.label === label).cells[0];
    assert.equal(cell('Markenhinweise'),
      '<div class="lb"><b>Äpfel</b> 41<div class="lc">weit</div></div>' +
      '<div class="lb"><b>Zeta</b> 40 <span class="fit-klein">(fällt 1 Größe klein aus)</span></div>');
    // Only a cleaned http(s) address shows a host.
    assert.equal(cell('Shops'), '<div class="lb"><b>Laden</b></div><div class="lb"><b>Web</b> <span class="lc">web.de</span></div>');
    assert.equal(cell('Notizen'), 'Wolle &lt;kratzt&gt;<br>nie wieder');
  });

  it('lists the latest purchase of each brand, escaped, with what the purchases teach where no note holds it', () => {
    const u = (id, date, brand, size, fit, more = {}) => ({ id, date, brand, category: 'Hosen', size, system: 'DE', shop: '', fit, note: '', ...more });
    const today = new Date().toISOString().slice(0, 10);
    const b = ben();
    b.purchases = [u('1', '2025-01-05', '<i>X</i>', '50', 'zuKlein'), u('2', today, '<i>x</i>', '50', 'zuKlein', { returned: true }), u('3', '2024-05-01', 'Zeta', 'M', 'passt', { system: 'International' })];
    const L = listSettings();
    L.sections = { brands: true };
    const rows = listRows([anna(), b], L);
    assert.deepEqual(labels(rows), ['# Marken', 'Markenhinweise', 'Zuletzt gekauft']);
    const cells = rows[2].cells;
    assert.equal(cells[0], '');
    const [y, m, d] = today.split('-');
    assert.equal(cells[1],
      `<div class="lb"><b>&lt;i&gt;x&lt;/i&gt;</b>, 50, <span class="fit-klein">zu klein</span><span>, zurückgeschickt</span> <span class="lc">${d}.${m}.${y}</span>` +
      `<div class="lc"><span>gelernt: fällt 1 Größe klein aus</span> · <span>aus 2 Käufen, zuletzt ${m}/${y}</span></div></div>` +
      '<div class="lb"><b>Zeta</b>, M, <span>passt</span> <span class="lc">01.05.2024</span></div>');
  });

  it('leaves out the sections switched off and those nobody has', () => {
    const L = listSettings();
    L.sections = { measures: false, sizes: true, brands: true, shops: false, notes: true };
    L.regions = [];
    const rows = listRows([ben()], L);
    assert.deepEqual(labels(rows), ['# Konfektionsgrößen', 'Gürtel']);
  });
});
