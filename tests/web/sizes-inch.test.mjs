// Lengths typed in inches (or feet and inches on a body height): what is stored, what the hint
// under the field reads in German and, through the dictionary, in English.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { loadScript } from './lib/load-script.mjs';

const de = loadScript('web/sizes.js').Sizes;
const enSizes = loadScript('web/sizes.js').Sizes;
enSizes.setDecimal('.');
const { I18N } = loadScript('web/i18n.js');
const { I18N_EN } = loadScript('web/i18n-en.js');
I18N.setLang('en', I18N_EN);

describe('parseLength reads inch forms', () => {
  // [typed, measure key, stored value, German hint, English hint]. Expected values are
  // inches × 2.54 worked out by hand and rounded half up to 0.1 cm (1 mm on the ring finger).
  const cases = [
    ['34 in', 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['34"', 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['34 Zoll', 'taille', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['34in', 'huefte', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['34 inches', 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['  34 IN  ', 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['34,5 in', 'brust', 87.6, '34,5 Zoll = 87,6 cm', '34.5 in = 87.6 cm'],
    ['34.5"', 'brust', 87.6, '34,5 Zoll = 87,6 cm', '34.5 in = 87.6 cm'],
    ['13 1/2 in', 'hals', 34.3, '13,5 Zoll = 34,3 cm', '13.5 in = 34.3 cm'],
    ['13½"', 'hals', 34.3, '13,5 Zoll = 34,3 cm', '13.5 in = 34.3 cm'],
    ['13 ½ Zoll', 'hals', 34.3, '13,5 Zoll = 34,3 cm', '13.5 in = 34.3 cm'],
    ['10 3/8 in', 'fussLinks', 26.4, '10,375 Zoll = 26,4 cm', '10.375 in = 26.4 cm'],
    // typographic marks: double prime, closing quote, two apostrophes
    ['34″', 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['34”', 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ["34''", 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    ['34\u00a0in', 'brust', 86.4, '34 Zoll = 86,4 cm', '34 in = 86.4 cm'],
    // feet and inches on the body height
    [`5'7"`, 'koerpergroesse', 170.2, '5 Fuß 7 Zoll = 170,2 cm', '5 ft 7 in = 170.2 cm'],
    ['5 ft 7 in', 'koerpergroesse', 170.2, '5 Fuß 7 Zoll = 170,2 cm', '5 ft 7 in = 170.2 cm'],
    ["5'7", 'koerpergroesse', 170.2, '5 Fuß 7 Zoll = 170,2 cm', '5 ft 7 in = 170.2 cm'],
    ['5ft7', 'koerpergroesse', 170.2, '5 Fuß 7 Zoll = 170,2 cm', '5 ft 7 in = 170.2 cm'],
    ['5’7″', 'koerpergroesse', 170.2, '5 Fuß 7 Zoll = 170,2 cm', '5 ft 7 in = 170.2 cm'],
    ['5′ 7 ½″', 'koerpergroesse', 171.5, '5 Fuß 7,5 Zoll = 171,5 cm', '5 ft 7.5 in = 171.5 cm'],
    ["5' 0\"", 'koerpergroesse', 152.4, '5 Fuß 0 Zoll = 152,4 cm', '5 ft 0 in = 152.4 cm'],
    ['6 Fuß', 'koerpergroesse', 182.9, '6 Fuß = 182,9 cm', '6 ft = 182.9 cm'],
    ["5'11 3/4\"", 'koerpergroesse', 182.2, '5 Fuß 11,75 Zoll = 182,2 cm', '5 ft 11.75 in = 182.2 cm'],
    ['67 in', 'koerpergroesse', 170.2, '67 Zoll = 170,2 cm', '67 in = 170.2 cm'],
    // the ring finger keeps whole millimetres: 2.1 × 25.4 = 53.34
    ['2,1 in', 'ringfinger', 53, '2,1 Zoll = 53 mm', '2.1 in = 53 mm'],
    ['2 1/8"', 'ringfinger', 54, '2,125 Zoll = 54 mm', '2.125 in = 54 mm'],
  ];
  for (const [typed, key, value, hintDe, hintEn] of cases) {
    it(`${typed} on ${key} → ${value}`, () => {
      const r = de.parseLength(typed, key);
      assert.ok(r, 'read');
      assert.equal(r.value, value);
      assert.equal(r.text, hintDe);
      const en = enSizes.parseLength(typed, key);
      assert.equal(en.value, value);
      assert.equal(I18N.tr(en.text), hintEn);
    });
  }
});

describe('parseLength rounds exactly at the millimetre boundary', () => {
  // Floating point gives 34.25 × 25.4 = 869.9499999999999; the exact product is 869.95 mm, a
  // tie that goes up. 13.75 × 25.4 = 349.25 mm goes down, 0.125 in = 3.175 mm too.
  const cases = [
    ['34,25 in', 'brust', 87],
    ['34 1/4"', 'brust', 87],
    ['13,75 in', 'hals', 34.9],
    ['13 3/4 in', 'hals', 34.9],
    ['1,75 in', 'ringfinger', 44],     // 44.45 mm
    ['1 3/4 in', 'ringfinger', 44],
    ['2,2 in', 'ringfinger', 56],      // 55.88 mm
    ['3,25 in', 'fussBreite', 8.3],    // 82.55 mm, a tie
  ];
  for (const [typed, key, value] of cases) {
    it(`${typed} on ${key} → ${value}`, () => assert.equal(de.parseLength(typed, key).value, value));
  }
});

describe('parseLength refuses what is no length in inches', () => {
  const cases = [
    [`5'13"`, 'koerpergroesse', 'inches after feet must stay below a foot'],
    [`5'12`, 'koerpergroesse', 'twelve inches are a foot'],
    ['1/0 in', 'brust', 'zero denominator'],
    ['3/2 in', 'brust', 'improper fraction'],
    ['131/2 in', 'brust', 'missed blank in 13 1/2'],
    ['13 0/2 in', 'brust', 'empty fraction'],
    ['34 inch foo', 'brust', 'trailing words'],
    ['in', 'brust', 'unit without a number'],
    ['"', 'brust', 'mark without a number'],
    ['-3 in', 'brust', 'negative'],
    ['0 in', 'brust', 'zero'],
    ['0,01 in', 'brust', 'rounds to no millimetre'],
    ['', 'brust', 'empty'],
    ['   ', 'brust', 'blanks'],
    ['34', 'brust', 'a plain number is the page\'s business'],
    ['34 cm', 'brust', 'centimetres are no inches'],
    ['34,5,5 in', 'brust', 'two decimal signs'],
    ['34 in 2', 'brust', 'number after the unit'],
    ['3 4 in', 'brust', 'two numbers'],
    [`5'7"`, 'brust', 'feet only on the body height'],
    ["34'", 'taille', 'feet only on the body height'],
    ['6 ft', 'innenbein', 'feet only on the body height'],
    ['70 in', 'gewicht', 'weight is not a length'],
    ['34 in', 'unbekannt', 'unknown measure'],
    ['34 in', undefined, 'no measure'],
    ['12345 in', 'brust', 'more digits than a tape has'],
  ];
  for (const [typed, key, why] of cases) {
    it(`${JSON.stringify(typed)} on ${key}: ${why}`, () => assert.equal(de.parseLength(typed, key), null));
  }

  it('refuses text that is no string', () => {
    for (const v of [null, undefined, 34, {}]) assert.equal(de.parseLength(v, 'brust'), null);
  });
});
