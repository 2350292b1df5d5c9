import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, publishedNames, local } from './lib/load-script.mjs';

const S = loadScript('web/sizes.js').Sizes;

describe('loading', () => {
  it('publishes Sizes and nothing else, without needing a DOM', () => {
    assert.deepEqual(publishedNames('web/sizes.js'), ['Sizes']);
  });

  it('exports the whole interface in its order', () => {
    assert.deepEqual(Object.keys(S), [
      'round', 'fmtNum', 'half', 'nearest', 'setDecimal',
      'clothingDamen', 'clothingHerren', 'clothingKinder', 'kinderFromHeight',
      'kinderGroessen', 'clothingSizesDamen', 'clothingSizesHerren',
      'shoeFromEU', 'euFromFoot', 'euFromUK', 'socksFromEU', 'shirtFromCollar', 'sleeveClass',
      'jeans', 'bra', 'braFromBody', 'braSisters', 'cupsDE', 'ring', 'hat', 'glove', 'suggest', 'measures',
      'variant', 'laengeFromHeight', 'laengeLabel', 'normalHerren', 'herrenAllSizes', 'herrenKurz', 'herrenLang',
      'GARMENTS', 'fromGarment', 'shoeWidth', 'plausible', 'relationWarnings', 'cleanMeasures',
      'staleness', 'staleLimit', 'growth', 'monthsBetween', 'kinder', 'parseLength'
    ]);
  });

  it('keeps its tables constant for every caller', () => {
    const ctx = loadScript('web/sizes.js');
    // Page scripts run in strict mode, where writing to a frozen table throws.
    // (The error comes from the other realm, so it is matched by name.)
    assert.throws(() => ctx.Sizes.measures.push({}), { name: 'TypeError' });
    assert.throws(() => { ctx.Sizes.measures[0].range[0] = 0; }, { name: 'TypeError' });
    assert.equal(ctx.Sizes.measures.length, 22);
  });
});

describe('fmtNum', () => {
  const cases = [
    [2.5, undefined, '2,5'],
    [3, undefined, '3'],
    [81.28, 0, '81'],
    [0, undefined, '0'],
    [undefined, undefined, '–'],
    [null, undefined, '–'],
    [NaN, undefined, '–'],
    ['2.5', undefined, '2,5'], // select boxes hand over text
    ['2,5', undefined, '–'], // a decimal comma does not convert
    ['', undefined, '–'],
    [1234.5, undefined, '1234,5'], // never grouped
    [10, 2, '10'], // trailing zeros go only after a point
    [2.5, 2, '2,5'],
    [0.25, 1, '0,3'], // exact tie: away from zero
    [-0.25, 1, '-0,3'],
    [2.675, 2, '2,67'], // the double lies below the tie
    [22.400000000000002, 1, '22,4'],
    [-0.04, 1, '0'], // no "-0"
    [17.4957, 2, '17,5']
  ];
  for (const [v, d, want] of cases) {
    it(`fmtNum(${JSON.stringify(v)}, ${d}) = ${want}`, () => assert.equal(S.fmtNum(v, d), want));
  }

  it('writes the separator chosen with setDecimal, and only fmtNum follows it', () => {
    const T = loadScript('web/sizes.js').Sizes;
    T.setDecimal('.');
    assert.equal(T.fmtNum(2.5), '2.5');
    assert.equal(T.half(7.5), '7½');
    T.setDecimal(',');
    assert.equal(T.fmtNum(2.5), '2,5');
    T.setDecimal('nope'); // not one character: ignored
    assert.equal(T.fmtNum(2.5), '2,5');
  });
});

describe('half', () => {
  const cases = [
    [7.5, '7½'], [0.5, '½'], [7, '7'], [7.25, '7'], [7.9, '7'], [0, '0'],
    [13.5, '13½'], [7.499999999, '7½'], [undefined, '–'], ['8.5', '8½'],
    // negative halves keep their whole part: -0.5 is "-½", not "-1½"
    [-0.5, '-½'], [-4.5, '-4½'], [-4, '-4']
  ];
  for (const [v, want] of cases) {
    it(`half(${v}) = ${want}`, () => assert.equal(S.half(v), want));
  }
});

