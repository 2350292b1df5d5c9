import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, local } from './lib/load-script.mjs';

const S = loadScript('web/sizes.js').Sizes;
const suggest = (kind, m) => local(S.suggest(kind, m));
const garment = (kind, type, raw, fit) => local(S.fromGarment(kind, type, raw, fit));
const brief = (list) => list.map((s) => [s.key, s.value]);
const byKey = (list) => Object.fromEntries(list.map((s) => [s.key, s]));

describe('suggest for women', () => {
  const woman = {
    brust: 92, taille: 74, huefte: 104, koerpergroesse: 162, hals: 34, armlaenge: 60, innenbein: 78,
    unterbrust: 77, fussLinks: 24.5, fussRechts: 24.8, fussBreite: 9.5, kopf: 56.4, hand: 18.5, ringfinger: 53.6
  };

  it('suggests every size a measure decides, in order', () => {
    const list = suggest('damen', woman);
    assert.deepEqual(list, [
      {
        key: 'konfektion', label: 'Konfektionsgröße', value: '38–42', from: 'Oberteil 40 · Hose 42',
        // the waist of 74 lies 2 cm from 72 and from 76 and takes the smaller size, 38
        note: 'Hüfte 104 cm liegt zwischen 42 und 44: mit Stretch → 42, fester Stoff → 44\nKurzgröße: 40 ≙ 20',
        apply: { oberteil: 40, hose: 42 }
      },
      {
        key: 'laenge', label: 'Größenlänge', value: 'Kurzgröße', from: 'Körpergröße 162 cm',
        note: 'Für Frauen unter ca. 165 cm: Ärmel, Hosenbeine und Taillenhöhe passen besser.',
        apply: { laenge: 'kurz', hoseLaenge: 'kurz' }
      },
      { key: 'kragen', label: 'Kragenweite', value: '35 cm', from: 'Halsumfang + 1 cm', note: '', apply: { kragen: 35 } },
      {
        key: 'hemdArm', label: 'Hemd-Ärmellänge', value: '61 cm', from: 'Armlänge + 1 cm',
        note: 'kurzer Arm (≈ 59–61)', apply: { hemdArm: 61 }
      },
      { key: 'jeansW', label: 'Jeans-Weite', value: 'W30', from: 'Taillenumfang', note: '', apply: { jeansW: 30 } },
      { key: 'jeansL', label: 'Jeans-Länge', value: 'L31', from: 'Innenbeinlänge', note: '', apply: { jeansL: 31 } },
      {
        key: 'bh', label: 'BH-Größe', value: '75B', from: 'Unterbrust / Brust', note: 'Schwestergrößen: 80A, 70C',
        apply: { braBand: 75, braCup: 'B' }
      },
      {
        key: 'schuh', label: 'Schuhgröße', value: '39,5', from: 'längerer Fuß + 1,5 cm',
        note: 'Weite: normal (Weite F–G)', apply: { schuh: 39.5 }
      },
      { key: 'hut', label: 'Hut / Mütze', value: '56', from: 'Kopfumfang', note: '', apply: { hut: 56 } },
      { key: 'handschuh', label: 'Handschuh', value: '7½', from: 'Handumfang', note: '', apply: { handschuh: 7.5 } },
      { key: 'ring', label: 'Ringgröße', value: '54', from: 'Fingerumfang', note: '', apply: { ring: 54 } }
    ]);
  });

  it('takes text measures from select boxes like numbers', () => {
    const asText = Object.fromEntries(Object.entries(woman).map(([k, v]) => [k, String(v)]));
    assert.deepEqual(suggest('damen', asText), suggest('damen', woman));
  });

  it('notes a chest and a waist between two sizes', () => {
    const k = suggest('damen', { brust: 90, taille: 70 });
    assert.deepEqual(brief(k), [['konfektion', '36–38'], ['jeansW', 'W28']]);
    assert.equal(k[0].from, 'Oberteil 38 · Hose 36');
    assert.deepEqual(k[0].apply, { oberteil: 38, hose: 36 });
    assert.equal(k[0].note, 'Brust 90 cm liegt zwischen 38 und 40: tailliert oder enger Stoff → 40, locker geschnitten → 38\n' +
      'Taille 70 cm liegt zwischen 36 und 38: mit Stretch → 36, fester Stoff → 38');
  });

  // Between two sizes means the middle 40 % of the gap (88 → 92 for the chest).
  const chestNotes = [
    [90, true], [89.2, true], [90.8, true], [89, false], [91, false], [92, false], [88, false],
    [105.8, true], // 30 % of 104 → 110, 0.29999999999999954 in doubles
    [75, false], [150, false] // outside the table
  ];
  for (const [chest, noted] of chestNotes) {
    it(`chest ${chest} is ${noted ? '' : 'not '}between two sizes`, () => {
      const note = suggest('damen', { brust: chest })[0].note;
      assert.equal(note.startsWith('Brust '), noted, note);
    });
  }

  it('uses the hip for the trousers note when it decides the size, else the waist', () => {
    assert.match(suggest('damen', { huefte: 104 })[0].note, /^Hüfte 104 cm liegt zwischen 42 und 44/);
    // waist 78 (size 40) above hip 95 (size 36): the waist decides
    assert.match(suggest('damen', { taille: 78, huefte: 95 })[0].note, /^Taille 78 cm liegt zwischen 40 und 42/);
  });

  it('shows one size when all measures agree and uses the top size for trousers without waist or hip', () => {
    const [k] = suggest('damen', { brust: 88 });
    assert.equal(k.value, '38');
    assert.equal(k.from, 'Oberteil 38');
    assert.deepEqual(k.apply, { oberteil: 38, hose: 38 });
    const [h] = suggest('damen', { huefte: 97 });
    assert.equal(h.from, 'Hose 38');
    assert.deepEqual(h.apply, { oberteil: 38, hose: 38 });
  });

  const lengths = [
    [166, 'Normalgröße', '', ''],
    [173, 'Langgröße', 'lang', 'Für Frauen über ca. 172 cm: längere Ärmel, Beine und Oberkörper.']
  ];
  for (const [h, value, stored, note] of lengths) {
    it(`suggests the length for ${h} cm`, () => {
      const l = byKey(suggest('damen', { koerpergroesse: h, brust: 88 })).laenge;
      assert.deepEqual(l, { key: 'laenge', label: 'Größenlänge', value, from: `Körpergröße ${h} cm`, note,
        apply: { laenge: stored, hoseLaenge: stored } });
    });
  }

  it('writes the long variant in the notes only where it exists', () => {
    assert.match(suggest('damen', { brust: 88, koerpergroesse: 180 })[0].note, /^Langgröße: 38 ≙ 76$/);
    assert.equal(suggest('damen', { brust: 122, koerpergroesse: 180 })[0].note, ''); // 52 has no long size
  });

  it('suggests no bra when the bust is not above the under-bust', () => {
    assert.equal(byKey(suggest('damen', { unterbrust: 80, brust: 80 })).bh, undefined);
    assert.equal(byKey(suggest('damen', { unterbrust: 60, brust: 72 })).bh.note, 'Schwestergrößen: 65AA');
    assert.equal(byKey(suggest('damen', { unterbrust: 58, brust: 68 })).bh.note, 'Schwestergrößen: ');
  });
});

