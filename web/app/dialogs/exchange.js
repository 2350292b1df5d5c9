// Measures in and out of spreadsheets and pattern-making programs: the list page's spreadsheet
// export and its export for pattern-making programs, and the import of such files with a preview
// before anything changes.

import { changed } from '../core/events.js';
import { esc, showNum, today } from '../core/format.js';
import { I18N } from '../core/libs.js';
import { modal, toast } from '../core/modal.js';
import { KINDS, data, pageLang, ui } from '../core/state.js';
import { flush, markDirty, normalizePerson } from '../document.js';
import { listRegions, listSettings, selectedPersons } from '../list-rows.js';
import { saveAs } from '../save-as.js';
import { CSV_STYLE, csvTable, decodeCsvBytes, readCsv, writeCsv } from '../exchange/csv.js';
import { isFreeSewing, readFreeSewing, writeFreeSewing } from '../exchange/freesewing.js';
import { applyImport, matches } from '../exchange/merge.js';
import { fileNamePart, measureOf } from '../exchange/units.js';
import { readVit, writeVit } from '../exchange/vit.js';

// The preview lists this many persons and skipped rows; the counts above it cover all.
const PREVIEW_ROWS = 50;
const BAD_ROWS = 20;

// German texts into the page's language, for what is written into files.
function tr(s) {
  return pageLang === 'en' && I18N && typeof I18N.tr === 'function' ? I18N.tr(s) : s;
}

// The English dictionary, so that English headers are recognised whatever the page's language.
function englishNames() {
  const d = globalThis.I18N_EN;
  return d && d.exact ? d.exact : {};
}

// ---- export ------------------------------------------------------------------------------------

export async function exportCsv() {
  const persons = selectedPersons();
  if (!persons.length) return;
  flush();
  const lang = pageLang === 'en' ? 'en' : 'de';
  const style = CSV_STYLE[lang];
  const rows = csvTable(persons, { tr, regions: listRegions(listSettings()), dec: style.dec, lang });
  const path = await saveAs(`fadenschachtel-${today()}.csv`, writeCsv(rows, style), 'text/csv');
  if (path) toast('Exportiert: ' + path);
}

const PATTERN_FORMATS = [
  { id: 'vit', label: 'Seamly2D / Valentina (.vit)' },
  { id: 'fs', label: 'FreeSewing (JSON)' },
];

// One person's measures for a pattern-making program: the person (of the list's choice) and
// the format are asked first.
export async function exportPattern() {
  const persons = selectedPersons();
  if (!persons.length) return;
  const options = persons.map((p, i) => `<option value="${i}">${esc(p.name)}</option>`).join('');
  const formats = PATTERN_FORMATS.map((f, i) =>
    `<label class="xch-choice"><input type="radio" name="xchFormat" value="${f.id}"${i === 0 ? ' checked' : ''}> ${esc(f.label)}</label>`).join('');
  const ok = await modal({
    title: 'Für Schnittprogramme exportieren',
    body: `<div class="field"><label for="xchPerson">Person</label><select id="xchPerson" data-noi18n>${options}</select></div>
      <fieldset class="xch-formats"><legend>Format</legend>${formats}</fieldset>
      <p class="muted small">Übertragen werden nur Maße, die dort genauso gemessen werden.</p>`,
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Speichern', value: 'save', cls: 'btn-primary', primary: true },
    ],
  });
  if (ok !== 'save') return;
  const p = persons[Number(document.getElementById('xchPerson').value)] || persons[0];
  const format = (document.querySelector('input[name="xchFormat"]:checked') || {}).value;
  flush();
  const base = `${fileNamePart(p.name)}-${today()}`;
  const path = format === 'fs'
    ? await saveAs(`${base}-freesewing.json`, writeFreeSewing(p), 'application/json')
    : await saveAs(`${base}.vit`, writeVit(p), 'application/xml');
  if (path) toast('Exportiert: ' + path);
}

// ---- import ------------------------------------------------------------------------------------

// Which exchange format a chosen file is in: 'csv', 'vit', 'fs' or undefined (our own JSON, or
// JSON that the JSON import reports). `doc` is the parsed JSON when the text is JSON.
export function exchangeKind(name, text, doc) {
  const n = String(name || '').toLowerCase();
  if (n.endsWith('.csv') || n.endsWith('.tsv') || n.endsWith('.txt')) return 'csv';
  if (n.endsWith('.vit') || /^\uFEFF?\s*</.test(text)) return 'vit';
  if (doc !== undefined) return isFreeSewing(doc) ? 'fs' : undefined;
  return n.endsWith('.json') ? undefined : 'csv';
}