describe('round', () => {
  const cases = [
    [7.25, 0.5, 7.5], [72.5, 5, 75], [-2.5, undefined, -2], [2.5, undefined, 3],
    [33.07, undefined, 33], [6.839, 0.25, 6.75], [72.5, 5, 75], ['7.25', 0.5, 7.5]
  ];
  for (const [v, step, want] of cases) {
    it(`round(${v}, ${step}) = ${want}`, () => assert.equal(S.round(v, step), want));
  }
  it('carries floating noise with a step of 0.1, which fmtNum hides', () => {
    const r = S.round(22.44, 0.1);
    assert.ok(Math.abs(r - 22.4) < 1e-9);
    assert.equal(S.fmtNum(r), '22,4');
  });
});

describe('nearest', () => {
  it('takes the earlier element on a tie', () => {
    assert.equal(S.nearest([50, 56, 62], 53), 50);
    assert.equal(S.nearest([50, 56, 62], 53.1), 56);
    assert.equal(S.nearest([50, 56, 62], 1000), 62);
  });
  it('compares records by a field', () => {
    const rows = [{ de: 36, w: 68 }, { de: 38, w: 72 }, { de: 40, w: 76 }];
    assert.equal(S.nearest(rows, 74, 'w').de, 38);
    assert.equal(S.nearest(rows, 75, 'w').de, 40);
  });
  it('gives no result for an empty list or no value', () => {
    assert.equal(S.nearest([], 5), undefined);
    assert.equal(S.nearest([1, 2], undefined), undefined);
  });
});

describe('plausible', () => {
  const fixCases = [
    ['koerpergroesse', 1750, 175, 'mm statt cm eingegeben?'],
    ['koerpergroesse', 17.5, 175, 'Komma vergessen? (cm statt mm)'],
    ['taille', 30, 76.2, 'Zoll statt cm eingegeben?'],
    ['ringfinger', 17, 53.4, 'Durchmesser statt Umfang eingegeben?'],
    ['ringfinger', 5.4, 54, 'cm statt mm eingegeben?'],
    ['gewicht', 300, 30, 'mm statt cm eingegeben?'],
    ['brust', '900', 90, 'mm statt cm eingegeben?']
  ];
  for (const [key, v, value, why] of fixCases) {
    it(`${key} ${v} suggests ${value}`, () => {
      const r = local(S.plausible(key, v));
      const [lo, hi] = S.measures.find((m) => m.key === key).range;
      assert.deepEqual(r, { lo, hi, fix: { value, why } });
    });
  }

  it('gives the range without a correction when no factor fits', () => {
    const r = S.plausible('kopf', 100);
    assert.equal(r.lo, 30);
    assert.equal(r.hi, 70);
    assert.equal(r.fix, undefined);
  });

  it('accepts the bounds and ignores what it cannot judge', () => {
    for (const [key, v] of [['brust', 35], ['brust', 180], ['brust', 92], ['gibtsnicht', 5000],
      ['brust', undefined], ['brust', 'abc'], ['brust', '92,5'], ['brust', 0]]) {
      assert.equal(S.plausible(key, v), undefined, `${key} ${v}`);
    }
    assert.ok(S.plausible('brust', 34.9));
    assert.ok(S.plausible('brust', 180.1));
  });
});

describe('cleanMeasures', () => {
  it('keeps present, plausible and unknown entries unchanged', () => {
    const r = local(S.cleanMeasures({ brust: 92, taille: 7.4, hals: undefined, lieblingsfarbe: 'blau' }));
    assert.deepEqual(r, { brust: 92, lieblingsfarbe: 'blau' });
    assert.deepEqual(Object.keys(r), ['brust', 'lieblingsfarbe']);
  });
  it('keeps text values as they are and drops implausible text', () => {
    assert.deepEqual(local(S.cleanMeasures({ brust: '92', taille: '740', huefte: null })), { brust: '92' });
  });
  it('copies a non-numeric value, which later counts as absent', () => {
    assert.deepEqual(local(S.cleanMeasures({ brust: '92,5' })), { brust: '92,5' });
  });
  it('accepts an absent map and never inherits through a "__proto__" key', () => {
    assert.deepEqual(local(S.cleanMeasures(undefined)), {});
    const r = S.cleanMeasures(JSON.parse('{"__proto__": {"x": 1}, "brust": 90}'));
    assert.equal(r.x, undefined);
    assert.deepEqual(Object.keys(r), ['__proto__', 'brust']);
  });
});

