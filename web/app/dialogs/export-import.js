// Exporting the document and importing persons from a file.

import { scrollMainTop } from '../core/dom.js';
import { changed } from '../core/events.js';
import { isObject, today, uid } from '../core/format.js';
import { modal, toast } from '../core/modal.js';
import { data, ui } from '../core/state.js';
import { flush, markDirty, normalizePerson } from '../document.js';
import { saveAs } from '../save-as.js';
import { keepBeforeImport } from './backups.js';
import { exchangeKind, importExchange } from './exchange.js';

// The host refuses a document larger than this (host/page_api.h), so a larger import could never
// be saved; it is refused before the file is read.
const IMPORT_LIMIT = 20 * 1024 * 1024;

export async function exportData() {
  flush();
  const name = 'fadenschachtel-' + today() + '.json';
  const text = JSON.stringify(data, null, 2);
  // saveAs shows its own message when the dialog or the write fails.
  const path = await saveAs(name, text, 'application/json');
  if (path) toast('Exportiert: ' + path);
}

// The persons of an import file, or a message saying why the file is refused.
export function importPersons(text) {
  let doc;
  try {
    doc = JSON.parse(text);
  } catch (e) {
    return { error: 'Datei ist kein gültiges JSON' };
  }
  if (!isObject(doc) || !Array.isArray(doc.persons)) return { error: 'Keine Fadenschachtel-Datei' };
  const bad = doc.persons.findIndex((p) => !isObject(p));
  if (bad >= 0) return { error: `Die Datei ist beschädigt: Eintrag ${bad + 1} in „persons“ ist keine Person.` };
  return { persons: doc.persons };
}

export async function importData(file) {
  if (file.size > IMPORT_LIMIT) {
    toast('Datei ist zu groß: höchstens 20 MiB');
    return;
  }
  let text;
  try {
    text = await file.text();
  } catch (e) {
    toast('Datei konnte nicht gelesen werden');
    return;
  }
  // Spreadsheets and measurement files of pattern-making programs have an import of their own.
  let parsed;
  try { parsed = JSON.parse(text); } catch (e) { parsed = undefined; }
  const kind = exchangeKind(file.name, text, parsed);
  if (kind) { await importExchange(kind, text, parsed, file); return; }
  const got = importPersons(text);
  if (got.error) { toast(got.error); return; }
  const incoming = got.persons;
  const how = await modal({
    title: 'Daten importieren',
    body: `<p>Die Datei enthält <b>${incoming.length}</b> Person(en). Wie soll importiert werden?</p>`,
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Alles ersetzen', value: 'replace', cls: 'btn-danger' },
      { label: 'Hinzufügen', value: 'add', cls: 'btn-primary', primary: true },
    ],
  });
  if (how !== 'replace' && how !== 'add') return;
  if (how === 'replace') await keepBeforeImport();
  // Ids stay unique across the document: selection and deletion go by id.
  const used = new Set(how === 'add' ? data.persons.map((p) => p.id) : []);
  for (const p of incoming) {
    normalizePerson(p);
    while (used.has(p.id)) p.id = uid();
    used.add(p.id);
  }
  data.persons = how === 'replace' ? incoming : data.persons.concat(incoming);
  ui.sel = data.persons.length ? data.persons[0].id : null;
  ui.page = 'person';
  markDirty();
  changed('document');
  scrollMainTop();
  toast(incoming.length + ' Person(en) importiert');
}
