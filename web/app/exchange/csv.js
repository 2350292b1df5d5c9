// Spreadsheet files (CSV): the table the list page writes for the chosen persons, and reading
// such a table back, also one a spreadsheet program or a person wrote.
//
// Written: a header row, then one row per person: name, category, per measure its value (the
// unit in the header) and the date it was taken, per stored size field its value, per chosen
// region the converted sizes, the person's own extra sizes. German files use ";" and a decimal
// comma and begin with a byte-order mark, which German spreadsheet programs need to open UTF-8
// without asking; English files use "," and a decimal point.
//
// Read: the separator and the decimal mark are detected; columns are matched by their German
// or English header (measure key, label, label with unit), values converted from cm, mm or
// inches. A row with a cell that cannot be read is reported with its line number and left out
// whole; columns that match nothing are named.

import { Sizes as S } from '../core/libs.js';
import { KINDS } from '../core/state.js';
import { REGIONS, SIZE_DEFS, isSet, regionMatch } from '../size-groups.js';
import { isLengthUnit, readDate, takeable, toMeasureUnit } from './units.js';

export const BOM = '\uFEFF';
export const CSV_STYLE = { de: { sep: ';', dec: ',' }, en: { sep: ',', dec: '.' } };

// A spreadsheet runs a cell that begins with one of these as a formula (also after a tab or a
// line break it strips); such a cell is written with a leading apostrophe, which the programs
// take as "text", and the reader drops again.
const FORMULA_START = /^[=+\-@\t\r]/;
const DATE_SUFFIX = { de: 'gemessen am', en: 'measured on' };
const MAX_COLUMNS = 1000;
// No household has more persons; a longer file would only hold the page up while it is read.
const MAX_ROWS = 10000;
const MAX_TEXT = 200;

// ---- writing -----------------------------------------------------------------------------------

export function safeCell(s) {
  const t = String(s);
  return FORMULA_START.test(t) ? "'" + t : t;
}

