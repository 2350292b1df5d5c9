/*
 * Sizes: the page's size knowledge. Number formats, the catalogue of body measures with
 * plausible ranges and measuring help, every size table and conversion, the size advisor from
 * body measures, the garment advisor and the children's growth forecast.
 *
 * Pure and synchronous: every operation takes plain values and returns plain values or lists of
 * {label, value} rows. Nothing here touches the DOM, the clock or storage, and nothing throws on
 * bad input: an absent, zero, non-numeric or implausible value yields "–" or no result
 * (undefined). Every returned text is German; only the decimal separator follows the language.
 */
(function (root) {
  'use strict';

  var DASH = '\u2013';

  // Tolerance for comparing measures with one decimal against computed bounds, so that
  // 0.6 × 46 = 27.599999999999998 does not make 27.6 count as "more".
  var EPS = 1e-9;

  // The only changeable state: the decimal separator that fmtNum writes.
  var DEC = ',';

  // ---------------------------------------------------------------- measure catalogue

  // Plausible range [low, high] per measure, bounds inclusive.
  var RANGES = {
    koerpergroesse: [45, 220], gewicht: [2, 250], hals: [20, 60], schulter: [18, 65],
    brust: [35, 180], unterbrust: [40, 160], taille: [35, 180], armlaenge: [15, 90],
    oberarm: [10, 60], rueckenlaenge: [15, 65], huefte: [40, 190], innenbein: [15, 100],
    leibhoehe: [10, 45], oberschenkel: [20, 100], wade: [15, 60], fussLinks: [8, 35],
    fussRechts: [8, 35], fussBreite: [4, 14], kopf: [30, 70], hand: [8, 30],
    handgelenk: [8, 25], ringfinger: [35, 80]
  };

  // How to take each measure: numbered steps and an optional tip shown beside the mannequin.
  var measureHelp = {
    koerpergroesse: {
      steps: [
        'Zieh die Schuhe aus und stell dich mit Fersen und Rücken gerade an eine Wand.',
        'Halte den Kopf gerade und blick geradeaus.',
        'Leg ein Buch oder Lineal waagerecht auf den Scheitel und markiere die Unterkante an der Wand.',
        'Miss vom Boden bis zur Markierung.'
      ],
      tip: 'Morgens ist man bis zu 2 cm größer als am Abend.'
    },
    gewicht: {
      steps: [
        'Stell die Waage auf einen harten, ebenen Boden, nicht auf einen Teppich.',
        'Wiege dich am Morgen und ohne Kleidung.',
        'Stell dich ruhig in die Mitte der Waage und lies den Wert ab, sobald er stillsteht.'
      ],
      tip: 'Wiege dich für Vergleiche immer zur gleichen Tageszeit.'
    },
    hals: {
      steps: [
        'Leg das Maßband etwa 2 cm unterhalb des Kehlkopfs um den Hals.',
        'Führ es waagerecht herum, im Nacken knapp oberhalb des Halsansatzes.',
        'Schieb einen Finger unter das Band und lies dann den Wert ab.'
      ],
      tip: 'Für die Kragenweite kommt 1 cm zu diesem Maß hinzu.'
    },
    schulter: {
      steps: [
        'Lass dich von einer zweiten Person messen.',
        'Ertaste links und rechts den äußeren Schulterknochen.',
        'Miss über den Rücken von Knochen zu Knochen und folge dabei der Rundung.'
      ],
      tip: 'Lass die Arme locker hängen und zieh die Schultern nicht hoch.'
    },
    brust: {
      steps: [
        'Stell dich aufrecht hin und lass die Arme locker hängen.',
        'Leg das Maßband unter den Achseln waagerecht über die stärkste Stelle der Brust.',
        'Achte darauf, dass das Band am Rücken auf gleicher Höhe liegt.',
        'Atme normal aus und lies den Wert ab.'
      ],
      tip: 'Frauen messen in einem gut sitzenden BH ohne Polster.'
    },
    unterbrust: {
      steps: [
        'Leg das Maßband direkt unter der Brust um den Oberkörper.',
        'Halte es waagerecht und eng anliegend, ohne dass es einschneidet.',
        'Atme aus und lies den Wert ab.'
      ],
      tip: 'Aus diesem Maß ergibt sich die Unterbrustweite des BHs.'
    },
    taille: {
      steps: [
        'Such die schmalste Stelle des Rumpfes, meist 2–3 cm über dem Bauchnabel.',
        'Neig dich zur Seite: Wo sich eine Falte bildet, liegt die natürliche Taille.',
        'Leg das Maßband waagerecht an und zieh den Bauch nicht ein.'
      ],
      tip: 'Für Hüfthosen miss zusätzlich auf der Höhe, auf der der Bund sitzt.'
    },
    armlaenge: {
      steps: [
        'Winkle den Arm leicht an und stütz die Hand an der Hüfte ab.',
        'Setz das Maßband am äußeren Schulterknochen an und führ es über den Ellbogen.',
        'Miss bis zum Knochen am Handgelenk.'
      ],
      tip: 'Die Ärmellänge für Hemden ist die Armlänge plus etwa 1 cm.'
    },
    oberarm: {
      steps: [
        'Lass den Arm locker hängen und entspann den Muskel.',
        'Leg das Maßband waagerecht um die stärkste Stelle des Oberarms.',
        'Lies den Wert ab, ohne am Band zu ziehen.'
      ]
    },
    rueckenlaenge: {
      steps: [
        'Neig den Kopf nach vorn und ertaste den 7. Halswirbel, den Knochen, der im Nacken am stärksten hervortritt.',
        'Bind ein Band oder einen Gürtel um die Taille.',
        'Miss entlang der Wirbelsäule vom Halswirbel bis zum Band.'
      ],
      tip: 'Wichtig für Kleider, Mäntel und Jacken mit Taillennaht.'
    },
    huefte: {
      steps: [
        'Stell dich mit geschlossenen Füßen hin.',
        'Leg das Maßband über die stärkste Stelle des Gesäßes, etwa 20 cm unter der Taille.',
        'Prüf im Spiegel, ob das Band rundherum waagerecht liegt, und lies den Wert ab.'
      ],
      tip: 'Bei Hosen und Röcken entscheidet oft die Hüfte mehr als die Taille.'
    },
    innenbein: {
      steps: [
        'Stell dich ohne Schuhe hin, die Füße hüftbreit auseinander.',
        'Schieb ein Buch hochkant und waagerecht bis ganz nach oben in den Schritt.',
        'Miss von der Oberkante des Buchs bis zum Boden.'
      ],
      tip: 'Miss alternativ eine gut sitzende Hose von der Schrittnaht bis zum Saum (Zoll = cm ÷ 2,54).'
    },
    leibhoehe: {
      steps: [
        'Setz dich aufrecht auf einen harten Stuhl.',
        'Miss seitlich von der Taille senkrecht hinunter bis zur Sitzfläche.',
        'Führ das Band am Körper entlang, nicht über den Bauch.'
      ],
      tip: 'Sie entscheidet, ob eine Hose hoch, normal oder tief sitzt.'
    },
    oberschenkel: {
      steps: [
        'Stell dich locker hin und verteil das Gewicht auf beide Beine.',
        'Leg das Maßband an der stärksten Stelle direkt unter dem Schritt um den Oberschenkel.',
        'Halte es waagerecht und lies den Wert ab.'
      ]
    },
    wade: {
      steps: [
        'Stell dich hin und verteil das Gewicht gleichmäßig auf beide Beine.',
        'Leg das Maßband um die stärkste Stelle der Wade.',
        'Halte es waagerecht und lies den Wert ab.'
      ],
      tip: 'Wichtig für Stiefel: Der Schaft sollte 1–2 cm weiter sein.'
    },
    fussLinks: {
      steps: [
        'Miss am Abend, dann sind die Füße am längsten.',
        'Leg ein Blatt Papier an eine Wand und stell dich darauf, die Ferse an der Wand, das volle Gewicht auf dem Fuß.',
        'Markiere die Spitze des längsten Zehs auf dem Papier.',
        'Miss von der Wand bis zur Markierung.'
      ],
      tip: 'Miss beide Füße: Der längere entscheidet über die Schuhgröße.'
    },
    fussRechts: {
      steps: [
        'Stell dich wie links mit der Ferse an die Wand, das Gewicht auf dem rechten Fuß.',
        'Markiere die Spitze des längsten Zehs.',
        'Miss von der Wand bis zur Markierung.'
      ],
      tip: 'Unterschiede bis 5 mm zwischen den Füßen sind normal.'
    },
    fussBreite: {
      steps: [
        'Stell dich mit vollem Gewicht auf ein Blatt Papier.',
        'Markiere die breiteste Stelle am Ballen auf beiden Seiten des Fußes.',
        'Miss den Abstand zwischen den beiden Markierungen.'
      ],
      tip: 'Die Fußbreite hilft bei der Wahl zwischen schmalen und weiten Schuhen.'
    },
    kopf: {
      steps: [
        'Leg das Maßband etwa 1 cm über den Ohren an.',
        'Führ es vorn über die Stirn, etwa 2 cm über den Augenbrauen.',
        'Führ es hinten über die stärkste Stelle des Hinterkopfs.',
        'Lies den Wert bei locker anliegendem Band ab.'
      ],
      tip: 'Liegst du zwischen zwei Größen, nimm die größere.'
    },
    hand: {
      steps: [
        'Leg die Schreibhand flach hin und schließ die Finger.',
        'Leg das Maßband um die Knöchel der Handfläche, ohne den Daumen.',
        'Lies den Wert ab, ohne eine Faust zu machen.'
      ],
      tip: 'Die Handschuhgröße in Zoll ist der Handumfang in cm ÷ 2,54.'
    },
    handgelenk: {
      steps: [
        'Leg das Maßband direkt oberhalb des Knochens am Handgelenk an.',
        'Lies den Wert eng anliegend ab.'
      ],
      tip: 'Gib für Uhrenarmbänder 1–2 cm zu.'
    },
    ringfinger: {
      steps: [
        'Miss den Innendurchmesser eines gut passenden Rings in mm: Umfang = Durchmesser × 3,14.',
        'Oder wickle einen Papierstreifen um den Finger, markiere die Überlappung und miss bis zur Markierung in mm.',
        'Miss am Abend und mit warmen Händen.'
      ],
      tip: 'Morgens und bei Kälte sind die Finger dünner.'
    }
  };

  //            key               group            label                        unit  hint
  var MEASURE_ROWS = [
    ['koerpergroesse', 'Allgemein', 'Körpergröße', 'cm', 'Ohne Schuhe, gerade an der Wand stehend'],
    ['gewicht', 'Allgemein', 'Gewicht', 'kg'],
    ['hals', 'Oberkörper', 'Halsumfang', 'cm', 'Unterhalb des Adamsapfels, ein Finger Luft'],
    ['schulter', 'Oberkörper', 'Schulterbreite', 'cm', 'Von Schulterknochen zu Schulterknochen über den Rücken'],
    ['brust', 'Oberkörper', 'Brustumfang', 'cm', 'Waagerecht an der stärksten Stelle'],
    ['unterbrust', 'Oberkörper', 'Unterbrustumfang', 'cm', 'Direkt unter der Brust, eng anliegend'],
    ['taille', 'Oberkörper', 'Taillenumfang', 'cm', 'An der schmalsten Stelle, meist knapp über dem Bauchnabel'],
    ['armlaenge', 'Oberkörper', 'Armlänge', 'cm', 'Schulter über den leicht gebeugten Ellbogen bis zum Handgelenk'],
    ['oberarm', 'Oberkörper', 'Oberarmumfang', 'cm'],
    ['rueckenlaenge', 'Oberkörper', 'Rückenlänge', 'cm', 'Vom 7. Halswirbel bis zur Taille'],
    ['huefte', 'Unterkörper', 'Hüftumfang', 'cm', 'Waagerecht an der stärksten Stelle des Gesäßes'],
    ['innenbein', 'Unterkörper', 'Innenbeinlänge', 'cm', 'Schritt bis Boden, ohne Schuhe'],
    ['leibhoehe', 'Unterkörper', 'Leibhöhe (Schritttiefe)', 'cm', 'Im Sitzen seitlich von der Taille bis zur Sitzfläche'],
    ['oberschenkel', 'Unterkörper', 'Oberschenkelumfang', 'cm'],
    ['wade', 'Unterkörper', 'Wadenumfang', 'cm'],
    ['fussLinks', 'Füße', 'Fußlänge links', 'cm', 'Ferse bis längster Zeh, im Stehen am Abend messen'],
    ['fussRechts', 'Füße', 'Fußlänge rechts', 'cm'],
    ['fussBreite', 'Füße', 'Fußbreite', 'cm', 'An der breitesten Stelle (Ballen)'],
    ['kopf', 'Kopf & Hände', 'Kopfumfang', 'cm', 'Ca. 1 cm über den Ohren, über die Stirn'],
    ['hand', 'Kopf & Hände', 'Handumfang', 'cm', 'Um die Knöchel der Handfläche, ohne Daumen'],
    ['handgelenk', 'Kopf & Hände', 'Handgelenk', 'cm'],
    ['ringfinger', 'Kopf & Hände', 'Fingerumfang (Ring)', 'mm', 'Innenumfang eines passenden Rings in mm']
  ];

  var measures = MEASURE_ROWS.map(function (r) {
    var e = { key: r[0], group: r[1], label: r[2], unit: r[3] };
    if (r[4]) e.hint = r[4];
    e.range = RANGES[r[0]].slice();
    var help = measureHelp[r[0]];
    e.steps = help.steps.slice();
    if (help.tip) e.tip = help.tip;
    return e;
  });

  var measureByKey = {};
  measures.forEach(function (e) { measureByKey[e.key] = e; });

  // Corrections tried in order on an implausible value: [factor, why].
  var FIXES_RING = [[Math.PI, 'Durchmesser statt Umfang eingegeben?'], [10, 'cm statt mm eingegeben?']];
  var FIXES = [
    [0.1, 'mm statt cm eingegeben?'],
    [10, 'Komma vergessen? (cm statt mm)'],
    [2.54, 'Zoll statt cm eingegeben?']
  ];

  // ---------------------------------------------------------------- private helpers

  var NUMERIC_TEXT = /^\s*[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?\s*$/i;

  // A number, or numeric text with a decimal point, as a number; anything else is NaN.
  // Zero stays zero here (the formatters write it); val() treats it as absent.
  function toNum(v) {
    if (typeof v === 'number') return isFinite(v) ? v : NaN;
    if (typeof v === 'string' && NUMERIC_TEXT.test(v)) return Number(v);
    return NaN;
  }

  // The value as a number, or undefined when absent, zero or not a number.
  function val(v) {
    var n = toNum(v);
    return n === 0 || n !== n ? undefined : n;
  }

  // Plain number text: the shortest text that reads back as the same double.
  function plain(n) {
    return n === 0 ? '0' : String(n);
  }

  function has(obj, key) {
    return obj != null && Object.prototype.hasOwnProperty.call(obj, key);
  }

  // Deep-freezes the exported tables so that a caller cannot change them for everyone.
  function freeze(o) {
    if (o && typeof o === 'object' && !Object.isFrozen(o)) {
      Object.freeze(o);
      Object.keys(o).forEach(function (k) { freeze(o[k]); });
    }
    return o;
  }

  // ---------------------------------------------------------------- number formats

  function setDecimal(d) {
    if (typeof d === 'string' && d.length === 1) DEC = d;
  }

  // Rounds to a multiple of step; an exact half goes up, towards +∞ (−2.5 gives −2).
  function round(v, step) {
    var s = step === undefined ? 1 : toNum(step);
    return Math.round(toNum(v) / s) * s;
  }

  // Fixed-point text with at most `digits` decimals, trailing zeros dropped, written with DEC.
  // toFixed rounds the exact double value and takes the larger magnitude on a tie.
  function fmtNum(v, digits) {
    var n = toNum(v);
    if (n !== n) return DASH;
    var d = digits === undefined ? 1 : Math.min(20, Math.max(0, Math.floor(toNum(digits)) || 0));
    var t = n.toFixed(d);
    if (t.indexOf('.') >= 0) t = t.replace(/0+$/, '').replace(/\.$/, '');
    if (t === '-0') t = '0';
    return t.replace('.', DEC);
  }

  // A multiple of one half written with "½"; other fractions are dropped, not rounded.
  function half(v) {
    var n = toNum(v);
    if (n !== n) return DASH;
    // Work on the magnitude so that −0.5 reads "-½", not "-1½".
    if (n < 0) {
      var h = half(-n);
      return h === '0' ? '0' : '-' + h;
    }
    var whole = Math.floor(n + 1e-9);
    var frac = n - whole;
    if (Math.abs(frac - 0.5) < 0.01) return whole === 0 ? '½' : plain(whole) + '½';
    return plain(whole);
  }

  // The element closest to value (records compared by `key`); the earlier one wins a tie.
  function nearest(list, value, key) {
    var x = toNum(value);
    if (!list || !list.length || x !== x) return undefined;
    var best;
    var bestDiff = Infinity;
    for (var i = 0; i < list.length; i++) {
      var diff = Math.abs((key === undefined ? list[i] : list[i][key]) - x);
      if (diff < bestDiff) {
        best = list[i];
        bestDiff = diff;
      }
    }
    return best;
  }

  // ---------------------------------------------------------------- plausibility

  // No result for a plausible, unknown or absent value; else {lo, hi, fix} with the first
  // correction that lands inside the range, if any.
  function plausible(key, v) {
    var e = has(measureByKey, key) ? measureByKey[key] : undefined;
    var x = val(v);
    if (!e || x === undefined) return undefined;
    var lo = e.range[0];
    var hi = e.range[1];
    if (x >= lo && x <= hi) return undefined;
    var fixes = key === 'ringfinger' ? FIXES_RING : FIXES;
    var fix;
    for (var i = 0; i < fixes.length && !fix; i++) {
      var c = Math.round(x * fixes[i][0] * 10) / 10;
      if (c >= lo && c <= hi) fix = { value: c, why: fixes[i][1] };
    }
    return { lo: lo, hi: hi, fix: fix };
  }

  // The entries of m that are present and plausible, values unchanged; unknown keys pass.
  function cleanMeasures(m) {
    var out = {};
    if (!m || typeof m !== 'object') return out;
    Object.keys(m).forEach(function (k) {
      var v = m[k];
      if (v === undefined || v === null) return;
      if (plausible(k, toNum(v))) return;
      Object.defineProperty(out, k, { value: v, enumerable: true, writable: true, configurable: true });
    });
    return out;
  }

  //   fires when (a, b both present)      key           text
  var RELATION_RULES = [
    ['unterbrust', 'brust', function (a, b) { return a >= b; }, 'unterbrust',
      'Unterbrust ist größer als Brust – vertauscht?'],
    ['innenbein', 'koerpergroesse', function (a, b) { return a > b * 0.6 + EPS; }, 'innenbein',
      'Innenbeinlänge ungewöhnlich lang im Verhältnis zur Körpergröße'],
    ['fussLinks', 'fussRechts', function (a, b) { return Math.abs(a - b) > 1.5 + EPS; }, 'fussRechts',
      'Füße unterscheiden sich um mehr als 1,5 cm – Messfehler?'],
    ['hals', 'brust', function (a, b) { return a > b * 0.6 + EPS; }, 'hals',
      'Halsumfang ungewöhnlich groß im Verhältnis zur Brust']
  ];

  function relationWarnings(m) {
    var out = [];
    if (!m || typeof m !== 'object') return out;
    RELATION_RULES.forEach(function (r) {
      var a = val(m[r[0]]);
      var b = val(m[r[1]]);
      if (a !== undefined && b !== undefined && r[2](a, b)) out.push({ key: r[3], text: r[4] });
    });
    return out;
  }

  // ---------------------------------------------------------------- export

  var Sizes = {
    round: round,
    fmtNum: fmtNum,
    half: half,
    nearest: nearest,
    setDecimal: setDecimal,
    measures: freeze(measures),
    plausible: plausible,
    relationWarnings: relationWarnings,
    cleanMeasures: cleanMeasures
  };

  root.Sizes = Sizes;
})(this);