describe('relationWarnings', () => {
  const U = 'Unterbrust ist größer als Brust – vertauscht?';
  const L = 'Innenbeinlänge ungewöhnlich lang im Verhältnis zur Körpergröße';
  const F = 'Füße unterscheiden sich um mehr als 1,5 cm – Messfehler?';
  const H = 'Halsumfang ungewöhnlich groß im Verhältnis zur Brust';
  const cases = [
    [{ unterbrust: 90, brust: 90 }, [['unterbrust', U]]],
    [{ unterbrust: 75, brust: 90 }, []],
    [{ fussLinks: 24, fussRechts: 25.5 }, []],
    [{ fussLinks: 24, fussRechts: 25.6 }, [['fussRechts', F]]],
    [{ fussLinks: 8.3, fussRechts: 6.8 }, []], // 8.3 − 6.8 is 1.5000000000000009 in doubles
    [{ innenbein: 27.6, koerpergroesse: 46 }, []], // 0.6 × 46 is 27.599999999999998
    [{ innenbein: 27.7, koerpergroesse: 46 }, [['innenbein', L]]],
    [{ hals: 60, brust: 99 }, [['hals', H]]],
    [{ hals: 60, brust: 0 }, []], // zero counts as absent
    [{ unterbrust: 100, brust: 90, innenbein: 120, koerpergroesse: 150, fussLinks: 20,
      fussRechts: 25, hals: 60, brust2: 1 }, [['unterbrust', U], ['innenbein', L], ['fussRechts', F], ['hals', H]]],
    [{}, []]
  ];
  for (const [m, want] of cases) {
    it(JSON.stringify(m), () => {
      assert.deepEqual(local(S.relationWarnings(m)), want.map(([key, text]) => ({ key, text })));
    });
  }
  it('accepts no map at all', () => assert.deepEqual(local(S.relationWarnings(undefined)), []));
});