function quoteCell(cell, sep) {
  return cell.includes(sep) || /["\r\n]/.test(cell) ? '"' + cell.replace(/"/g, '""') + '"' : cell;
}

// Rows of cell texts as one CSV text, with the byte-order mark and CRLF line ends.
export function writeCsv(rows, { sep }) {
  return BOM + rows.map((r) => r.map((c) => quoteCell(safeCell(c), sep)).join(sep)).join('\r\n') + '\r\n';
}

function numText(v, dec) {
  return typeof v === 'number' ? String(v).replace('.', dec) : String(v);
}

function regionLabel(id) {
  const r = REGIONS.find((x) => x.id === id);
  return r ? r.label : id;
}

const applies = (def, p) => def.kinds.includes(p.kind);

// The export table of `persons`: the header and one row per person. `tr` gives a German text in
// the file's language; `regions` are the list page's chosen regions.
export function csvTable(persons, { tr = (s) => s, regions = [], dec = ',', lang = 'de' } = {}) {
  const cols = [
    { head: tr('Name'), cell: (p) => p.name },
    { head: tr('Kategorie'), cell: (p) => tr(KINDS[p.kind] || '') },
  ];
  for (const m of S.measures) {
    if (!persons.some((p) => isSet(p.measures[m.key]))) continue;
    cols.push({ head: `${tr(m.label)} (${m.unit})`, cell: (p) => (isSet(p.measures[m.key]) ? numText(p.measures[m.key], dec) : '') });
    cols.push({ head: `${tr(m.label)} ${DATE_SUFFIX[lang] || DATE_SUFFIX.de}`, cell: (p) => (isSet(p.measures[m.key]) && p.measuredAt[m.key]) || '' });
  }
  for (const def of SIZE_DEFS) {
    for (const f of def.fields) {
      if (!persons.some((p) => applies(def, p) && isSet(p.sizes[f.k]))) continue;
      cols.push({
        head: `${tr(def.label)}: ${tr(f.label)}${f.unit ? ` (${tr(f.unit)})` : ''}`,
        cell: (p) => (applies(def, p) && isSet(p.sizes[f.k]) ? numText(p.sizes[f.k], dec) : ''),
      });
    }
  }
  for (const def of SIZE_DEFS) {
    if (!persons.some((p) => applies(def, p) && def.big(p.sizes, p) !== undefined)) continue;
    for (const reg of regions) {
      cols.push({ head: `${tr(def.label)} ${regionLabel(reg)}`, cell: (p) => convValue(def, p, reg) });
    }
  }
  const extras = [];
  for (const p of persons) for (const x of p.sizes.extra) if (x && isSet(x.label) && !extras.includes(x.label)) extras.push(x.label);
  for (const label of extras) {
    cols.push({ head: `${tr('Weitere Größe')}: ${label}`, cell: (p) => { const x = p.sizes.extra.find((e) => e && e.label === label); return x ? String(x.value ?? '') : ''; } });
  }
  return [cols.map((c) => c.head), ...persons.map((p) => cols.map((c) => String(c.cell(p))))];
}

function convValue(def, p, reg) {
  if (!applies(def, p) || def.big(p.sizes, p) === undefined) return '';
  const r = (def.conv(p.sizes, p) || []).find((x) => regionMatch(x.label, reg) && x.value !== '–');
  return r ? String(r.value) : '';
}

// ---- reading -----------------------------------------------------------------------------------

// The text of a spreadsheet file: UTF-8 when the bytes are valid UTF-8, else Windows-1252, which
// older spreadsheet programs on Windows write by default ("Körpergröße" must not arrive as
// "K\uFFFDrpergr\uFFFD\uFFFDe" and match nothing).
export function decodeCsvBytes(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch (e) {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}

// Records of a CSV text: { line, cells } with the line number where the record begins; or
// { error } when a quoted cell is never closed. Cells are cut out whole rather than built a
// character at a time. With `limit`, reading stops after that many records and the answer says
// { cut: true }.
export function parseCsv(text, sep, limit = Infinity) {
  const esc = sep.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  // A quoted cell (closed), an unclosed quote, or a plain cell (quotes inside it are its own);
  // then what ends it.
  const cellRe = new RegExp(`(?:"((?:[^"]|"")*)"|(")|((?:[^"${esc}\\r\\n][^${esc}\\r\\n]*)?))(${esc}|\\r\\n|\\n|\\r|$)`, 'y');
  const out = [];
  let cells = [];
  let line = 1;
  let start = 1;
  let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  while (i < text.length) {
    cellRe.lastIndex = i;
    const m = cellRe.exec(text);
    if (!m || m[2] !== undefined) return { error: `Ein Anführungszeichen wird nicht geschlossen (ab Zeile ${start})` };
    if (m[1] !== undefined) {
      cells.push(m[1].replace(/""/g, '"'));
      for (let k = m[1].indexOf('\n'); k >= 0; k = m[1].indexOf('\n', k + 1)) line++;
    } else {
      cells.push(m[3]);
    }
    i = cellRe.lastIndex;
    const end = m[4];
    if (end === sep) {
      if (i >= text.length) { cells.push(''); out.push({ line: start, cells }); cells = []; }
      continue;
    }
    out.push({ line: start, cells });
    if (out.length >= limit && i < text.length) return { records: out, cut: true };
    cells = [];
    line++;
    start = line;
    if (end === '') break;
  }
  return { records: out };
}

// The separator (the candidate found most often in the header line, outside quotes) and the
// decimal mark (the one the numbers in the data use; else the usual one for the separator).
export function detectFormat(text) {
  const body = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const counts = { ';': 0, ',': 0, '\t': 0 };
  let q = false;
  for (const c of body) {
    if (c === '"') q = !q;
    else if (!q && (c === '\n' || c === '\r')) break;
    else if (!q && counts[c] !== undefined) counts[c]++;
  }
  let sep = ';';
  for (const c of ['\t', ',', ';']) if (counts[c] > counts[sep]) sep = c;
  if (counts[sep] === 0) sep = ',';
  // The first lines tell the decimal mark as well as all of them would.
  const cut = body.length > 65536 ? body.lastIndexOf('\n', 65536) : -1;
  let parsed = parseCsv(cut > 0 ? body.slice(0, cut + 1) : body, sep);
  if (parsed.error) parsed = parseCsv(body, sep);
  let comma = 0;
  let point = 0;
  for (const r of (parsed.records || []).slice(1)) {
    for (const c of r.cells) {
      const t = c.trim();
      if (/^\d+,\d+$/.test(t)) comma++;
      else if (/^\d+\.\d+$/.test(t)) point++;
    }
  }
  const dec = comma > point ? ',' : point > comma ? '.' : sep === ',' ? '.' : ',';
  return { sep, dec };
}

const norm = (s) => String(s).trim().toLowerCase().replace(/\s+/g, ' ');

// The names a measure or a size column can have: German, English (`en` maps German texts to
// English) and the key.
function namesOf(de, en, key) {
  const list = [norm(de)];
  if (en && en[de]) list.push(norm(en[de]));
  if (key) list.push(norm(key));
  return list;
}

// What a header names: { kind: 'name' | 'category' | 'measure' | 'date' | 'size' | 'extra' |
// 'derived', key, unit } or undefined.
export function headerMeaning(head, en) {
  let h = norm(head);
  if (['name', 'bezeichnung'].includes(h)) return { kind: 'name' };
  if (['kategorie', 'category', 'art', 'kind'].includes(h)) return { kind: 'category' };
  let date = false;
  for (const suffix of [DATE_SUFFIX.de, DATE_SUFFIX.en, 'datum', 'date']) {
    if (h.endsWith(' ' + suffix)) { h = h.slice(0, -suffix.length - 1).trim(); date = true; break; }
  }
  // A label may hold brackets of its own ("Leibhöhe (Schritttiefe)"): tried with and without a unit.
  const u = /^(.*?)\s*[([]\s*([a-z]+)\s*[)\]]$/.exec(h);
  const tries = u && !date ? [[u[1], u[2]], [h, undefined]] : [[h, undefined]];
  for (const [name, unit] of tries) {
    for (const m of S.measures) {
      if (!namesOf(m.label, en, m.key).includes(name)) continue;
      if (date) return { kind: 'date', key: m.key };
      if (unit !== undefined && unit !== m.unit && !(isLengthUnit(unit) && isLengthUnit(m.unit))) return undefined;
      return { kind: 'measure', key: m.key, unit };
    }
  }
  if (date) return undefined;
  for (const def of SIZE_DEFS) {
    for (const f of def.fields) {
      const names = namesOf(def.label, en).flatMap((d) => namesOf(f.label, en, f.k).map((n) => `${d}: ${n}`)).concat(norm(f.k));
      if (names.includes(h) || (u && names.includes(norm(head)))) return { kind: 'size', key: f.k };
    }
    for (const reg of REGIONS) {
      if (namesOf(def.label, en).some((d) => h === norm(`${d} ${reg.label}`))) return { kind: 'derived' };
    }
  }
  const x = /^(weitere größe|other size): (.+)$/.exec(norm(head));
  if (x) return { kind: 'extra', label: String(head).slice(String(head).indexOf(':') + 1).trim() };
  return undefined;
}

function readNum(cell, dec) {
  const t = cell.trim();
  const re = dec === ',' ? /^\d+(,\d+)?$/ : /^\d+(\.\d+)?$/;
  return re.test(t) ? Number(t.replace(',', '.')) : NaN;
}

function unquoteFormula(s) { return /^'[=+\-@\t\r]/.test(s) ? s.slice(1) : s; }

function readKind(cell, en) {
  const t = norm(cell);
  for (const [k, label] of Object.entries(KINDS)) if (namesOf(label, en, k).includes(t)) return k;
  return undefined;
}

// Reads a CSV text into the persons it describes. Answers { error } for a file that cannot be
// read at all, else { persons, unknown, bad, sep, dec }: `persons` each { line, name, kind,
// measures, measuredAt, sizes, extra }, `unknown` the headers that match nothing, `bad` the rows
// left out as { line, text }.
export function readCsv(text, { en } = {}) {
  const { sep, dec } = detectFormat(text);
  // Room for empty lines between the rows.
  const parsed = parseCsv(text, sep, 2 * MAX_ROWS + 1);
  if (parsed.error) return { error: parsed.error };
  if (parsed.cut || parsed.records.length > MAX_ROWS + 1 && parsed.records.filter((r) => r.cells.some((c) => c.trim() !== '')).length > MAX_ROWS + 1) {
    return { error: `Zu viele Zeilen: höchstens ${MAX_ROWS}` };
  }
  const records = parsed.records.filter((r) => r.cells.some((c) => c.trim() !== ''));
  if (!records.length) return { error: 'Die Datei ist leer' };
  const [head, ...rows] = records;
  if (head.cells.length > MAX_COLUMNS) return { error: `Zu viele Spalten: höchstens ${MAX_COLUMNS}` };
  const cols = head.cells.map((h) => ({ head: h.trim(), meaning: headerMeaning(h, en) }));
  if (!cols.some((c) => c.meaning && c.meaning.kind === 'name')) return { error: 'Keine Spalte „Name“ gefunden' };
  const unknown = cols.filter((c) => !c.meaning && c.head !== '').map((c) => c.head);
  const persons = [];
  const bad = [];
  for (const r of rows) {
    const got = readRow(r, cols, dec, en);
    if (got.error) bad.push({ line: r.line, text: `Zeile ${r.line}: ${got.error}` });
    else persons.push(got.person);
  }
  return { persons, unknown, bad, sep, dec };
}

function readRow(r, cols, dec, en) {
  if (r.cells.length > cols.length && r.cells.slice(cols.length).some((c) => c.trim() !== '')) {
    return { error: 'mehr Zellen als Überschriften' };
  }
  const p = { line: r.line, name: '', measures: {}, measuredAt: {}, sizes: {}, extra: [] };
  const invalid = (cell, col) => ({ error: `„${cell.trim().slice(0, 40)}“ ist kein gültiger Wert für „${col.head}“` });
  for (let i = 0; i < cols.length; i++) {
    const col = cols[i];
    const cell = unquoteFormula(r.cells[i] === undefined ? '' : r.cells[i]);
    const m = col.meaning;
    if (!m || cell.trim() === '') continue;
    if (m.kind === 'name') {
      p.name = cell.trim();
      if (p.name.length > MAX_TEXT) return invalid(cell, col);
    } else if (m.kind === 'category') {
      p.kind = readKind(cell, en);
      if (!p.kind) return invalid(cell, col);
    } else if (m.kind === 'measure') {
      const v = toMeasureUnit(m.key, readNum(cell, dec), m.unit);
      if (!takeable(v)) return invalid(cell, col);
      p.measures[m.key] = v;
    } else if (m.kind === 'date') {
      const d = readDate(cell);
      if (!d) return invalid(cell, col);
      p.measuredAt[m.key] = d;
    } else if (m.kind === 'size') {
      const t = cell.trim();
      if (t.length > MAX_TEXT) return invalid(cell, col);
      const n = readNum(t, dec);
      p.sizes[m.key] = Number.isFinite(n) ? n : t;
    } else if (m.kind === 'extra') {
      if (cell.length > MAX_TEXT) return invalid(cell, col);
      p.extra.push({ label: m.label, value: cell.trim() });
    }
  }
  if (p.name === '') return { error: 'kein Name' };
  // A date belongs to a value: one without it says nothing.
  for (const k of Object.keys(p.measuredAt)) if (p.measures[k] === undefined) delete p.measuredAt[k];
  return { person: p };
}
