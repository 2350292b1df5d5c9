// Spreadsheet files: the table the list page writes, reading it back, files as spreadsheet
// programs write them, the separator and decimal detection, and cells a spreadsheet would run.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { plain } from './lib/app.mjs';
import { loadScript, repoPath } from './lib/load-script.mjs';
import { BOM, csvTable, decodeCsvBytes, detectFormat, parseCsv, readCsv, safeCell, writeCsv } from '../../web/app/exchange/csv.js';

const EN = loadScript('web/i18n-en.js').I18N_EN.exact;
const trEn = (s) => (EN[s] === undefined ? s : EN[s]);
const fixture = (name) => readFileSync(repoPath('tests/web/fixtures/exchange/' + name), 'utf8');

const anna = () => ({
  id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d', notes: '', history: [], brands: [], shops: [],
  measures: { koerpergroesse: 168, brust: 92.5, taille: 74.25, ringfinger: 54 },
  measuredAt: { koerpergroesse: '2024-11-02', brust: '2025-02-03', taille: '2025-02-03', ringfinger: '2025-01-01' },
  sizes: { oberteil: 38, laenge: 'kurz', braBand: 75, braCup: 'B', extra: [{ label: 'Gürtel', value: '85' }] },
});
const ben = () => ({
  id: 'p-ben', name: '=HYPERLINK("http://x.example","klick")', kind: 'herren', color: '#2f6f9f', notes: '', history: [], brands: [], shops: [],
  measures: { koerpergroesse: 182.5, hals: 41 }, measuredAt: { koerpergroesse: '2025-03-01' },
  sizes: { oberteil: 52, extra: [] },
});

function exportText(persons, lang, regions = ['UK']) {
  const style = lang === 'en' ? { sep: ',', dec: '.' } : { sep: ';', dec: ',' };
  return writeCsv(csvTable(persons, { tr: lang === 'en' ? trEn : (s) => s, regions, dec: style.dec, lang }), style);
}

describe('export', () => {
  it('writes German with a byte-order mark, ";", decimal comma, units and dates in the header', () => {
    const text = exportText([anna(), ben()], 'de');
    assert.ok(text.startsWith(BOM));
    const [head, a] = text.slice(1).split('\r\n');
    const cols = head.split(';');
    assert.deepEqual(cols.slice(0, 6), ['Name', 'Kategorie', 'Körpergröße (cm)', 'Körpergröße gemessen am', 'Halsumfang (cm)', 'Halsumfang gemessen am']);
    assert.ok(cols.includes('Fingerumfang (Ring) (mm)'));
    assert.ok(cols.includes('Oberteile: Konfektionsgröße'));
    assert.ok(cols.includes('Weitere Größe: Gürtel'));
    const row = Object.fromEntries(cols.map((c, i) => [c, a.split(';')[i]]));
    assert.equal(row['Brustumfang (cm)'], '92,5');
    assert.equal(row['Taillenumfang (cm)'], '74,25');
    assert.equal(row['Brustumfang gemessen am'], '2025-02-03');
    assert.equal(row['BH: Cup'], 'B');
    assert.equal(row['Kategorie'], 'Damen');
  });

  it('adds the chosen regions as size columns with the converted size', () => {
    const cols = csvTable([anna()], { regions: ['UK', 'US'] })[0];
    const row = csvTable([anna()], { regions: ['UK', 'US'] })[1];
    // Women's DE 38 is UK 12 and US 8 in the usual tables.
    assert.equal(row[cols.indexOf('Oberteile UK')], '12');
    assert.equal(row[cols.indexOf('Oberteile US')], '8');
  });

  it('writes English with "," and a decimal point and English headers', () => {
    const text = exportText([anna()], 'en');
    const [head, a] = text.slice(1).split('\r\n');
    assert.match(head, /^Name,Category,Height \(cm\),Height measured on,Chest \(cm\),/);
    assert.match(a, /^Anna,Women,168,2024-11-02,92\.5,2025-02-03,/);
  });

  it('neutralises cells a spreadsheet would run as a formula', () => {
    const cases = [
      // cell, written
      ['=1+1', "'=1+1"],
      ['+49 170 123', "'+49 170 123"],
      ['-2+3', "'-2+3"],
      ['@SUM(A1)', "'@SUM(A1)"],
      ['\t=1', "'\t=1"],
      ['Anna', 'Anna'],
      ['92,5', '92,5'],
      ["'schon Text", "'schon Text"],
    ];
    for (const [cell, want] of cases) assert.equal(safeCell(cell), want, cell);
    const text = exportText([ben()], 'de');
    assert.ok(text.includes(`"'=HYPERLINK(""http://x.example"",""klick"")";Herren;`), text);
  });

  it('is read by Python\'s csv module as the table that was written', () => {
    const text = exportText([anna(), ben()], 'de');
    const out = execFileSync('python3', ['-c', [
      'import csv, io, json, sys',
      'data = sys.stdin.buffer.read().decode("utf-8-sig")',
      'print(json.dumps(list(csv.reader(io.StringIO(data, newline=""), delimiter=";"))))',
    ].join('\n')], { input: text });
    const rows = JSON.parse(out);
    assert.deepEqual(rows, csvTable([anna(), ben()], { regions: ['UK'] }).map((r) => r.map(safeCell)));
    assert.equal(rows[2][0], '\'=HYPERLINK("http://x.example","klick")');
  });
});

