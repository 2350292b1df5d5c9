// Individual measurement files (.vit) of the pattern-making programs Seamly2D and Valentina:
// writing one person's measures, and reading such a file.
//
// The file is XML: <vit> with <version>, <read-only>, <notes>, <unit> (mm, cm or inch),
// <pm_system>, <personal> (given-name, family-name, birth-date, gender, email; older versions
// <customer>) and <body-measurements> with one <m name value/> per measure. A value may be a
// formula over other measures; only plain numbers are taken.
//
// Outside input: a file with a DTD or entity declarations is refused before anything is parsed
// (entity expansion, and entities that name local files), and the few elements needed are read
// by a small reader of our own rather than a full XML parser, so nothing is ever fetched or
// expanded.

import { MEASURE_MAP, keyOf } from './measure-map.js';
import { fromMeasureUnit, takeable, toMeasureUnit } from './units.js';

const VERSION = '0.3.3';
// The format requires a birth date and we keep none; its own placeholder for "unknown".
const NO_BIRTH_DATE = '1800-01-01';
const GENDER = { damen: 'female', herren: 'male', kinder: 'unknown' };
const KIND_OF = { female: 'damen', male: 'herren' };

export const XML_REFUSED = 'Die Datei enthält eine DTD oder Entitäten und wird aus Sicherheitsgründen nicht gelesen.';

const XML_ESC = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };
function xmlEsc(s) {
  // Characters XML 1.0 cannot carry at all are dropped.
  return String(s).replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f]/g, '').replace(/[&<>"']/g, (c) => XML_ESC[c]);
}

// The .vit text of person `p` in centimetres.
export function writeVit(p) {
  const lines = [];
  for (const row of MEASURE_MAP) {
    const v = fromMeasureUnit(row.key, p.measures[row.key], 'cm');
    if (row.vit && v !== undefined) lines.push(`    <m name="${row.vit}" value="${v}"/>`);
  }
  return `<?xml version="1.0" encoding="UTF-8"?>
<vit>
  <!--Measurements created with Fadenschachtel-->
  <version>${VERSION}</version>
  <read-only>false</read-only>
  <notes/>
  <unit>cm</unit>
  <pm_system>998</pm_system>
  <personal>
    <family-name/>
    <given-name>${xmlEsc(p.name)}</given-name>
    <birth-date>${NO_BIRTH_DATE}</birth-date>
    <gender>${GENDER[p.kind] || 'unknown'}</gender>
    <email/>
  </personal>
  <body-measurements>
${lines.join('\n')}${lines.length ? '\n' : ''}  </body-measurements>
</vit>
`;
}

// ---- reading -----------------------------------------------------------------------------------

const NAMED = { lt: '<', gt: '>', amp: '&', quot: '"', apos: "'" };

// Character data with the five predefined entities and character references resolved. Any other
// entity is undeclared (declarations are refused) and a bare "&" is not allowed: null then.
function decode(s) {
  if (/&(?!(#x[0-9a-fA-F]+|#[0-9]+|[A-Za-z][\w.-]*);)/.test(s)) return null;
  let bad = false;
  const out = s.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|[A-Za-z][\w.-]*);/g, (all, ref) => {
    if (ref[0] !== '#') {
      if (NAMED[ref] === undefined) bad = true;
      return NAMED[ref] || '';
    }
    const n = ref[1] === 'x' ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
    if (!(n > 0 && n <= 0x10ffff)) { bad = true; return ''; }
    return String.fromCodePoint(n);
  });
  return bad ? null : out;
}

function attrs(text) {
  const out = {};
  const re = /([\w:.-]+)\s*=\s*("([^"<]*)"|'([^'<]*)')/g;
  let m;
  while ((m = re.exec(text))) out[m[1]] = m[3] !== undefined ? m[3] : m[4];
  return out;
}

// The text of the first element `name` (without child elements), decoded; undefined when there
// is none, null when its text is not well-formed.
function textOf(xml, name) {
  const m = new RegExp(`<${name}(?:\\s[^>]*)?(?:/>|>([^<]*)</${name}\\s*>)`).exec(xml);
  if (!m) return undefined;
  return m[1] === undefined ? '' : decode(m[1]);
}

// Reads a .vit text. Answers { error } for a file that is refused or is no measurement file,
// else { persons: [one person], unknown, bad: [] } like the spreadsheet reader: `unknown` names
// the measures that are not carried over.
export function readVit(text) {
  if (/<!DOCTYPE|<!ENTITY/i.test(text)) return { error: XML_REFUSED };
  // Comments, the declaration and processing instructions carry nothing we read.
  const xml = text.replace(/^\uFEFF/, '').replace(/<!--[\s\S]*?-->/g, '').replace(/<\?[\s\S]*?\?>/g, '');
  if (!/^\s*<vit[\s>]/.test(xml) || !/<\/vit\s*>\s*$/.test(xml)) return { error: 'Keine Maßdatei eines Schnittprogramms (.vit)' };
  if (/<!\[CDATA\[/.test(xml)) return { error: 'Keine Maßdatei eines Schnittprogramms (.vit)' };
  const unit = (textOf(xml, 'unit') || 'cm').trim();
  if (!['mm', 'cm', 'inch'].includes(unit)) return { error: `Unbekannte Einheit „${unit.slice(0, 20)}“` };
  const given = textOf(xml, 'given-name');
  const family = textOf(xml, 'family-name');
  const customer = textOf(xml, 'customer');
  if ([given, family, customer].includes(null)) return { error: 'Keine Maßdatei eines Schnittprogramms (.vit)' };
  const name = [given, family].filter((s) => s && s.trim()).map((s) => s.trim()).join(' ') || (customer || '').trim();
  const kind = KIND_OF[(textOf(xml, 'gender') || '').trim()];
  const p = { line: 0, name: name.slice(0, 200), kind, measures: {}, measuredAt: {}, sizes: {}, extra: [] };
  const unknown = [];
  const re = /<m\s([^>]*?)\/?>/g;
  let m;
  while ((m = re.exec(xml))) {
    const a = attrs(m[1]);
    const mname = a.name === undefined ? undefined : decode(a.name);
    const raw = a.value === undefined ? undefined : decode(a.value);
    if (!mname) continue;
    const key = keyOf('vit', mname);
    const n = /^\s*\d+(\.\d+)?\s*$/.test(raw || '') ? Number(raw) : NaN;
    const v = key ? toMeasureUnit(key, n, unit === 'inch' ? 'in' : unit) : undefined;
    if (!key || !takeable(v)) { unknown.push(mname.slice(0, 60)); continue; }
    p.measures[key] = v;
  }
  return { persons: [p], unknown, bad: [] };
}