// Reads an exchange file: { error } or { persons, unknown, bad }.
export function readExchange(kind, text, doc) {
  if (kind === 'csv') return readCsv(text, { en: englishNames() });
  if (kind === 'vit') return readVit(text);
  return readFreeSewing(doc);
}

// A person's measures in the preview: each label a text of its own, so that it is translated.
function measureList(p) {
  return Object.entries(p.measures).map(([k, v]) => {
    const m = measureOf(k);
    return m ? `<span class="xch-m"><span>${esc(m.label)}</span> ${esc(showNum(v))} ${esc(m.unit)}</span>` : '';
  }).filter(Boolean);
}

// The preview's summary: "3 Personen, 41 Maße" and what is not taken.
export function summaryParts(got, kind) {
  const n = got.persons.length;
  const m = got.persons.reduce((s, p) => s + Object.keys(p.measures).length, 0);
  const parts = [`${n} ${n === 1 ? 'Person' : 'Personen'}, ${m} ${m === 1 ? 'Maß' : 'Maße'}`];
  if (got.unknown.length) {
    const u = got.unknown.length;
    parts.push(kind === 'csv' ? `${u} ${u === 1 ? 'Spalte' : 'Spalten'} nicht erkannt:` : `${u} ${u === 1 ? 'Maß' : 'Maße'} nicht übernommen:`);
  }
  return parts;
}

function previewBody(got, kind) {
  const [counts, notTaken] = summaryParts(got, kind);
  const same = matches(data.persons, got.persons);
  const shown = got.persons.slice(0, PREVIEW_ROWS);
  const rows = shown.map((p, i) => `<tr>
      <th scope="row" data-noi18n>${esc(p.name)}</th>
      <td>${esc(p.kind ? KINDS[p.kind] : '–')}</td>
      <td class="xch-measures">${measureList(p).join(' · ') || '–'}</td>
      <td>${same.has(i) ? '<span class="xch-same">gleichnamig vorhanden</span>' : '<span class="muted">neu</span>'}</td>
    </tr>`).join('');
  const more = got.persons.length > shown.length ? `<p class="muted small">… und ${got.persons.length - shown.length} weitere</p>` : '';
  const bad = got.bad.length
    ? `<div class="xch-bad" role="note"><p><b>${got.bad.length} ${got.bad.length === 1 ? 'Zeile wird' : 'Zeilen werden'} übersprungen:</b></p>
        <ul>${got.bad.slice(0, BAD_ROWS).map((b) => `<li>${esc(b.text)}</li>`).join('')}</ul></div>`
    : '';
  const table = got.persons.length
    ? `<div class="table-wrap xch-wrap"><table class="xch-table">
        <thead><tr><th scope="col">Name</th><th scope="col">Kategorie</th><th scope="col">Maße</th><th scope="col">In der Schachtel</th></tr></thead>
        <tbody>${rows}</tbody></table></div>${more}`
    : '<p>Nichts zu übernehmen.</p>';
  return `<p class="xch-summary"><b>${esc(counts)}</b>${notTaken ? `<span>; </span><span>${esc(notTaken)}</span> <span class="xch-names" data-noi18n>${esc(got.unknown.join(', '))}</span>` : ''}</p>
    ${table}${bad}
    ${got.persons.length ? '<p>Als neue Personen hinzufügen oder gleichnamige Personen aktualisieren?</p>' : ''}`;
}

// Shows the preview of an exchange file and takes it over as the user chooses. `file` is read
// again for a spreadsheet that is not UTF-8.
export async function importExchange(kind, text, doc, file) {
  if (kind === 'csv' && text.includes('\uFFFD') && file && typeof file.arrayBuffer === 'function') {
    text = decodeCsvBytes(new Uint8Array(await file.arrayBuffer()));
  }
  const got = readExchange(kind, text, doc);
  if (got.error) { toast(got.error); return; }
  const actions = got.persons.length
    ? [
      { label: 'Abbrechen', value: null },
      { label: 'Gleichnamige aktualisieren', value: 'update' },
      { label: 'Als neue Personen hinzufügen', value: 'add', cls: 'btn-primary', primary: true },
    ]
    : [{ label: 'Schließen', value: null, cls: 'btn-primary', primary: true }];
  const how = await modal({ title: 'Daten importieren', body: previewBody(got, kind), actions });
  if (how !== 'add' && how !== 'update') return;
  const r = applyImport(data.persons, got.persons, how, { normalizePerson, today });
  // Into an empty box: show the first person instead of the welcome screen.
  if (!data.persons.some((p) => p.id === ui.sel)) ui.sel = data.persons[0].id;
  markDirty();
  changed('document');
  toast(`${r.added} neu, ${r.updated} aktualisiert`);
}