describe('measure catalogue', () => {
  //  key              group           unit  range      hint?  steps tip?
  const table = [
    ['koerpergroesse', 'Allgemein', 'cm', [45, 220], true, 4, true],
    ['gewicht', 'Allgemein', 'kg', [2, 250], false, 3, true],
    ['hals', 'Oberkörper', 'cm', [20, 60], true, 3, true],
    ['schulter', 'Oberkörper', 'cm', [18, 65], true, 3, true],
    ['brust', 'Oberkörper', 'cm', [35, 180], true, 4, true],
    ['unterbrust', 'Oberkörper', 'cm', [40, 160], true, 3, true],
    ['taille', 'Oberkörper', 'cm', [35, 180], true, 3, true],
    ['armlaenge', 'Oberkörper', 'cm', [15, 90], true, 3, true],
    ['oberarm', 'Oberkörper', 'cm', [10, 60], false, 3, false],
    ['rueckenlaenge', 'Oberkörper', 'cm', [15, 65], true, 3, true],
    ['huefte', 'Unterkörper', 'cm', [40, 190], true, 3, true],
    ['innenbein', 'Unterkörper', 'cm', [15, 100], true, 3, true],
    ['leibhoehe', 'Unterkörper', 'cm', [10, 45], true, 3, true],
    ['oberschenkel', 'Unterkörper', 'cm', [20, 100], false, 3, false],
    ['wade', 'Unterkörper', 'cm', [15, 60], false, 3, true],
    ['fussLinks', 'Füße', 'cm', [8, 35], true, 4, true],
    ['fussRechts', 'Füße', 'cm', [8, 35], false, 3, true],
    ['fussBreite', 'Füße', 'cm', [4, 14], true, 3, true],
    ['kopf', 'Kopf & Hände', 'cm', [30, 70], true, 4, true],
    ['hand', 'Kopf & Hände', 'cm', [8, 30], true, 3, true],
    ['handgelenk', 'Kopf & Hände', 'cm', [8, 25], false, 2, true],
    ['ringfinger', 'Kopf & Hände', 'mm', [35, 80], true, 3, true]
  ];

  it('lists the measures in display order with group, unit, range, hint and help', () => {
    const got = local(S.measures).map((e) => [e.key, e.group, e.unit, e.range, 'hint' in e,
      e.steps.length, 'tip' in e]);
    assert.deepEqual(got, table);
  });

  it('writes labels and hints exactly', () => {
    const byKey = Object.fromEntries(S.measures.map((e) => [e.key, e]));
    assert.equal(byKey.leibhoehe.label, 'Leibhöhe (Schritttiefe)');
    assert.equal(byKey.ringfinger.label, 'Fingerumfang (Ring)');
    assert.equal(byKey.ringfinger.hint, 'Innenumfang eines passenden Rings in mm');
    assert.equal(byKey.kopf.hint, 'Ca. 1 cm über den Ohren, über die Stirn');
    assert.equal(byKey.fussLinks.hint, 'Ferse bis längster Zeh, im Stehen am Abend messen');
  });

  it('writes every label and hint exactly', () => {
    //  key              label                          hint
    const texts = [
      ['koerpergroesse', 'Körpergröße', 'Ohne Schuhe, gerade an der Wand stehend'],
      ['gewicht', 'Gewicht', undefined],
      ['hals', 'Halsumfang', 'Unterhalb des Adamsapfels, ein Finger Luft'],
      ['schulter', 'Schulterbreite', 'Von Schulterknochen zu Schulterknochen über den Rücken'],
      ['brust', 'Brustumfang', 'Waagerecht an der stärksten Stelle'],
      ['unterbrust', 'Unterbrustumfang', 'Direkt unter der Brust, eng anliegend'],
      ['taille', 'Taillenumfang', 'An der schmalsten Stelle, meist knapp über dem Bauchnabel'],
      ['armlaenge', 'Armlänge', 'Schulter über den leicht gebeugten Ellbogen bis zum Handgelenk'],
      ['oberarm', 'Oberarmumfang', undefined],
      ['rueckenlaenge', 'Rückenlänge', 'Vom 7. Halswirbel bis zur Taille'],
      ['huefte', 'Hüftumfang', 'Waagerecht an der stärksten Stelle des Gesäßes'],
      ['innenbein', 'Innenbeinlänge', 'Schritt bis Boden, ohne Schuhe'],
      ['leibhoehe', 'Leibhöhe (Schritttiefe)', 'Im Sitzen seitlich von der Taille bis zur Sitzfläche'],
      ['oberschenkel', 'Oberschenkelumfang', undefined],
      ['wade', 'Wadenumfang', undefined],
      ['fussLinks', 'Fußlänge links', 'Ferse bis längster Zeh, im Stehen am Abend messen'],
      ['fussRechts', 'Fußlänge rechts', undefined],
      ['fussBreite', 'Fußbreite', 'An der breitesten Stelle (Ballen)'],
      ['kopf', 'Kopfumfang', 'Ca. 1 cm über den Ohren, über die Stirn'],
      ['hand', 'Handumfang', 'Um die Knöchel der Handfläche, ohne Daumen'],
      ['handgelenk', 'Handgelenk', undefined],
      ['ringfinger', 'Fingerumfang (Ring)', 'Innenumfang eines passenden Rings in mm']
    ];
    assert.deepEqual(local(S.measures).map((e) => [e.key, e.label, e.hint]), texts);
  });

  it('writes the help as short German sentences', () => {
    for (const e of S.measures) {
      for (const t of [...e.steps, ...(e.tip ? [e.tip] : [])]) {
        assert.match(t, /^[A-ZÄÖÜ].*[.!?)]$/, `${e.key}: ${t}`);
        assert.ok(t.length <= 120, `${e.key} too long: ${t}`);
      }
    }
  });
});