describe('suggest for men', () => {
  it('suggests sizes, length and a suit from the measures', () => {
    const list = suggest('herren', {
      brust: 102, taille: 90, koerpergroesse: 185, hals: 40.4, armlaenge: 64.6, innenbein: 84, fussLinks: 27.3, fussBreite: 10.8
    });
    assert.deepEqual(brief(list), [['konfektion', '50–52'], ['laenge', 'Langgröße'], ['kragen', '41 cm'],
      ['hemdArm', '66 cm'], ['anzug', 'Sakko 98 · Hose 102'], ['jeansW', 'W35'], ['jeansL', 'L33'], ['schuh', '43']]);
    const k = byKey(list);
    assert.equal(k.konfektion.from, 'Oberteil 50 · Hose 52');
    assert.equal(k.konfektion.note,
      'Brust 102 cm liegt zwischen 50 und 52: tailliert oder enger Stoff → 52, locker geschnitten → 50\n' +
      'Taille 90 cm liegt zwischen 50 und 52: mit Stretch → 50, fester Stoff → 52\n' +
      'Langgröße: 50 ≙ 98');
    assert.equal(k.laenge.note, 'Schlanke Langgrößen: längere Beine und Ärmel.');
    assert.equal(k.hemdArm.note, 'Normal (64/65)');
    assert.deepEqual(k.anzug, { key: 'anzug', label: 'Anzug', value: 'Sakko 98 · Hose 102', from: 'Brust / Taille · Langgröße',
      note: 'Sakko und Hose einzeln kaufen (Baukasten-Anzug)', apply: { sakko: 98, anzugHose: 102 } });
    assert.equal(k.schuh.note, 'Weite: weit (Weite H)');
    assert.equal(k.schuh.apply.schuh, 43);
  });

  it('suggests only the length from a height alone, judged against size 50', () => {
    assert.deepEqual(suggest('herren', { koerpergroesse: 170 }), [{
      key: 'laenge', label: 'Größenlänge', value: 'Kurzgröße', from: 'Körpergröße 170 cm',
      note: 'Untersetzte Größen: kürzere Beine und Ärmel, mehr Weite am Bauch.', apply: { laenge: 'kurz', hoseLaenge: 'kurz' }
    }]);
  });

  it('judges the length against the chest size, else the waist size', () => {
    // 160 cm is normal for size 42 (162–166 cm, 3 cm either way) but short for size 50
    assert.equal(byKey(suggest('herren', { taille: 71, koerpergroesse: 160 })).laenge.value, 'Normalgröße');
    assert.equal(byKey(suggest('herren', { brust: 84, taille: 100, koerpergroesse: 160 })).laenge.value, 'Normalgröße');
    assert.equal(byKey(suggest('herren', { brust: 100, taille: 71, koerpergroesse: 160 })).laenge.value, 'Kurzgröße');
  });

  it('builds the suit from what is there and keeps normal sizes for a normal length', () => {
    const a = byKey(suggest('herren', { brust: 100, koerpergroesse: 176 })).anzug;
    assert.deepEqual([a.value, a.from, a.note, a.apply], ['Sakko 50', 'Brust / Taille', '', { sakko: 50 }]);
    const b = byKey(suggest('herren', { brust: 100, taille: 87.5, koerpergroesse: 165 })).anzug;
    assert.deepEqual([b.value, b.from, b.note, b.apply],
      ['Sakko 25 · Hose 25', 'Brust / Taille · Kurzgröße', '', { sakko: 25, anzugHose: 25 }]);
    // size 42 has no short size: the normal size stays
    const c = byKey(suggest('herren', { taille: 71, koerpergroesse: 150 })).anzug;
    assert.deepEqual(c.apply, { anzugHose: 42 });
  });

  it('never suggests a bra or uses the hip for men', () => {
    const k = byKey(suggest('herren', { unterbrust: 90, brust: 104, huefte: 120 }));
    assert.equal(k.bh, undefined);
    assert.equal(k.konfektion.value, '52');
  });
});