describe('round trip', () => {
  for (const lang of ['de', 'en']) {
    it(`export then import gives the same measures, dates and sizes (${lang})`, () => {
      const persons = [anna(), ben()];
      const got = readCsv(exportText(persons, lang, ['UK', 'US']), { en: EN });
      assert.deepEqual(got.bad, []);
      assert.deepEqual(got.unknown, []);
      assert.deepEqual(got.persons.map((p) => p.name), persons.map((p) => p.name));
      for (const [i, p] of persons.entries()) {
        assert.deepEqual(plain(got.persons[i].measures), p.measures);
        assert.deepEqual(plain(got.persons[i].measuredAt), Object.fromEntries(Object.entries(p.measuredAt).filter(([k]) => k in p.measures)));
        assert.equal(got.persons[i].kind, p.kind);
        const { extra, ...sizes } = p.sizes;
        assert.deepEqual(plain(got.persons[i].sizes), sizes);
        assert.deepEqual(plain(got.persons[i].extra), extra);
      }
    });
  }
});

describe('detecting separator and decimal mark', () => {
  const cases = [
    // file, separator, decimal mark, why
    ['Name;Brust\nAnna;92,5\n', ';', ',', 'German spreadsheet'],
    ['Name,Brust\nAnna,92.5\n', ',', '.', 'English spreadsheet'],
    ['Name\tBrust\nAnna\t92.5\n', '\t', '.', 'tab-separated with points'],
    ['Name\tBrust\nAnna\t92,5\n', '\t', ',', 'tab-separated with commas'],
    ['Name,Brust\nAnna,"92,5"\n', ',', ',', 'commas quoted inside a comma file'],
    ['Name;Brust\nAnna;92.5\n', ';', '.', 'semicolons with points'],
    ['Name;Brust;Taille\nAnna;92;70\n', ';', ',', 'no decimals: the usual mark for ";"'],
    ['"Name; mit Semikolon",Brust\nAnna,92\n', ',', '.', 'a separator inside quotes does not count'],
    ['Name\nAnna\n', ',', '.', 'one column'],
    [BOM + 'Name;Brust\r\nAnna;92,5\r\n', ';', ',', 'byte-order mark and CRLF'],
  ];
  for (const [text, sep, dec, why] of cases) {
    it(why, () => assert.deepEqual(detectFormat(text), { sep, dec }));
  }
});

describe('files as other programs write them', () => {
  it('reads a German LibreOffice file: quoted separator, decimal comma, German dates, a bad row named', () => {
    const got = readCsv(fixture('libreoffice-de.csv'), { en: EN });
    assert.deepEqual(got.unknown, ['Lieblingsfarbe']);
    assert.deepEqual(got.persons.map((p) => p.name), ['Anna', 'Berg; Ben']);
    assert.deepEqual(plain(got.persons[0].measures), { koerpergroesse: 168, brust: 92.5, taille: 74 });
    assert.deepEqual(plain(got.persons[0].measuredAt), { brust: '2025-02-03' });
    assert.deepEqual(plain(got.persons[1].measures), { koerpergroesse: 182.5, taille: 88.25 });
    assert.equal(got.persons[1].kind, 'herren');
    assert.deepEqual(got.bad.map((b) => b.text), ['Zeile 4: „zwei“ ist kein gültiger Wert für „Brustumfang (cm)“']);
  });

  it('reads an English Excel file in inches and names the columns it does not know', () => {
    const got = readCsv(fixture('excel-en.csv'), { en: EN });
    assert.deepEqual(got.unknown, ['Waist circumference', 'Shoe size']);
    assert.deepEqual(plain(got.persons[0].measures), { koerpergroesse: 167.64, brust: 92.71 });
    assert.equal(got.persons[0].kind, 'damen');
    assert.deepEqual(plain(got.persons[1].measures), { koerpergroesse: 182.88, brust: 101.6 });
  });

  it('reads a file an older Windows spreadsheet wrote in Windows-1252', () => {
    const bytes = Buffer.from('Name;K\xf6rpergr\xf6\xdfe (cm);H\xfcftumfang (cm)\r\nJ\xfcrgen;180;101,5\r\n', 'latin1');
    const got = readCsv(decodeCsvBytes(bytes));
    assert.deepEqual(got.unknown, []);
    assert.equal(got.persons[0].name, 'Jürgen');
    assert.deepEqual(plain(got.persons[0].measures), { koerpergroesse: 180, huefte: 101.5 });
    assert.equal(decodeCsvBytes(Buffer.from('Name;Größe\n', 'utf8')), 'Name;Größe\n');
  });

  it('converts mm and inch columns into the measure\'s unit, also for the ring finger in mm', () => {
    const got = readCsv('Name;Brust (mm);ringfinger (cm);Kopfumfang [in]\nAnna;925;5,4;22\n');
    assert.deepEqual(plain(got.persons[0].measures), { brust: 92.5, ringfinger: 54, kopf: 55.88 });
  });
});

