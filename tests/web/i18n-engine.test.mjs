// The translation engine's text rules (tr, lookup, setLang), loaded as the page loads it:
// a classic script in a fresh context without a DOM. Small dictionaries of the test's own make
// each rule of the engine visible on its own.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript, publishedNames } from './lib/load-script.mjs';

function engine(dict, lang = 'en') {
  const { I18N } = loadScript('web/i18n.js');
  if (dict) I18N.setLang(lang, dict);
  return I18N;
}

describe('loading', () => {
  it('publishes only I18N and needs no DOM', () => {
    assert.deepEqual(publishedNames('web/i18n.js'), ['I18N']);
    assert.equal(engine().getLang(), 'de');
  });

  it('takes "en" as English and anything else as German', () => {
    const I18N = engine();
    for (const [given, want] of [['en', 'en'], ['de', 'de'], ['fr', 'de'], ['EN', 'de'], [undefined, 'de'], ['en', 'en']]) {
      I18N.setLang(given);
      assert.equal(I18N.getLang(), want, String(given));
    }
  });
});

describe('tr in German', () => {
  it('returns every value unchanged, even one the dictionary knows', () => {
    const I18N = engine({ exact: { Bereit: 'Ready' }, rules: [[/^(\d+) x$/, '$1 y']] }, 'de');
    for (const v of ['Bereit', ' Bereit ', '3 x', '', null, undefined, 42]) {
      assert.equal(I18N.tr(v), v);
    }
    assert.equal(I18N.lookup('Bereit'), null);
  });
});

describe('tr in English', () => {
  const dict = {
    exact: { Bereit: 'Ready', Schuhe: 'Shoes', Ring: 'Ring', 'Y · Z': 'y+z', Hose: 'Trousers', X: 'x', V: 'v', W: 'w', D: 'd' },
    rules: [
      [/^Gespeichert (\d\d:\d\d)$/, 'Saved $1'],
      [/^(\d+) Stück$/, function (m, n) { return n === '1' ? null : n + ' pieces'; }],
      [/^(\d+) Stück$/, '$1 piece'],
      [/Bereit/, 'Ready'], // not anchored: an exact entry must win over it
    ],
  };
  const I18N = engine(dict);

  const cases = [
    ['exact entry', 'Bereit', 'Ready'],
    ['surrounding blanks stay', '  Bereit \n', '  Ready \n'],
    ['only digits and signs', '42 · 38', '42 · 38'],
    ['empty', '', ''],
    ['blanks only', '   ', '   '],
    ['rule with a group', 'Gespeichert 14:05', 'Saved 14:05'],
    ['rule with blanks around', ' Gespeichert 09:30 ', ' Saved 09:30 '],
    ['a function returning null passes on to the next rule', '1 Stück', '1 piece'],
    ['a function result', '3 Stück', '3 pieces'],
    ['a text replacement replaces the match only', 'Noch nicht Bereit', 'Noch nicht Ready'],
    ['pieces joined by " · "', 'Schuhe · Ring', 'Shoes · Ring'],
    ['a compound with no known piece stays', 'Anna · Ben', 'Anna · Ben'],
    ['a compound may come out partly translated', 'Schuhe · Anna', 'Shoes · Anna'],
    ['blanks inside a piece stay', 'Schuhe ·  Ring', 'Shoes ·  Ring'],
    // " · " comes first, but neither "X: Y" nor "Z" is known; ": " then finds the whole "Y · Z".
    ['next separator when the first one changed nothing', 'Q: Y · Z', 'Q: y+z'],
    ['pieces are tried against the rules too', 'Schuhe – Gespeichert 10:00', 'Shoes – Saved 10:00'],
    // Each level's first separator translates a piece, so no other separator is tried:
    // " · " at depth 0, " – " at 1, ", " at 2 finds "D" at depth 3 …
    ['three levels of pieces', 'X · V – D, E', 'x · v – d, E'],
    // … but with ": " in between, "D, E" is reached at depth 3 and not split any more.
    ['no fourth level', 'X · V – W: D, E', 'x · v – w: D, E'],
    // When the first separator changes nothing, the others get their turn at the same depth.
    ['other separators after a fruitless one', 'Q – R: D, E', 'Q – R: d, E'],
    ["a user's entry equal to a dictionary text", 'Hose', 'Trousers'],
    ['letters outside German ones do not count as letters', 'é · ñ', 'é · ñ'],
  ];
  for (const [name, input, want] of cases) {
    it(name, () => assert.equal(I18N.tr(input), want));
  }

  it('lookup answers null where tr gives the text back', () => {
    assert.equal(I18N.lookup('Anna'), null);
    assert.equal(I18N.lookup(' Bereit '), ' Ready ');
    assert.equal(I18N.lookup('42'), null);
  });

  it('leaves values that are not texts alone', () => {
    for (const v of [null, undefined, 42]) assert.equal(I18N.tr(v), v);
  });

  it('gives the same answer the second time (cache)', () => {
    for (let i = 0; i < 3; i++) assert.equal(I18N.tr('3 Stück'), '3 pieces');
  });
});