describe('suggest for children', () => {
  const cases = [
    [109, '110', 'Nur noch 1 cm Luft – bald 116'],
    [110.4, '110', 'Schon 0,4 cm über 110 – bald 116'],
    [180, '176', 'Schon 4 cm über 176 – bald größer'],
    [113.2, '116', ''],
    [174.5, '176', 'Nur noch 1,5 cm Luft – bald größer']
  ];
  for (const [h, value, note] of cases) {
    it(`height ${h}`, () => {
      assert.deepEqual(suggest('kinder', { koerpergroesse: h })[0], {
        key: 'kinder', label: 'Kindergröße', value, from: 'Körpergröße (aufgerundet)', note,
        apply: { oberteil: Number(value), hose: Number(value) }
      });
    });
  }

  it('gives a child only the children\'s size and the common tail', () => {
    const list = suggest('kinder', {
      koerpergroesse: 120, brust: 60, taille: 55, huefte: 65, hals: 28, armlaenge: 45, innenbein: 50,
      unterbrust: 55, fussLinks: 18, fussBreite: 6.2, kopf: 52, hand: 14, ringfinger: 45
    });
    assert.deepEqual(brief(list), [['kinder', '122'], ['schuh', '29,5'], ['hut', '52'], ['handschuh', '5½'], ['ring', '45']]);
    assert.equal(byKey(list).schuh.note, 'Weite: schmal (WMS S)');
  });
});

