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
        'Schieb ein Buch hochkant zwischen den Beinen fest nach oben in den Schritt, die Oberkante waagerecht.',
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
      tip: 'Die Leibhöhe entscheidet, ob eine Hose hoch, normal oder tief sitzt.'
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
      tip: 'Die Fußbreite hilft bei der Wahl zwischen schmal und weit geschnittenen Schuhen.'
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
        'Oder leg einen Papierstreifen um den Finger, markiere die Überlappung und miss die Länge bis dorthin in mm.',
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
  // Only objects are visited: most table entries are numbers, and a call for each of them made
  // this the hottest code of the page's start.
  function freeze(o) {
    if (!Object.isFrozen(o)) {
      Object.freeze(o);
      var keys = Object.keys(o);
      for (var i = 0; i < keys.length; i++) {
        var v = o[keys[i]];
        if (v !== null && typeof v === 'object') freeze(v);
      }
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
    var keys = Object.keys(m);
    for (var i = 0; i < keys.length; i++) {
      var k = keys[i];
      var v = m[k];
      if (v === undefined || v === null || plausible(k, toNum(v))) continue;
      // A "__proto__" key from parsed JSON must stay a plain entry, not become the prototype.
      if (k === '__proto__') Object.defineProperty(out, k, { value: v, enumerable: true, writable: true, configurable: true });
      else out[k] = v;
    }
    return out;
  }

  // Checks between two measures, in order: [measure a, measure b, fires when (a, b), key, text].
  // A rule applies only when both measures are present.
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

  // ---------------------------------------------------------------- lengths typed in inches

  // 1 in = 25.4 mm exactly; a result is kept in whole millimetres (0.1 cm, or 1 mm on the ring
  // finger), rounded half up like `round`.
  var MM_PER_INCH_X10 = 254;
  // Feet make sense only for a body height; on other measures "34'" is a slip of the key.
  var FEET_KEYS = { koerpergroesse: true };
  var VULGAR = { '½': [1, 2], '¼': [1, 4], '¾': [3, 4], '⅓': [1, 3], '⅔': [2, 3],
    '⅛': [1, 8], '⅜': [3, 8], '⅝': [5, 8], '⅞': [7, 8] };

  // A number as typed on a tape: "34", "34,5", "34.5", "13 1/2", "13½", "1/2", "½". Whole parts
  // up to four digits, decimals and fractions up to three, so the integer arithmetic below stays
  // exact even for feet and inches together.
  var NUM = '(\\d{1,4}(?:[.,]\\d{1,3})?|\\d{1,4}\\s+\\d{1,3}\\/\\d{1,3}|\\d{1,4}\\s*[½¼¾⅓⅔⅛⅜⅝⅞]|\\d{1,3}\\/\\d{1,3}|[½¼¾⅓⅔⅛⅜⅝⅞])';
  var IN_UNIT = '(?:"|inch(?:es)?|in|zoll)';
  var FT_UNIT = "(?:'|feet|foot|ft|fuß|fuss)";
  var INCH_RE = new RegExp('^' + NUM + '\\s*' + IN_UNIT + '$');
  // Feet, optionally followed by inches whose mark may be left out ("5'7").
  var FEET_RE = new RegExp('^' + NUM + '\\s*' + FT_UNIT + '(?:\\s*' + NUM + '(?:\\s*' + IN_UNIT + ')?)?$');

  // A typed number as an exact fraction [numerator, denominator], or null when it is not one
  // (a zero denominator, an improper fraction such as "3/2" or the "131/2" of a missed blank).
  function fraction(s) {
    var m = /^(\d+)(?:[.,](\d+))?$/.exec(s);
    if (m) {
      var den = Math.pow(10, m[2] ? m[2].length : 0);
      return [Number(m[1]) * den + (m[2] ? Number(m[2]) : 0), den];
    }
    var whole;
    var f;
    if ((m = /^(?:(\d+)\s+)?(\d+)\/(\d+)$/.exec(s))) {
      whole = m[1];
      f = [Number(m[2]), Number(m[3])];
    } else if ((m = /^(\d*)\s*([½¼¾⅓⅔⅛⅜⅝⅞])$/.exec(s))) {
      whole = m[1];
      f = VULGAR[m[2]];
    } else {
      return null;
    }
    if (f[0] < 1 || f[0] >= f[1]) return null;
    return [(whole ? Number(whole) : 0) * f[1] + f[0], f[1]];
  }

  // Length text typed in inches, or in feet and inches on a body height, read for the field of
  // measure `key`: {value, unit, inches, feet, text} with the value in the field's unit and a
  // German line saying what was read ("34 Zoll = 86,4 cm", "5 Fuß 7 Zoll = 170,2 cm"), or null
  // when the text is no such length. A plain number is not read here; the page takes it as
  // typed. Weight and unknown keys take no inches; zero and negative lengths are refused.
  function parseLength(text, key) {
    var e = has(measureByKey, key) ? measureByKey[key] : undefined;
    if (!e || (e.unit !== 'cm' && e.unit !== 'mm') || typeof text !== 'string' || text.length > 60) return null;
    var t = text.trim().toLowerCase()
      .replace(/[\u00a0\u202f]/g, ' ')
      .replace(/[’′‘´`]/g, "'")
      .replace(/''|[″”“]/g, '"');
    var feet = null;
    var inches;
    var m = INCH_RE.exec(t);
    if (m) {
      inches = fraction(m[1]);
    } else if ((m = FEET_RE.exec(t)) && FEET_KEYS[key]) {
      feet = fraction(m[1]);
      inches = m[2] === undefined ? [0, 1] : fraction(m[2]);
      // Inches after feet are what is left below a foot: 5'13" is a slip.
      if (!feet || !inches || inches[0] >= 12 * inches[1]) return null;
    } else {
      return null;
    }
    if (!inches) return null;
    // All inches as one fraction n/d, then millimetres = n/d × 25.4, rounded half up.
    var n = inches[0];
    var d = inches[1];
    if (feet) {
      n = feet[0] * 12 * d + inches[0] * feet[1];
      d = feet[1] * d;
    }
    var mm = Math.floor((2 * n * MM_PER_INCH_X10 + 10 * d) / (20 * d));
    if (n <= 0 || mm <= 0) return null;
    var value = e.unit === 'mm' ? mm : mm / 10;
    var ft = feet ? feet[0] / feet[1] : undefined;
    var read = !feet ? fmtNum(n / d, 3) + ' Zoll'
      : fmtNum(ft, 3) + ' Fuß' + (m[2] === undefined ? '' : ' ' + fmtNum(inches[0] / inches[1], 3) + ' Zoll');
    return {
      value: value, unit: e.unit, inches: n / d, feet: ft,
      text: read + ' = ' + fmtNum(value, e.unit === 'mm' ? 0 : 1) + ' ' + e.unit
    };
  }

  // ---------------------------------------------------------------- clothing: women, men, children

  var clothingSizesDamen = [30, 32, 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58];
  var clothingSizesHerren = [42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64];

  var intlDamen = {
    30: 'XXS', 32: 'XXS', 34: 'XS', 36: 'S', 38: 'M', 40: 'L', 42: 'XL', 44: 'XXL', 46: 'XXL',
    48: '3XL', 50: '3XL', 52: '4XL', 54: '4XL', 56: '5XL', 58: '5XL'
  };
  var jpDamen = { 32: '5', 34: '7', 36: '9', 38: '11', 40: '13', 42: '15', 44: '17', 46: '19', 48: '21' };

  // Women's body measures in cm per size (standard outerwear table, body height 168 cm).
  var bodyDamen = [
    //  de   chest         waist            hip
    { de: 32, brust: 76, taille: 62, huefte: 86 },
    { de: 34, brust: 80, taille: 65, huefte: 90 },
    { de: 36, brust: 84, taille: 68, huefte: 94 },
    { de: 38, brust: 88, taille: 72, huefte: 97 },
    { de: 40, brust: 92, taille: 76, huefte: 100 },
    { de: 42, brust: 96, taille: 80, huefte: 103 },
    { de: 44, brust: 100, taille: 84, huefte: 106 },
    { de: 46, brust: 104, taille: 88, huefte: 109 },
    { de: 48, brust: 110, taille: 94.5, huefte: 114 },
    { de: 50, brust: 116, taille: 101, huefte: 119 },
    { de: 52, brust: 122, taille: 107.5, huefte: 124 },
    { de: 54, brust: 128, taille: 114, huefte: 129 },
    { de: 56, brust: 134, taille: 120.5, huefte: 134 },
    { de: 58, brust: 140, taille: 127, huefte: 139 }
  ];

  var intlHerren = {
    42: 'XXS', 44: 'XS', 46: 'S', 48: 'M', 50: 'L', 52: 'XL', 54: 'XXL', 56: '3XL', 58: '3XL',
    60: '4XL', 62: '4XL', 64: '5XL'
  };

  // Men's body measures in cm per size and the body heights its normal length is made for.
  var bodyHerren = [
    //  de   chest          waist          normal height
    { de: 42, brust: 84, taille: 71, h: [162, 166] },
    { de: 44, brust: 88, taille: 75.5, h: [166, 170] },
    { de: 46, brust: 92, taille: 79.5, h: [168, 173] },
    { de: 48, brust: 96, taille: 83.5, h: [171, 176] },
    { de: 50, brust: 100, taille: 87.5, h: [174, 179] },
    { de: 52, brust: 104, taille: 92, h: [177, 182] },
    { de: 54, brust: 108, taille: 97, h: [180, 184] },
    { de: 56, brust: 112, taille: 102, h: [182, 186] },
    { de: 58, brust: 116, taille: 107, h: [183, 187] },
    { de: 60, brust: 120, taille: 112, h: [184, 188] },
    { de: 62, brust: 124, taille: 117, h: [185, 189] },
    { de: 64, brust: 128, taille: 122, h: [186, 190] }
  ];

  // Normal men's size → its short ("untersetzt") and slim long size.
  var herrenKurz = { 44: 22, 46: 23, 48: 24, 50: 25, 52: 26, 54: 27, 56: 28, 58: 29, 60: 30, 62: 31, 64: 32 };
  var herrenLang = { 44: 88, 46: 90, 48: 94, 50: 98, 52: 102, 54: 106, 56: 110, 58: 114, 60: 118 };

  var herrenAllSizes = [22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32]
    .concat(clothingSizesHerren, [88, 90, 94, 98, 102, 106, 110, 114, 118]);

  var laengeLabel = { kurz: 'Kurzgröße', lang: 'Langgröße', normal: 'Normalgröße' };

  // Children's sizes: a size names the largest body height in cm it is made for.
  var kinder = [
    //   cm      age            UK             US
    { cm: 50, alter: '0–1 Mon.', uk: 'Neugeboren', us: 'NB' },
    { cm: 56, alter: '1–2 Mon.', uk: '0–1 M', us: '0–3 M' },
    { cm: 62, alter: '2–4 Mon.', uk: '0–3 M', us: '3 M' },
    { cm: 68, alter: '4–6 Mon.', uk: '3–6 M', us: '6 M' },
    { cm: 74, alter: '6–9 Mon.', uk: '6–9 M', us: '9 M' },
    { cm: 80, alter: '9–12 Mon.', uk: '9–12 M', us: '12 M' },
    { cm: 86, alter: '12–18 Mon.', uk: '12–18 M', us: '18 M' },
    { cm: 92, alter: '18–24 Mon.', uk: '18–24 M', us: '2T' },
    { cm: 98, alter: '2–3 J.', uk: '2–3 J', us: '3T' },
    { cm: 104, alter: '3–4 J.', uk: '3–4 J', us: '4T' },
    { cm: 110, alter: '4–5 J.', uk: '4–5 J', us: '5' },
    { cm: 116, alter: '5–6 J.', uk: '5–6 J', us: '6' },
    { cm: 122, alter: '6–7 J.', uk: '6–7 J', us: '7' },
    { cm: 128, alter: '7–8 J.', uk: '7–8 J', us: '8' },
    { cm: 134, alter: '8–9 J.', uk: '8–9 J', us: '9' },
    { cm: 140, alter: '9–10 J.', uk: '9–10 J', us: '10' },
    { cm: 146, alter: '10–11 J.', uk: '10–11 J', us: '11' },
    { cm: 152, alter: '11–12 J.', uk: '11–12 J', us: '12' },
    { cm: 158, alter: '12–13 J.', uk: '12–13 J', us: '14' },
    { cm: 164, alter: '13–14 J.', uk: '13–14 J', us: '16' },
    { cm: 170, alter: '14–15 J.', uk: '14–15 J', us: '18' },
    { cm: 176, alter: '15–16 J.', uk: '15–16 J', us: '20' }
  ];
  var kinderGroessen = kinder.map(function (r) { return r.cm; });

  function row(label, value) {
    return { label: label, value: value };
  }

  // Table lookup by a number; "–" where the table has no entry.
  function lookup(table, n) {
    return has(table, n) ? table[n] : DASH;
  }

  function damenKurz(de) {
    return de >= 34 && de <= 58 ? de / 2 : undefined;
  }

  function damenLang(de) {
    return de >= 34 && de <= 50 ? de * 2 : undefined;
  }

  function orDash(n) {
    return n === undefined ? DASH : plain(n);
  }

  function clothingDamen(de) {
    var n = val(de);
    if (n === undefined) return undefined;
    return [
      row('DE / AT / NL', plain(n)),
      row('FR / BE / ES', plain(n + 2)),
      row('IT', plain(n + 6)),
      row('UK / AUS', plain(n - 26)),
      row('US / CA', plain(Math.max(0, n - 30))),
      row('International', lookup(intlDamen, n)),
      row('JP', lookup(jpDamen, n)),
      row('Kurzgröße', orDash(damenKurz(n))),
      row('Langgröße', orDash(damenLang(n)))
    ];
  }

  function clothingHerren(de) {
    var n = val(de);
    if (n === undefined) return undefined;
    return [
      row('DE / AT / NL', plain(n)),
      row('IT / FR', plain(n)),
      row('UK / US (Brust in Zoll)', plain(n - 10)),
      row('International', lookup(intlHerren, n)),
      row('Kurzgröße (untersetzt)', has(herrenKurz, n) ? plain(herrenKurz[n]) : DASH),
      row('Langgröße (schlank)', has(herrenLang, n) ? plain(herrenLang[n]) : DASH)
    ];
  }

  function clothingKinder(cm) {
    var n = val(cm);
    if (n === undefined) return undefined;
    var r = nearest(kinder, n, 'cm');
    return [
      row('DE / EU (Körpergröße)', plain(r.cm)),
      row('Alter (Richtwert)', r.alter),
      row('UK', r.uk),
      row('US', r.us)
    ];
  }

  // The size to buy for a body height: up to half a centimetre above a size still takes it.
  function kinderFromHeight(h) {
    var n = val(h);
    if (n === undefined) return undefined;
    for (var i = 0; i < kinder.length; i++) {
      if (kinder[i].cm >= n - 0.5) return kinder[i].cm;
    }
    return kinder[kinder.length - 1].cm;
  }

  // The size number of the short or long variant of a German size, or no result.
  function variant(kind, de, laenge) {
    var n = val(de);
    if (n === undefined || !laenge || laenge === 'normal') return undefined;
    if (kind === 'damen') {
      if (laenge === 'kurz') return damenKurz(n);
      if (laenge === 'lang') return damenLang(n);
      return undefined;
    }
    if (kind === 'herren') {
      var t = laenge === 'kurz' ? herrenKurz : herrenLang;
      return has(t, n) ? t[n] : undefined;
    }
    return undefined;
  }

  function bodyRow(table, de) {
    for (var i = 0; i < table.length; i++) {
      if (table[i].de === de) return table[i];
    }
    return undefined;
  }

  // "kurz", "lang" or "normal" for a body height; men are judged against the heights of
  // their size (size 50 when it has none).
  function laengeFromHeight(kind, h, de) {
    var n = val(h);
    if (n === undefined || kind === 'kinder') return undefined;
    if (kind === 'damen') return n < 165 ? 'kurz' : n > 172 ? 'lang' : 'normal';
    var r = bodyRow(bodyHerren, val(de)) || bodyRow(bodyHerren, 50);
    return n < r.h[0] - 3 ? 'kurz' : n > r.h[1] + 3 ? 'lang' : 'normal';
  }

  // The normal men's size behind a short or long size; any other value is returned as is.
  function normalHerren(v) {
    var n = toNum(v);
    var k;
    for (k in herrenKurz) if (herrenKurz[k] === n) return Number(k);
    for (k in herrenLang) if (herrenLang[k] === n) return Number(k);
    return n !== n ? undefined : n;
  }

  // {lo, hi, a, b} when value lies in the middle 40 % between two neighbouring rows of an
  // ascending body table; the first pair that contains the value decides.
  function between(table, key, value) {
    var x = val(value);
    if (x === undefined) return undefined;
    for (var i = 0; i + 1 < table.length; i++) {
      var a = table[i][key];
      var b = table[i + 1][key];
      if (a <= x && x <= b) {
        var f = (x - a) / (b - a);
        if (f >= 0.3 - EPS && f <= 0.7 + EPS) return { lo: table[i].de, hi: table[i + 1].de, a: a, b: b };
        return undefined;
      }
    }
    return undefined;
  }

  // ---------------------------------------------------------------- shoes, socks, shirts

  var INCH = 2.54;

  // Sock bands of EU sizes [from, to].
  var SOCKS = [[19, 22], [23, 26], [27, 30], [31, 34], [35, 38], [39, 42], [43, 46], [47, 50]];

  // Collar size in inches by collar size in whole cm.
  var collarInch = {
    35: 14, 36: 14, 37: 14.5, 38: 15, 39: 15.5, 40: 15.75, 41: 16, 42: 16.5,
    43: 17, 44: 17.5, 45: 17.75, 46: 18, 47: 18.5, 48: 19, 49: 19.25, 50: 19.75
  };

  // Collar letters by the largest collar size in cm they cover; above the last, "3XL".
  var COLLAR_LETTERS = [[36, 'XS'], [38, 'S'], [40, 'M'], [42, 'L'], [44, 'XL'], [46, 'XXL']];

  var SLEEVES = [[61, 'kurzer Arm (≈ 59–61)'], [66, 'Normal (64/65)'], [70, 'Extralang (69)']];

  // Width classes by foot breadth ÷ length: [ratio below, name, women, men, children].
  var WIDTHS = [
    [0.355, 'schmal', 'E–F', 'F', 'S'],
    [0.385, 'normal', 'F–G', 'G', 'M'],
    [0.41, 'weit', 'H', 'H', 'W'],
    [Infinity, 'sehr weit', 'K', 'K', 'W']
  ];

  function socksFromEU(eu) {
    var n = val(eu);
    if (n === undefined) return DASH;
    for (var i = 0; i < SOCKS.length; i++) {
      if (SOCKS[i][0] - 0.5 <= n && n <= SOCKS[i][1] + 0.5) return SOCKS[i][0] + '–' + SOCKS[i][1];
    }
    return DASH;
  }

  // Every shoe system follows from the last: last = EU ÷ 1.5 cm, foot = last − 1.5 cm.
  function shoeFromEU(eu) {
    var n = val(eu);
    if (n === undefined) return undefined;
    var last = n / 1.5;
    var raw = last / INCH * 3 - 25;
    var foot = fmtNum(round(last - 1.5, 0.5));
    var rows = [row('EU / DE', fmtNum(n))];
    if (raw >= 0.75) {
      var uk = round(raw, 0.5);
      rows.push(row('UK', half(uk)), row('US Herren', half(uk + 1)), row('US Damen', half(uk + 2.5)));
    } else {
      var ukKid = round(last / INCH * 3 - 12, 0.5);
      rows.push(row('UK', half(ukKid) + ' (Kinder)'), row('US', half(ukKid + 0.5) + ' (Kinder)'));
    }
    rows.push(row('Fußlänge (Mondopoint)', foot + ' cm'), row('JP', foot), row('Socken', socksFromEU(n)));
    return rows;
  }

  // EU size for a foot length: 1.5 cm of room in front of the toes.
  function euFromFoot(footCm) {
    var n = val(footCm);
    return n === undefined ? undefined : round((n + 1.5) * 1.5, 0.5);
  }

  // EU size for a UK size (UK 0 is a real size, so zero is not absent here).
  function euFromUK(uk, kids) {
    var n = toNum(uk);
    if (n !== n) return undefined;
    var lastInch = (n + (kids ? 12 : 25)) / 3;
    return round(lastInch * INCH * 1.5, 0.5);
  }

  function shoeWidth(kind, len, breite) {
    var l = val(len);
    var b = val(breite);
    if (l === undefined || b === undefined) return undefined;
    var r = b / l;
    var cls = 0;
    while (r >= WIDTHS[cls][0] - EPS) cls++;
    var w = WIDTHS[cls];
    var kinderKind = kind === 'kinder';
    return {
      cls: cls,
      name: w[1],
      code: kinderKind ? w[4] : kind === 'herren' ? w[3] : w[2],
      system: kinderKind ? 'WMS' : 'Weite',
      ratio: r
    };
  }

  function sleeveClass(cm) {
    var n = val(cm);
    if (n === undefined) return '';
    for (var i = 0; i < SLEEVES.length; i++) {
      if (n <= SLEEVES[i][0] + EPS) return SLEEVES[i][1];
    }
    return 'Superlang (72)';
  }

  function collarLetter(cm) {
    for (var i = 0; i < COLLAR_LETTERS.length; i++) {
      if (cm <= COLLAR_LETTERS[i][0] + EPS) return COLLAR_LETTERS[i][1];
    }
    return '3XL';
  }

  function isHalfStep(v) {
    return Math.abs(v * 2 - Math.round(v * 2)) < EPS;
  }

  function shirtFromCollar(cm, arm) {
    var n = val(cm);
    if (n === undefined) return undefined;
    var whole = Math.round(n);
    var inch = has(collarInch, whole) ? collarInch[whole] : round(n / INCH, 0.25);
    var rows = [
      row('Kragenweite DE / EU', fmtNum(n) + ' cm'),
      row('UK / US (Zoll)', isHalfStep(inch) ? half(inch) : fmtNum(inch, 2)),
      row('International', collarLetter(n))
    ];
    var a = val(arm);
    if (a !== undefined) rows.push(row('Ärmellänge', fmtNum(a) + ' cm · ' + sleeveClass(a)));
    return rows;
  }

  // ---------------------------------------------------------------- jeans, bras, rings, hats, gloves

  // Jeans width W → German size; women's double sizes where a W lies between two sizes.
  var jeansDamen = {
    24: '32', 25: '32', 26: '34', 27: '34/36', 28: '36', 29: '38', 30: '38/40', 31: '40', 32: '40/42',
    33: '42', 34: '44', 35: '44/46', 36: '46', 37: '46/48', 38: '48', 39: '48/50', 40: '50', 42: '52', 44: '54'
  };
  var jeansHerren = {
    28: 42, 29: 44, 30: 46, 31: 46, 32: 48, 33: 50, 34: 50, 36: 52, 38: 54, 40: 56, 42: 58, 44: 60, 46: 62
  };

  // Women's waist range in cm per W, after a retailer's table: [W, low, high].
  var jeansWaistDamen = [
    [25, 61, 63], [26, 64, 66], [27, 65.5, 68], [28, 67, 70], [29, 71, 74], [30, 73, 76],
    [31, 75, 78], [32, 77, 80], [33, 79, 82], [34, 83, 87], [35, 85.5, 90], [36, 88, 93],
    [37, 91, 96], [38, 94, 99], [39, 97, 102.5], [40, 100, 106], [42, 107, 112], [44, 113, 119]
  ].map(function (r) { return { w: r[0], mid: (r[1] + r[2]) / 2 }; });

  var cupsDE = ['AA', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'];
  var cupsUK = ['AA', 'A', 'B', 'C', 'D', 'DD', 'E', 'F', 'FF', 'G', 'GG', 'H'];
  var cupsUS = ['AA', 'A', 'B', 'C', 'D', 'DD/E', 'DDD/F', 'G', 'H', 'I', 'J', 'K'];
  var BAND_MIN = 60;
  var BAND_MAX = 120;

  var UK_LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';

  // Hat letters by head circumference: below the bound in cm.
  var HAT_LETTERS = [[54, 'XS'], [56, 'S'], [58, 'M'], [60, 'L'], [62, 'XL']];

  // Glove letters: the largest glove size in inches each letter covers; the last letter is open.
  var GLOVE_HERREN = [[7.5, 'XS'], [8, 'S'], [8.5, 'M'], [9, 'L'], [9.5, 'XL'], [10, 'XXL'], [Infinity, '3XL']];
  var GLOVE_DAMEN = [[6, 'XS'], [6.5, 'S'], [7, 'M'], [7.5, 'L'], [8, 'XL'], [Infinity, 'XXL']];

  function sortedKeys(table) {
    return Object.keys(table).map(Number).sort(function (a, b) { return a - b; });
  }
  var jeansDamenW = sortedKeys(jeansDamen);
  var jeansHerrenW = sortedKeys(jeansHerren);

  function jeans(w, l, kind) {
    var W = val(w);
    var L = val(l);
    if (W === undefined && L === undefined) return undefined;
    var rows = [];
    if (W !== undefined) {
      rows.push(row('Weite W', 'W' + plain(W) + ' (≈ ' + fmtNum(W * INCH, 0) + ' cm Bund)'));
      if (kind !== 'kinder') {
        var men = kind === 'herren';
        var entry = String((men ? jeansHerren : jeansDamen)[nearest(men ? jeansHerrenW : jeansDamenW, W)]);
        rows.push(row('Konfektion DE (Richtwert)', entry));
        var letters = men ? intlHerren : intlDamen;
        var first = parseInt(entry, 10);
        if (has(letters, first)) rows.push(row('International', letters[first]));
      }
    }
    if (L !== undefined) rows.push(row('Länge L', 'L' + plain(L) + ' (≈ ' + fmtNum(L * INCH, 0) + ' cm Innenbein)'));
    return rows;
  }

  // The W for a waist circumference: women by the mid-points of the retailer's ranges.
  function jeansWFromWaist(kind, cm) {
    var n = val(cm);
    if (n === undefined) return undefined;
    if (kind === 'damen') return nearest(jeansWaistDamen, n, 'mid').w;
    return round(n / INCH);
  }

  function cupIndex(cup) {
    return typeof cup === 'string' ? cupsDE.indexOf(cup) : -1;
  }

  function bra(band, cup) {
    var b = val(band);
    var i = cupIndex(typeof cup === 'string' ? cup.toUpperCase() : cup);
    if (b === undefined || i < 0) return undefined;
    var ukBand = plain(b / 2.5 + 4);
    var itBand = (b - 65) / 5;
    return [
      row('DE / EU / AT', plain(b) + cupsDE[i]),
      row('FR / BE / ES', plain(b + 15) + cupsDE[i]),
      row('IT', (itBand < 0 ? '0' : plain(itBand)) + ' ' + cupsDE[i]),
      row('UK / AUS', ukBand + cupsUK[i]),
      row('US', ukBand + cupsUS[i])
    ];
  }

  // {band, cup}: the under-bust to the nearest 5 cm, and one cup per 2 cm of difference above 10.
  function braFromBody(unterbrust, brust) {
    var u = val(unterbrust);
    var b = val(brust);
    if (u === undefined || b === undefined || b <= u) return undefined;
    var band = Math.max(BAND_MIN, round(u, 5));
    var pos = Math.floor((b - u - 10) / 2 + EPS);
    return { band: band, cup: cupsDE[Math.min(11, Math.max(0, pos))] };
  }

  // Sister sizes: one band up with one cup down, then one band down with one cup up.
  function braSisters(band, cup) {
    var b = val(band);
    var i = cupIndex(cup);
    var out = [];
    if (b === undefined || i < 0) return out;
    if (i > 0 && b + 5 <= BAND_MAX) out.push(plain(b + 5) + cupsDE[i - 1]);
    if (i < 11 && b - 5 >= BAND_MIN) out.push(plain(b - 5) + cupsDE[i + 1]);
    return out;
  }

  function ringUK(pos) {
    if (pos < 0) return DASH;
    if (pos >= 26) return 'Z+' + half(pos - 25);
    var i = Math.floor(pos);
    return UK_LETTERS.charAt(i) + (pos - i > 0.25 ? '½' : '');
  }

  // u is the inner circumference in mm; US 0 is 11.63 mm across, each step 0.8128 mm more.
  function ring(umfangMm) {
    var u = val(umfangMm);
    if (u === undefined) return undefined;
    var d = u / Math.PI;
    var us = round((d - 11.63) / 0.8128, 0.25);
    var pos = round(2 * us - 0.5, 0.5);
    return [
      row('DE / AT (Umfang mm)', fmtNum(u, 1)),
      row('Innendurchmesser', fmtNum(d, 1) + ' mm'),
      row('US / CA', isHalfStep(us) ? half(us) : fmtNum(us, 2)),
      row('UK / AUS', ringUK(pos)),
      row('FR / IT / ES / CH', fmtNum(u - 40, 1)),
      row('JP', plain(Math.max(1, round(us * 2.4 - 2.8))))
    ];
  }

  function gcd(a, b) {
    return b ? gcd(b, a % b) : a;
  }

  // A hat size in eighths of an inch: "7", "7 1/8", "7 1/2".
  function eighths(v) {
    var whole = Math.floor(v);
    var e = round((v - whole) * 8);
    if (e === 0) return plain(whole);
    if (e === 8) return plain(whole + 1);
    var g = gcd(e, 8);
    return plain(whole) + ' ' + e / g + '/' + 8 / g;
  }

  function hat(cm) {
    var n = val(cm);
    if (n === undefined) return undefined;
    var us = n / INCH / Math.PI;
    var letter = 'XXL';
    for (var i = HAT_LETTERS.length - 1; i >= 0; i--) if (n < HAT_LETTERS[i][0]) letter = HAT_LETTERS[i][1];
    return [
      row('DE / EU (cm)', fmtNum(n)),
      row('US', eighths(us)),
      row('UK', eighths(us - 1 / 8)),
      row('International', letter)
    ];
  }

  function glove(cm, kind) {
    var n = val(cm);
    if (n === undefined) return undefined;
    var size = round(n / INCH, 0.5);
    var bounds = kind === 'herren' ? GLOVE_HERREN : GLOVE_DAMEN;
    var i = 0;
    while (size > bounds[i][0]) i++;
    return [
      row('Handumfang', fmtNum(n) + ' cm'),
      row('Handschuhgröße (Zoll)', half(size)),
      row('International', bounds[i][1])
    ];
  }

  // ---------------------------------------------------------------- measurement age and growth

  var MONTH_DAYS = 30.44;
  var DAY_MS = 86400000;
  var FOOT_KEYS = { fussLinks: true, fussRechts: true, fussBreite: true };

  // Days since 1970-01-01 of a YYYY-MM-DD date, or undefined. Counted in UTC so that the local
  // time zone and daylight saving never shift a day.
  function dayNumber(date) {
    var m = typeof date === 'string' ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(date) : null;
    if (!m) return undefined;
    var y = Number(m[1]);
    var mo = Number(m[2]) - 1;
    var d = Number(m[3]);
    var t = new Date(Date.UTC(y, mo, d));
    t.setUTCFullYear(y); // Date.UTC reads years 0–99 as 1900–1999
    if (t.getUTCMonth() !== mo || t.getUTCDate() !== d) return undefined;
    return Math.round(t.getTime() / DAY_MS);
  }

  function dateText(days) {
    var t = new Date(days * DAY_MS);
    var y = t.getUTCFullYear();
    return (y < 1000 ? ('000' + y).slice(-4) : String(y)) + '-' +
      ('0' + (t.getUTCMonth() + 1)).slice(-2) + '-' + ('0' + t.getUTCDate()).slice(-2);
  }

  function monthsBetween(a, b) {
    var da = dayNumber(a);
    var db = dayNumber(b);
    if (da === undefined || db === undefined) return undefined;
    return (db - da) / MONTH_DAYS;
  }

  // The calendar date m months (of 30.44 days, rounded to whole days) after date.
  function addMonths(date, m) {
    var d = dayNumber(date);
    return d === undefined ? undefined : dateText(d + Math.round(m * MONTH_DAYS));
  }

  function staleLimit(kind, key) {
    if (kind === 'kinder') return has(FOOT_KEYS, key) ? 3 : 6;
    return key === 'gewicht' ? 6 : 12;
  }

  function staleness(kind, key, date, today) {
    if (!date) return undefined;
    var months = monthsBetween(date, today);
    var limit = staleLimit(kind, key);
    if (months === undefined || !(months > limit)) return undefined;
    return { months: Math.floor(months), limit: limit };
  }

  // Growth in cm per month from the first and last dated value of a measure, or the default
  // when the history is too short or gives an implausible rate.
  function growthRate(p, key, def) {
    var points = [];
    (Array.isArray(p.history) ? p.history : []).forEach(function (h) {
      if (!h || h.key !== key) return;
      var day = dayNumber(h.date);
      var v = val(h.value);
      if (day !== undefined && v !== undefined) points.push({ day: day, v: v });
    });
    var cur = val(p.measures && p.measures[key]);
    var curDay = dayNumber(p.measuredAt && p.measuredAt[key]);
    if (cur !== undefined && curDay !== undefined) points.push({ day: curDay, v: cur });
    // Array sort is stable: on equal dates the current value stays last.
    points.sort(function (a, b) { return a.day - b.day; });
    if (points.length >= 2) {
      var first = points[0];
      var last = points[points.length - 1];
      var span = (last.day - first.day) / MONTH_DAYS;
      var rate = (last.v - first.v) / span;
      if (span >= 2 && rate > 0 && rate < def * 4) return { rate: rate, from: 'aus deinem Verlauf' };
    }
    return { rate: def, from: 'Richtwert' };
  }

  // Measured value, date, age in months, rate and today's estimate of one measure, or undefined.
  function estimate(p, key, def, today) {
    var measured = val(p.measures && p.measures[key]);
    var date = p.measuredAt && p.measuredAt[key];
    var months = monthsBetween(date, today);
    if (measured === undefined || months === undefined) return undefined;
    var r = growthRate(p, key, def);
    var age = Math.max(0, months);
    return {
      measured: measured, date: date, age: age, rate: r.rate, rateFrom: r.from,
      est: measured + r.rate * age
    };
  }

  function footForecast(p, today) {
    var m = p.measures || {};
    var side = (val(m.fussLinks) || 0) >= (val(m.fussRechts) || 0) ? 'fussLinks' : 'fussRechts';
    var f = estimate(p, side, 0.1, today);
    if (!f) return undefined;
    f.buyEU = round((f.est + 1.5) * 1.5, 0.5);
    var size = val(p.sizes && p.sizes.schuh);
    if (size !== undefined) {
      // Too small once less than 1 cm of room is left in front of the toes.
      var limit = size / 1.5 - 1;
      f.current = size;
      f.tooSmall = f.est >= limit;
      f.fitsUntil = f.tooSmall ? today : addMonths(today, (limit - f.est) / f.rate);
    }
    return f;
  }

  function heightForecast(p, today) {
    var h = estimate(p, 'koerpergroesse', 0.5, today);
    if (!h) return undefined;
    // The size that still fits the height six months ahead.
    h.buySize = kinderFromHeight(h.est + h.rate * 6);
    var size = val(p.sizes && p.sizes.oberteil);
    if (size !== undefined) {
      var limit = size + 2;
      h.current = size;
      h.tooSmall = h.est > limit;
      h.fitsUntil = h.tooSmall ? today : addMonths(today, (limit - h.est) / h.rate);
      h.next = undefined;
      for (var i = 0; i < kinder.length && h.next === undefined; i++) {
        if (kinder[i].cm > size) h.next = kinder[i].cm;
      }
    }
    return h;
  }

  // Forecast for a child: {foot, height}, each part only when it can be computed.
  function growth(p, today) {
    if (!p || p.kind !== 'kinder' || dayNumber(today) === undefined) return undefined;
    var foot = footForecast(p, today);
    var height = heightForecast(p, today);
    if (!foot && !height) return undefined;
    var out = {};
    if (foot) out.foot = foot;
    if (height) out.height = height;
    return out;
  }

  // ---------------------------------------------------------------- size advisor from body measures

  var LAENGE_NOTES = {
    damen: {
      kurz: 'Für Frauen unter ca. 165 cm: Ärmel, Hosenbeine und Taillenhöhe passen besser.',
      lang: 'Für Frauen über ca. 172 cm: längere Ärmel, Beine und Oberkörper.'
    },
    herren: {
      kurz: 'Untersetzte Größen: kürzere Beine und Ärmel, mehr Weite am Bauch.',
      lang: 'Schlanke Langgrößen: längere Beine und Ärmel.'
    }
  };

  function suggestion(key, label, value, from, note, apply) {
    return { key: key, label: label, value: value, from: from, note: note || '', apply: apply };
  }

  // The size whose body measure is nearest, or 0 without a measure.
  function sizeBy(table, key, v) {
    return v === undefined ? 0 : nearest(table, v, key).de;
  }

  function isVariantLength(len) {
    return len === 'kurz' || len === 'lang';
  }

  function suggestKinder(h) {
    var size = kinderFromHeight(h);
    var next;
    for (var i = 0; i < kinder.length && next === undefined; i++) if (kinder[i].cm > size) next = kinder[i].cm;
    var nextText = next === undefined ? 'größer' : plain(next);
    var note = '';
    if (h - size > 0) note = 'Schon ' + fmtNum(h - size) + ' cm über ' + size + ' – bald ' + nextText;
    else if (size - h <= 2) note = 'Nur noch ' + fmtNum(size - h) + ' cm Luft – bald ' + nextText;
    return suggestion('kinder', 'Kindergröße', plain(size), 'Körpergröße (aufgerundet)', note,
      { oberteil: size, hose: size });
  }

  // Ready-to-wear size from chest, waist and hip (women), with notes on in-between measures.
  function suggestKonfektion(kind, body, g, s, len) {
    var found = [s.top, s.waist, s.hip].filter(function (x) { return x > 0; });
    if (!found.length) return undefined;
    var max = Math.max.apply(null, found);
    var min = Math.min.apply(null, found);
    var oberteil = s.top || max;
    var apply = { oberteil: oberteil, hose: s.bottom || max };
    var from = [];
    if (s.top) from.push('Oberteil ' + s.top);
    if (s.bottom) from.push('Hose ' + s.bottom);
    var notes = [];
    var b = between(body, 'brust', g.brust);
    if (g.brust !== undefined && b) {
      notes.push('Brust ' + fmtNum(g.brust) + ' cm liegt zwischen ' + b.lo + ' und ' + b.hi +
        ': tailliert oder enger Stoff → ' + b.hi + ', locker geschnitten → ' + b.lo);
    }
    var byHip = kind === 'damen' && s.hip >= s.waist;
    var measure = byHip ? 'huefte' : 'taille';
    b = between(body, measure, g[measure]);
    if (g[measure] !== undefined && b) {
      notes.push((byHip ? 'Hüfte ' : 'Taille ') + fmtNum(g[measure]) + ' cm liegt zwischen ' + b.lo + ' und ' +
        b.hi + ': mit Stretch → ' + b.lo + ', fester Stoff → ' + b.hi);
    }
    var v = isVariantLength(len) ? variant(kind, oberteil, len) : undefined;
    if (v !== undefined) notes.push(laengeLabel[len] + ': ' + oberteil + ' ≙ ' + plain(v));
    return suggestion('konfektion', 'Konfektionsgröße', max === min ? plain(max) : min + '–' + max,
      from.join(' · '), notes.join('\n'), apply);
  }

  function suggestLaenge(kind, height, len) {
    var stored = len === 'normal' ? '' : len;
    var note = len === 'normal' ? '' : LAENGE_NOTES[kind][len];
    return suggestion('laenge', 'Größenlänge', laengeLabel[len], 'Körpergröße ' + fmtNum(height) + ' cm', note,
      { laenge: stored, hoseLaenge: stored });
  }

  function suggestAnzug(g, len) {
    var jacket = sizeBy(bodyHerren, 'brust', g.brust);
    var trousers = sizeBy(bodyHerren, 'taille', g.taille);
    var apply = {};
    var value = [];
    if (jacket) {
      apply.sakko = variant('herren', jacket, len) || jacket;
      value.push('Sakko ' + apply.sakko);
    }
    if (trousers) {
      apply.anzugHose = variant('herren', trousers, len) || trousers;
      value.push('Hose ' + apply.anzugHose);
    }
    var from = 'Brust / Taille' + (isVariantLength(len) ? ' · ' + laengeLabel[len] : '');
    var note = jacket && trousers && jacket !== trousers ? 'Sakko und Hose einzeln kaufen (Baukasten-Anzug)' : '';
    return suggestion('anzug', 'Anzug', value.join(' · '), from, note, apply);
  }

  function suggestAdult(kind, g, out) {
    var body = kind === 'herren' ? bodyHerren : bodyDamen;
    var s = {
      top: sizeBy(body, 'brust', g.brust),
      waist: sizeBy(body, 'taille', g.taille),
      hip: kind === 'damen' ? sizeBy(body, 'huefte', g.huefte) : 0
    };
    s.bottom = kind === 'herren' ? s.waist : Math.max(s.hip, s.waist);
    var len = g.koerpergroesse === undefined ? undefined
      : laengeFromHeight(kind, g.koerpergroesse, s.top || s.waist);

    var konf = suggestKonfektion(kind, body, g, s, len);
    if (konf) out.push(konf);
    if (len) out.push(suggestLaenge(kind, g.koerpergroesse, len));
    if (g.hals !== undefined) {
      var c = round(g.hals + 1);
      out.push(suggestion('kragen', 'Kragenweite', c + ' cm', 'Halsumfang + 1 cm', '', { kragen: c }));
    }
    if (g.armlaenge !== undefined) {
      var a = round(g.armlaenge + 1);
      out.push(suggestion('hemdArm', 'Hemd-Ärmellänge', a + ' cm', 'Armlänge + 1 cm', sleeveClass(a), { hemdArm: a }));
    }
    if (kind === 'herren' && (g.brust !== undefined || g.taille !== undefined)) out.push(suggestAnzug(g, len));
    if (g.taille !== undefined) {
      var w = jeansWFromWaist(kind, g.taille);
      out.push(suggestion('jeansW', 'Jeans-Weite', 'W' + w, 'Taillenumfang', '', { jeansW: w }));
    }
    if (g.innenbein !== undefined) {
      var l = round(g.innenbein / INCH);
      out.push(suggestion('jeansL', 'Jeans-Länge', 'L' + l, 'Innenbeinlänge', '', { jeansL: l }));
    }
    var bh = kind === 'damen' ? braFromBody(g.unterbrust, g.brust) : undefined;
    if (bh) {
      out.push(suggestion('bh', 'BH-Größe', bh.band + bh.cup, 'Unterbrust / Brust',
        'Schwestergrößen: ' + braSisters(bh.band, bh.cup).join(', '), { braBand: bh.band, braCup: bh.cup }));
    }
  }

  // Shoes, hat, gloves and ring: the same for every kind.
  function suggestTail(kind, g, out) {
    var foot = Math.max(g.fussLinks || 0, g.fussRechts || 0);
    if (foot > 0) {
      var eu = euFromFoot(foot);
      var w = shoeWidth(kind, foot, g.fussBreite);
      out.push(suggestion('schuh', 'Schuhgröße', fmtNum(eu), 'längerer Fuß + 1,5 cm',
        w ? 'Weite: ' + w.name + ' (' + w.system + ' ' + w.code + ')' : '', { schuh: eu }));
    }
    if (g.kopf !== undefined) {
      var h = round(g.kopf);
      out.push(suggestion('hut', 'Hut / Mütze', plain(h), 'Kopfumfang', '', { hut: h }));
    }
    if (g.hand !== undefined) {
      var size = round(g.hand / INCH, 0.5);
      out.push(suggestion('handschuh', 'Handschuh', half(size), 'Handumfang', '', { handschuh: size }));
    }
    if (g.ringfinger !== undefined) {
      var r = round(g.ringfinger);
      out.push(suggestion('ring', 'Ringgröße', plain(r), 'Fingerumfang', '', { ring: r }));
    }
  }

  var ADVISOR_KEYS = ['koerpergroesse', 'hals', 'brust', 'unterbrust', 'taille', 'armlaenge', 'huefte',
    'innenbein', 'fussLinks', 'fussRechts', 'fussBreite', 'kopf', 'hand', 'ringfinger'];

  // Suggested sizes from a person's measures; implausible and absent measures are not used.
  function suggest(kind, raw) {
    // The filter of cleanMeasures, applied only to the measures read here: it runs per keystroke.
    var g = {};
    for (var i = 0; i < ADVISOR_KEYS.length; i++) {
      var k = ADVISOR_KEYS[i];
      var v = has(raw, k) ? raw[k] : undefined;
      g[k] = v === undefined || v === null || plausible(k, toNum(v)) ? undefined : val(v);
    }
    var out = [];
    if (kind === 'kinder') {
      if (g.koerpergroesse !== undefined) out.push(suggestKinder(g.koerpergroesse));
    } else if (kind === 'damen' || kind === 'herren') {
      suggestAdult(kind, g, out);
    }
    suggestTail(kind, g, out);
    return out;
  }

  // ---------------------------------------------------------------- garment advisor

  function field(k, label, unit, lo, hi, optional, hint) {
    var f = { k: k, label: label, unit: unit, range: [lo, hi] };
    if (optional) f.optional = true;
    f.hint = hint;
    return f;
  }

  var ALL_KINDS = ['damen', 'herren', 'kinder'];

  var GARMENTS = {
    oberteil: {
      label: 'Oberteil (T-Shirt, Pullover, Bluse)',
      kinds: ALL_KINDS.slice(),
      fields: [
        field('brustBreite', 'Brustbreite (flach)', 'cm', 20, 90, false,
          'Liegend, 2 cm unter den Achseln von Seitennaht zu Seitennaht'),
        field('aermel', 'Ärmellänge', 'cm', 40, 95, true,
          'Nur bei langen Ärmeln: von der Schulternaht bis zum Ärmelende')
      ],
      fit: {
        label: 'Wie sitzt es?',
        options: [['eng', 'eng anliegend'], ['normal', 'normal'], ['weit', 'locker / oversize']],
        def: 'normal'
      }
    },
    hemd: {
      label: 'Hemd / Bluse mit Kragen',
      kinds: ['damen', 'herren'],
      fields: [
        field('kragen', 'Kragenweite', 'cm', 28, 55, false,
          'Kragen öffnen und flach legen: Mitte Knopf bis Ende Knopfloch'),
        field('aermel', 'Ärmellänge', 'cm', 40, 95, true, 'Von der Schulternaht bis zum Manschettenende')
      ]
    },
    hose: {
      label: 'Hose / Jeans',
      kinds: ALL_KINDS.slice(),
      fields: [
        field('bundBreite', 'Bundweite (flach)', 'cm', 20, 80, false, 'Hose geschlossen, Bund flach von Kante zu Kante'),
        field('hueftBreite', 'Hüftweite (flach)', 'cm', 25, 90, true, 'Breiteste Stelle, etwa 18–20 cm unter dem Bund'),
        field('innenbein', 'Innenbeinlänge', 'cm', 20, 105, true, 'Von der Schrittnaht bis zum Saum')
      ],
      fit: {
        label: 'Stoff',
        options: [['fest', 'fester Stoff'], ['stretch', 'mit Stretch']],
        def: 'fest'
      }
    },
    schuh: {
      label: 'Schuhe',
      kinds: ALL_KINDS.slice(),
      fields: [
        field('innensohle', 'Länge der Innensohle', 'cm', 9, 36, false,
          'Einlegesohle herausnehmen, von der Ferse bis zur Spitze messen')
      ]
    },
    ring: {
      label: 'Ring',
      kinds: ALL_KINDS.slice(),
      fields: [field('durchmesser', 'Innendurchmesser', 'mm', 10, 26, false, 'Ring auf ein Lineal legen, innen von Kante zu Kante')]
    },
    hut: {
      label: 'Hut / Mütze',
      kinds: ALL_KINDS.slice(),
      fields: [field('innenUmfang', 'Innenumfang', 'cm', 38, 70, false, 'Maßband innen am Schweißband entlang rundherum')]
    }
  };

  // Ease of a top in cm of chest circumference, by fit.
  var TOP_EASE = { eng: 4, normal: 10, weit: 18 };

  // Children's chest circumference in cm by size.
  var kinderBrust = [
    [92, 52], [98, 54], [104, 56], [110, 58], [116, 60], [122, 63], [128, 65], [134, 67],
    [140, 70], [146, 73], [152, 76], [158, 79], [164, 82], [170, 85], [176, 88]
  ].map(function (r) { return { de: r[0], brust: r[1] }; });

  var MINUS = '\u2212';

  function garmentTop(kind, width, fit) {
    var f = has(TOP_EASE, fit) ? fit : 'normal';
    var circ = width * 2;
    var ease = TOP_EASE[f];
    var body = circ - ease;
    var table = kind === 'kinder' ? kinderBrust : kind === 'herren' ? bodyHerren : bodyDamen;
    var size = sizeBy(table, 'brust', body);
    var b = kind === 'kinder' ? undefined : between(table, 'brust', body);
    return suggestion('g-oberteil', 'Oberteile', plain(size),
      'Umfang ' + fmtNum(circ) + ' cm ' + MINUS + ' ' + ease + ' cm Zugabe ≈ Brust ' + fmtNum(body) + ' cm',
      b ? 'Zwischen ' + b.lo + ' und ' + b.hi + ': für mehr Spielraum ' + b.hi : '', { oberteil: size });
  }

  function garmentSleeve(sleeve) {
    var a = round(sleeve);
    return suggestion('g-arm', 'Hemd-Ärmellänge', a + ' cm', 'Ärmellänge des Kleidungsstücks', sleeveClass(a),
      { hemdArm: a });
  }

  function garmentTrousers(kind, v, fit, out) {
    var stretch = fit === 'stretch';
    if (v.bundBreite !== undefined) {
      var circ = v.bundBreite * 2;
      var w = round(circ / INCH);
      out.push(suggestion('g-jeansW', 'Jeans-Weite', 'W' + w, 'Bund ' + fmtNum(circ) + ' cm ÷ 2,54', '', { jeansW: w }));
      var waist = stretch ? circ + 2 : circ - 2;
      var hip = v.hueftBreite === undefined ? 0 : v.hueftBreite * 2 - (stretch ? 2 : 6);
      var men = kind === 'herren';
      var byWaist = sizeBy(men ? bodyHerren : bodyDamen, 'taille', waist);
      var byHip = !men && hip ? sizeBy(bodyDamen, 'huefte', hip) : 0;
      var size = Math.max(byWaist, byHip);
      out.push(suggestion('g-hose', 'Hosen & Röcke', plain(size),
        'Taille ≈ ' + fmtNum(waist) + ' cm' + (byHip ? ' · Hüfte ≈ ' + fmtNum(hip) + ' cm' : ''),
        byHip && byHip !== byWaist ? 'Taille ergibt ' + byWaist + ', Hüfte ' + byHip +
          ' – die größere Größe ist vorgeschlagen' : '',
        { hose: size }));
    }
    if (v.innenbein !== undefined) {
      var l = round(v.innenbein / INCH);
      out.push(suggestion('g-jeansL', 'Jeans-Länge', 'L' + l, 'Innenbein ' + fmtNum(v.innenbein) + ' cm ÷ 2,54', '',
        { jeansL: l }));
    }
  }

  // Sizes from a garment that fits, measured lying flat: the ease is taken off each measure.
  function fromGarment(kind, type, raw, fit) {
    if (!has(GARMENTS, type)) return [];
    var v = {};
    GARMENTS[type].fields.forEach(function (f) {
      var n = val(raw && has(raw, f.k) ? raw[f.k] : undefined);
      if (n !== undefined && n >= f.range[0] && n <= f.range[1]) v[f.k] = n;
    });
    var out = [];
    var sleeve = v.aermel !== undefined && kind !== 'kinder';
    if (type === 'oberteil') {
      if (v.brustBreite !== undefined) out.push(garmentTop(kind, v.brustBreite, fit));
      if (sleeve) out.push(garmentSleeve(v.aermel));
    } else if (type === 'hemd') {
      if (sleeve) out.push(garmentSleeve(v.aermel));
      if (v.kragen !== undefined) {
        var c = round(v.kragen);
        out.push(suggestion('g-kragen', 'Kragenweite', c + ' cm', 'Kragen gemessen', '', { kragen: c }));
      }
    } else if (type === 'hose') {
      if (kind !== 'kinder') garmentTrousers(kind, v, fit, out);
    } else if (type === 'schuh' && v.innensohle !== undefined) {
      var eu = round(v.innensohle * 1.5, 0.5);
      var foot = round(v.innensohle - 1.3, 0.1);
      out.push(suggestion('g-schuh', 'Schuhgröße', fmtNum(eu), 'Innensohle ' + fmtNum(v.innensohle) + ' cm × 1,5',
        'Passender Fuß etwa ' + fmtNum(foot) + ' cm lang', { schuh: eu }));
    } else if (type === 'ring' && v.durchmesser !== undefined) {
      var u = round(v.durchmesser * Math.PI);
      out.push(suggestion('g-ring', 'Ringgröße', plain(u), 'Ø ' + fmtNum(v.durchmesser) + ' mm × 3,14 = Innenumfang', '',
        { ring: u }));
    } else if (type === 'hut' && v.innenUmfang !== undefined) {
      var h = round(v.innenUmfang);
      out.push(suggestion('g-hut', 'Hut / Mütze', plain(h), 'Innenumfang = Hutgröße', '', { hut: h }));
    }
    return out;
  }

  // ---------------------------------------------------------------- export

  var Sizes = {
    round: round,
    fmtNum: fmtNum,
    half: half,
    nearest: nearest,
    setDecimal: setDecimal,
    clothingDamen: clothingDamen,
    clothingHerren: clothingHerren,
    clothingKinder: clothingKinder,
    kinderFromHeight: kinderFromHeight,
    kinderGroessen: freeze(kinderGroessen),
    clothingSizesDamen: freeze(clothingSizesDamen),
    clothingSizesHerren: freeze(clothingSizesHerren),
    shoeFromEU: shoeFromEU,
    euFromFoot: euFromFoot,
    euFromUK: euFromUK,
    socksFromEU: socksFromEU,
    shirtFromCollar: shirtFromCollar,
    sleeveClass: sleeveClass,
    jeans: jeans,
    bra: bra,
    braFromBody: braFromBody,
    braSisters: braSisters,
    cupsDE: freeze(cupsDE),
    ring: ring,
    hat: hat,
    glove: glove,
    suggest: suggest,
    measures: freeze(measures),
    variant: variant,
    laengeFromHeight: laengeFromHeight,
    laengeLabel: freeze(laengeLabel),
    normalHerren: normalHerren,
    herrenAllSizes: freeze(herrenAllSizes),
    herrenKurz: freeze(herrenKurz),
    herrenLang: freeze(herrenLang),
    GARMENTS: freeze(GARMENTS),
    fromGarment: fromGarment,
    shoeWidth: shoeWidth,
    plausible: plausible,
    relationWarnings: relationWarnings,
    cleanMeasures: cleanMeasures,
    staleness: staleness,
    staleLimit: staleLimit,
    growth: growth,
    monthsBetween: monthsBetween,
    kinder: freeze(kinder),
    parseLength: parseLength
  };

  root.Sizes = Sizes;
})(this);