describe('rows that cannot be read', () => {
  const head = 'Name;Kategorie;Brustumfang (cm);Brustumfang gemessen am';
  const cases = [
    // row, message (the row is line 2)
    ['Anna;Damen;-92;', '„-92“ ist kein gültiger Wert für „Brustumfang (cm)“'],
    ['Anna;Damen;92,5,1;', '„92,5,1“ ist kein gültiger Wert für „Brustumfang (cm)“'],
    ['Anna;Damen;1e3;', '„1e3“ ist kein gültiger Wert für „Brustumfang (cm)“'],
    ['Anna;Damen;92;31.02.2025', '„31.02.2025“ ist kein gültiger Wert für „Brustumfang gemessen am“'],
    ['Anna;Damen;92;2/3/2025', '„2/3/2025“ ist kein gültiger Wert für „Brustumfang gemessen am“'],
    ['Anna;Elfen;92;', '„Elfen“ ist kein gültiger Wert für „Kategorie“'],
    [';Damen;92;', 'kein Name'],
    ['Anna;Damen;92;;übrig', 'mehr Zellen als Überschriften'],
  ];
  for (const [row, why] of cases) {
    it(`${row} → ${why}`, () => {
      const got = readCsv(`${head}\n${row}\nBen;Herren;100;\n`);
      assert.deepEqual(got.bad, [{ line: 2, text: `Zeile 2: ${why}` }]);
      assert.deepEqual(got.persons.map((p) => p.name), ['Ben']);
    });
  }

  it('counts lines across a cell with a line break and skips empty lines', () => {
    const got = readCsv('Name;Brustumfang (cm)\n"Anna\nBerg";92\n\nBen;x\n');
    assert.deepEqual(got.bad, [{ line: 5, text: 'Zeile 5: „x“ ist kein gültiger Wert für „Brustumfang (cm)“' }]);
    assert.equal(got.persons[0].name, 'Anna\nBerg');
  });

  it('refuses a file without a name column, an empty one and an unclosed quote', () => {
    assert.deepEqual(readCsv('Brust;Taille\n92;70\n'), { error: 'Keine Spalte „Name“ gefunden' });
    assert.deepEqual(readCsv(BOM + '\r\n'), { error: 'Die Datei ist leer' });
    assert.deepEqual(readCsv('Name;Brust\n"Anna;92\n'), { error: 'Ein Anführungszeichen wird nicht geschlossen (ab Zeile 2)' });
  });

  it('refuses more rows than a household has, and reads as many', () => {
    const rows = (n) => 'Name;Brustumfang (cm)\n' + 'Anna;90\n'.repeat(n);
    assert.equal(readCsv(rows(10000)).persons.length, 10000);
    assert.deepEqual(readCsv(rows(10001)), { error: 'Zu viele Zeilen: höchstens 10000' });
  });

  it('takes a neutralised cell back as it was typed', () => {
    const got = readCsv(writeCsv([['Name', 'Weitere Größe: Notiz'], ['=Anna', '-1']], { sep: ';' }));
    assert.equal(got.persons[0].name, '=Anna');
    assert.deepEqual(plain(got.persons[0].extra), [{ label: 'Notiz', value: '-1' }]);
  });
});

describe('parseCsv', () => {
  it('keeps doubled quotes and separators inside quotes', () => {
    assert.deepEqual(parseCsv('a;"b;""c"""\r\n', ';').records, [{ line: 1, cells: ['a', 'b;"c"'] }]);
  });

  it('takes quotes inside an unquoted cell as they are', () => {
    assert.deepEqual(parseCsv('<img src="x">;5 1/2"\n;\n', ';').records,
      [{ line: 1, cells: ['<img src="x">', '5 1/2"'] }, { line: 2, cells: ['', ''] }]);
  });
});