describe('suggest with bad input', () => {
  it('ignores an implausible measure as if it were missing', () => {
    const base = { taille: 74, huefte: 104, koerpergroesse: 162 };
    assert.deepEqual(suggest('damen', { ...base, brust: 900 }), suggest('damen', base));
  });
  it('ignores zero, text with a comma and unknown keys', () => {
    assert.deepEqual(suggest('damen', { brust: 0, taille: '74,5', lieblingsfarbe: 'rot' }), []);
  });
  it('returns an empty list for no measures at all', () => {
    for (const kind of ['damen', 'herren', 'kinder']) {
      assert.deepEqual(suggest(kind, {}), []);
      assert.deepEqual(suggest(kind, undefined), []);
    }
  });
  it('takes the longer foot, either side', () => {
    assert.equal(byKey(suggest('damen', { fussRechts: 24.8 })).schuh.value, '39,5');
    assert.equal(byKey(suggest('damen', { fussLinks: 26.5, fussRechts: 24.8 })).schuh.value, '42');
    assert.equal(byKey(suggest('damen', { fussLinks: 26.5 })).schuh.note, '');
  });
});

describe('GARMENTS', () => {
  it('offers the garment types in order with their fields and fit choices', () => {
    const g = local(S.GARMENTS);
    assert.deepEqual(Object.keys(g), ['oberteil', 'hemd', 'hose', 'schuh', 'ring', 'hut']);
    assert.deepEqual(Object.fromEntries(Object.entries(g).map(([k, t]) => [k, [t.kinds, t.fields.map((f) =>
      [f.k, f.unit, f.range, f.optional === true])]])), {
      oberteil: [['damen', 'herren', 'kinder'], [['brustBreite', 'cm', [20, 90], false], ['aermel', 'cm', [40, 95], true]]],
      hemd: [['damen', 'herren'], [['kragen', 'cm', [28, 55], false], ['aermel', 'cm', [40, 95], true]]],
      hose: [['damen', 'herren', 'kinder'], [['bundBreite', 'cm', [20, 80], false], ['hueftBreite', 'cm', [25, 90], true],
        ['innenbein', 'cm', [20, 105], true]]],
      schuh: [['damen', 'herren', 'kinder'], [['innensohle', 'cm', [9, 36], false]]],
      ring: [['damen', 'herren', 'kinder'], [['durchmesser', 'mm', [10, 26], false]]],
      hut: [['damen', 'herren', 'kinder'], [['innenUmfang', 'cm', [38, 70], false]]]
    });
    assert.deepEqual(g.oberteil.fit, { label: 'Wie sitzt es?', def: 'normal',
      options: [['eng', 'eng anliegend'], ['normal', 'normal'], ['weit', 'locker / oversize']] });
    assert.deepEqual(g.hose.fit, { label: 'Stoff', def: 'fest', options: [['fest', 'fester Stoff'], ['stretch', 'mit Stretch']] });
    assert.equal('fit' in g.hemd, false);
    assert.equal(g.hose.fields[1].hint, 'Breiteste Stelle, etwa 18–20 cm unter dem Bund');
    assert.equal(g.oberteil.label, 'Oberteil (T-Shirt, Pullover, Bluse)');
  });
});