describe('rules', () => {
  it('calls a function with the engine as this and the match and its groups', () => {
    const seen = [];
    const I18N = engine({
      exact: { Damen: 'Women' },
      rules: [[/^Für (\w+) ab (\d+)$/, function (...args) { seen.push(args); return 'For ' + this.tr(args[1]) + ' from ' + args[2]; }]],
    });
    assert.equal(I18N.tr('Für Damen ab 3'), 'For Women from 3');
    assert.deepEqual(seen, [['Für Damen ab 3', 'Damen', '3']]);
  });

  it('is not thrown off by a global or sticky flag', () => {
    const I18N = engine({ exact: {}, rules: [[/^Seite (\d+)$/g, 'Page $1'], [/^Teil (\d+)$/y, 'Part $1']] });
    for (let i = 0; i < 3; i++) {
      assert.equal(I18N.tr('Seite 2'), 'Page 2');
      assert.equal(I18N.tr('Teil 4'), 'Part 4');
      I18N.setLang('en'); // clears the cache, so the rules run every time
    }
  });

  it('stops on the first rule that answers, in list order', () => {
    const I18N = engine({ exact: {}, rules: [[/^Größe (.+), danach (.+)$/, 'A $1 $2'], [/^Größe (.+)$/, 'B $1']] });
    assert.equal(I18N.tr('Größe 116, danach 122'), 'A 116 122');
    assert.equal(I18N.tr('Größe 116'), 'B 116');
  });

  // The engine passes over a rule by its literal beginning or ending; each of these expressions
  // matches its text, so a shortcut read wrongly out of the expression would lose the match.
  const matching = [
    [/^ab?c$/, 'ac'],
    [/^ab*$/, 'a'],
    [/^ab{0,2}$/, 'a'],
    [/^a\.b (.+)$/, 'a.b x'],
    [/^x\\$/, 'x\\'],
    [/^(.+) löschen\?$/, 'Anna löschen?'],
    [/^(.+) löschen\\?$/, 'Anna löschen'],
    [/^Gr\. \d+$/, 'Gr. 38'],
    [/^x$|^y$/, 'y'],
    [/^(?:x|y)z$/, 'yz'],
    [/^hallo$/i, 'HALLO'],
    [/^b$/m, 'a\nb'],
    [/^a[.]$/, 'a.'],
    [/^[+] (.+)$/, '+ x'],
    [/^\(\w+\)$/, '(x)'],
    [/^x\d$/, 'x5'],
    [/^(\w)\1$/, 'aa'],
    [/^a.$/, 'ab'],
    [/^👟?x$/u, 'x'],
    [/^x👟?$/u, 'x'],
    [/^Stand (\d[^·]*)$/, 'Stand 09/03/2024'],
    ['^Schuh \\d+$', 'Schuh 39'],
    // Escapes of several characters at the end (the program carries its scripts escaped so).
    [/^(\d+) Monate alt \u2013 nachmessen$/, '5 Monate alt – nachmessen'],
    [/^Größe \x41$/, 'Größe A'],
    [/^Faden \u{1F9F5}$/u, 'Faden 🧵'],
    [/^a\\\u2026$/, 'a\\…'],
  ];
  for (const [re, text] of matching) {
    it(`does not pass over ${re} for "${text}"`, () => {
      const I18N = engine({ exact: {}, rules: [[re, () => 'hit']] });
      assert.equal(I18N.tr(text), 'hit');
    });
  }

  it('passes over rules whose literal beginning or ending does not fit', () => {
    let calls = 0;
    const count = () => { calls++; return null; };
    const I18N = engine({ exact: {}, rules: [[/^Stand (.+)$/, count], [/^(.+) löschen\?$/, count]] });
    I18N.tr('Gespeichert 10:00');
    I18N.tr('Stand 1');
    I18N.tr('Anna löschen?');
    assert.equal(calls, 2);
  });

  it('takes the exact entry before any rule', () => {
    const I18N = engine({ exact: { 'Größe 116': 'exact' }, rules: [[/^Größe (.+)$/, 'rule $1']] });
    assert.equal(I18N.tr('Größe 116'), 'exact');
  });
});

describe('setLang with a new dictionary', () => {
  it('forgets translations cached from the old one', () => {
    const I18N = engine({ exact: { Hose: 'Trousers' }, rules: [] });
    assert.equal(I18N.tr('Hose'), 'Trousers');
    I18N.setLang('en', { exact: { Hose: 'Pants' }, rules: [] });
    assert.equal(I18N.tr('Hose'), 'Pants');
  });

  it('keeps the dictionary when none is given', () => {
    const I18N = engine({ exact: { Hose: 'Trousers' }, rules: [] });
    I18N.setLang('de');
    assert.equal(I18N.tr('Hose'), 'Hose');
    I18N.setLang('en');
    assert.equal(I18N.tr('Hose'), 'Trousers');
  });
});

describe('the page functions without a page', () => {
  it('do nothing in German and without a DOM', () => {
    const I18N = engine({ exact: { Bereit: 'Ready' }, rules: [] }, 'de');
    assert.equal(I18N.translateHtml('<p>Bereit</p>'), '<p>Bereit</p>');
    assert.doesNotThrow(() => I18N.start());
    assert.doesNotThrow(() => I18N.translateTree(null));
  });
});