describe('fromGarment', () => {
  it('estimates the chest from a top lying flat', () => {
    assert.deepEqual(garment('damen', 'oberteil', { brustBreite: 50, aermel: 60 }, 'normal'), [
      {
        key: 'g-oberteil', label: 'Oberteile', value: '38', from: 'Umfang 100 cm \u2212 10 cm Zugabe ≈ Brust 90 cm',
        note: 'Zwischen 38 und 40: für mehr Spielraum 40', apply: { oberteil: 38 }
      },
      {
        key: 'g-arm', label: 'Hemd-Ärmellänge', value: '60 cm', from: 'Ärmellänge des Kleidungsstücks',
        note: 'kurzer Arm (≈ 59–61)', apply: { hemdArm: 60 }
      }
    ]);
  });

  const tops = [
    ['damen', 52, 'eng', '44', '', 'Umfang 104 cm − 4 cm Zugabe ≈ Brust 100 cm'],
    ['herren', 55, 'weit', '46', '', 'Umfang 110 cm − 18 cm Zugabe ≈ Brust 92 cm'],
    ['damen', 52, 'sackig', '40', 'Zwischen 40 und 42: für mehr Spielraum 42', 'Umfang 104 cm − 10 cm Zugabe ≈ Brust 94 cm'],
    ['damen', 52, undefined, '40', 'Zwischen 40 und 42: für mehr Spielraum 42', 'Umfang 104 cm − 10 cm Zugabe ≈ Brust 94 cm'],
    ['kinder', 35, 'normal', '116', '', 'Umfang 70 cm − 10 cm Zugabe ≈ Brust 60 cm'],
    ['kinder', 36.5, 'normal', '122', '', 'Umfang 73 cm − 10 cm Zugabe ≈ Brust 63 cm'], // no between note for children
    ['damen', 50.25, 'normal', '40', 'Zwischen 38 und 40: für mehr Spielraum 40', 'Umfang 100,5 cm − 10 cm Zugabe ≈ Brust 90,5 cm']
  ];
  for (const [kind, width, fit, value, note, from] of tops) {
    it(`top ${kind} ${width} ${fit}`, () => {
      const [s] = garment(kind, 'oberteil', { brustBreite: width }, fit);
      assert.deepEqual([s.value, s.note, s.from], [value, note, from.replace(' − ', ' \u2212 ')]);
    });
  }

  it('gives a child no sleeve suggestion', () => {
    assert.deepEqual(brief(garment('kinder', 'oberteil', { brustBreite: 35, aermel: 50 }, 'normal')), [['g-oberteil', '116']]);
  });

  it('suggests sleeve before collar for a shirt', () => {
    assert.deepEqual(garment('herren', 'hemd', { kragen: 41.4, aermel: 65 }), [
      {
        key: 'g-arm', label: 'Hemd-Ärmellänge', value: '65 cm', from: 'Ärmellänge des Kleidungsstücks',
        note: 'Normal (64/65)', apply: { hemdArm: 65 }
      },
      { key: 'g-kragen', label: 'Kragenweite', value: '41 cm', from: 'Kragen gemessen', note: '', apply: { kragen: 41 } }
    ]);
  });

  it('estimates waist and hip from trousers for women', () => {
    const firm = garment('damen', 'hose', { bundBreite: 38, hueftBreite: 50, innenbein: 78 }, 'fest');
    assert.deepEqual(firm, [
      { key: 'g-jeansW', label: 'Jeans-Weite', value: 'W30', from: 'Bund 76 cm ÷ 2,54', note: '', apply: { jeansW: 30 } },
      {
        key: 'g-hose', label: 'Hosen & Röcke', value: '38', from: 'Taille ≈ 74 cm · Hüfte ≈ 94 cm',
        note: 'Taille ergibt 38, Hüfte 36 – die größere Größe ist vorgeschlagen', apply: { hose: 38 }
      },
      { key: 'g-jeansL', label: 'Jeans-Länge', value: 'L31', from: 'Innenbein 78 cm ÷ 2,54', note: '', apply: { jeansL: 31 } }
    ]);
    const stretch = byKey(garment('damen', 'hose', { bundBreite: 38, hueftBreite: 50, innenbein: 78 }, 'stretch'));
    assert.deepEqual([stretch['g-hose'].value, stretch['g-hose'].from, stretch['g-hose'].note],
      ['40', 'Taille ≈ 78 cm · Hüfte ≈ 98 cm', 'Taille ergibt 40, Hüfte 38 – die größere Größe ist vorgeschlagen']);
  });

  it('uses only the waist for men and without a hip width', () => {
    assert.deepEqual(garment('herren', 'hose', { bundBreite: 44, hueftBreite: 52 }, 'fest').map((s) => [s.key, s.value, s.from, s.note]), [
      ['g-jeansW', 'W35', 'Bund 88 cm ÷ 2,54', ''],
      ['g-hose', '50', 'Taille ≈ 86 cm', '']
    ]);
    const [, h] = garment('damen', 'hose', { bundBreite: 38 }, 'fest');
    assert.deepEqual([h.value, h.from, h.note], ['38', 'Taille ≈ 74 cm', '']);
  });

  it('gives no trousers suggestion for children and ignores values outside the range', () => {
    assert.deepEqual(garment('kinder', 'hose', { bundBreite: 30, hueftBreite: 35, innenbein: 50 }, 'fest'), []);
    assert.deepEqual(garment('damen', 'hose', { bundBreite: 85 }, 'fest'), []);
    assert.deepEqual(brief(garment('damen', 'hose', { bundBreite: 85, innenbein: 78 })), [['g-jeansL', 'L31']]);
    assert.deepEqual(brief(garment('damen', 'hose', { bundBreite: 20 })), [['g-jeansW', 'W16'], ['g-hose', '32']]);
  });

  it('derives shoe, ring and hat sizes', () => {
    assert.deepEqual(garment('damen', 'schuh', { innensohle: 26 }), [{
      key: 'g-schuh', label: 'Schuhgröße', value: '39', from: 'Innensohle 26 cm × 1,5',
      note: 'Passender Fuß etwa 24,7 cm lang', apply: { schuh: 39 }
    }]);
    assert.deepEqual(garment('herren', 'ring', { durchmesser: 17.2 }), [{
      key: 'g-ring', label: 'Ringgröße', value: '54', from: 'Ø 17,2 mm × 3,14 = Innenumfang', note: '', apply: { ring: 54 }
    }]);
    assert.deepEqual(garment('kinder', 'hut', { innenUmfang: 57.4 }), [{
      key: 'g-hut', label: 'Hut / Mütze', value: '57', from: 'Innenumfang = Hutgröße', note: '', apply: { hut: 57 }
    }]);
  });

  it('writes the fixed factors with a comma in every language', () => {
    const T = loadScript('web/sizes.js').Sizes;
    T.setDecimal('.');
    const [s] = local(T.fromGarment('damen', 'schuh', { innensohle: 26.5 }));
    assert.equal(s.from, 'Innensohle 26.5 cm × 1,5');
    assert.equal(s.value, '40');
    assert.equal(local(T.fromGarment('damen', 'ring', { durchmesser: 17.2 }))[0].from, 'Ø 17.2 mm × 3,14 = Innenumfang');
  });

  it('returns an empty list for unknown types and missing values', () => {
    for (const [type, raw] of [['mantel', { brustBreite: 50 }], ['toString', {}], ['__proto__', {}],
      ['schuh', {}], ['schuh', undefined], ['ring', { durchmesser: 0 }], ['hut', { innenUmfang: '57,4' }],
      ['oberteil', { brustBreite: 19 }]]) {
      assert.deepEqual(garment('damen', type, raw, 'normal'), [], type);
    }
  });

  it('accepts text values from the form', () => {
    assert.deepEqual(garment('damen', 'oberteil', { brustBreite: '50' }, 'normal'),
      garment('damen', 'oberteil', { brustBreite: 50 }, 'normal'));
  });
});

// Half-way between two neighbouring rows the smaller size wins the tie and a step further the larger one:
// a cell typed off by even a few hundredths moves one of these.
describe('body table cells', () => {
  const konf = (kind, m) => byKey(suggest(kind, m)).konfektion.apply;
  const halfWay = (rows, col, sizeOf) => {
    for (let i = 0; i + 1 < rows.length; i++) {
      const [lo, a] = [rows[i][0], rows[i][col]];
      const [hi, b] = [rows[i + 1][0], rows[i + 1][col]];
      const mid = (a + b) / 2;
      assert.deepEqual([sizeOf(mid), sizeOf(mid + 0.02)], [lo, hi], `${a} → ${b}`);
    }
  };

  //   de  chest waist   hip
  const damen = [
    [32, 76, 62, 86], [34, 80, 65, 90], [36, 84, 68, 94], [38, 88, 72, 97], [40, 92, 76, 100],
    [42, 96, 80, 103], [44, 100, 84, 106], [46, 104, 88, 109], [48, 110, 94.5, 114], [50, 116, 101, 119],
    [52, 122, 107.5, 124], [54, 128, 114, 129], [56, 134, 120.5, 134], [58, 140, 127, 139]
  ];
  it('places each women\'s chest, waist and hip', () => {
    halfWay(damen, 1, (brust) => konf('damen', { brust }).oberteil);
    halfWay(damen, 2, (taille) => konf('damen', { taille }).hose);
    halfWay(damen, 3, (huefte) => konf('damen', { huefte }).hose);
  });

  const herren = [
    [42, 84, 71], [44, 88, 75.5], [46, 92, 79.5], [48, 96, 83.5], [50, 100, 87.5], [52, 104, 92],
    [54, 108, 97], [56, 112, 102], [58, 116, 107], [60, 120, 112], [62, 124, 117], [64, 128, 122]
  ];
  it('places each men\'s chest and waist', () => {
    halfWay(herren, 1, (brust) => konf('herren', { brust }).oberteil);
    halfWay(herren, 2, (taille) => konf('herren', { taille }).hose);
  });

  it('places each women\'s jeans width by the mid-point of its waist range', () => {
    const ranges = [
      [25, 61, 63], [26, 64, 66], [27, 65.5, 68], [28, 67, 70], [29, 71, 74], [30, 73, 76], [31, 75, 78],
      [32, 77, 80], [33, 79, 82], [34, 83, 87], [35, 85.5, 90], [36, 88, 93], [37, 91, 96], [38, 94, 99],
      [39, 97, 102.5], [40, 100, 106], [42, 107, 112], [44, 113, 119]
    ].map(([w, lo, hi]) => [w, (lo + hi) / 2]);
    halfWay(ranges, 1, (taille) => byKey(suggest('damen', { taille })).jeansW.apply.jeansW);
  });

  it('places each children\'s chest, from a top lying flat', () => {
    const chests = [
      [92, 52], [98, 54], [104, 56], [110, 58], [116, 60], [122, 63], [128, 65], [134, 67],
      [140, 70], [146, 73], [152, 76], [158, 79], [164, 82], [170, 85], [176, 88]
    ];
    // the normal fit takes 10 cm of ease off the garment's circumference
    halfWay(chests, 1, (chest) => Number(garment('kinder', 'oberteil', { brustBreite: (chest + 10) / 2 }, 'normal')[0].value));
  });
});
