// Adding, editing and deleting persons. Each dialog works on the person object it was given:
// other handlers may have changed the selection while the dialog was open.

import { COLORS } from './core/colors.js';
import { $, $$, scrollMainTop } from './core/dom.js';
import { changed } from './core/events.js';
import { esc, uid } from './core/format.js';
import { modal, toast } from './core/modal.js';
import { KINDS, data, ui } from './core/state.js';
import { markDirty, normalizePerson } from './document.js';

function kindPicker(current) {
  const buttons = Object.entries(KINDS).map(([k, label]) =>
    `<button type="button" data-kind="${k}" aria-pressed="${k === current}">${esc(label)}</button>`).join('');
  return `<div class="field"><span class="field-label" id="npKindLabel">Kategorie</span>
    <div class="seg" id="npKind" role="group" aria-labelledby="npKindLabel">${buttons}</div></div>`;
}

// The kind picker's buttons are plain toggles, bound once the dialog shows them.
function bindKindPicker() {
  const group = $('#npKind');
  group.addEventListener('click', (e) => {
    const kindBtn = e.target.closest('button');
    if (!kindBtn) return;
    $$('button', group).forEach((b) => b.setAttribute('aria-pressed', String(b === kindBtn)));
  });
}

function chosenKind() {
  const b = $('#npKind button[aria-pressed="true"]');
  return b ? b.dataset.kind : 'damen';
}

export async function addPerson() {
  const body = `<div class="field"><label for="npName">Name</label>
      <input id="npName" type="text" placeholder="z. B. Anna" autocomplete="off"></div>
    ${kindPicker('damen')}`;
  const shown = modal({
    title: 'Neue Person',
    body,
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Anlegen', value: true, cls: 'btn-primary', primary: true },
    ],
  });
  bindKindPicker();
  const ok = await shown;
  if (!ok) return;
  const name = $('#npName').value.trim() || 'Neue Person';
  const p = normalizePerson({
    id: uid(),
    name,
    kind: chosenKind(),
    color: COLORS[data.persons.length % COLORS.length],
  });
  data.persons.push(p);
  ui.sel = p.id;
  ui.page = 'person';
  ui.tab = 'measures';
  markDirty();
  changed('document');
  scrollMainTop();
}

export async function editPerson(p) {
  const body = `<div class="field"><label for="npName">Name</label>
      <input id="npName" type="text" value="${esc(p.name)}" spellcheck="false" autocomplete="off"></div>
    ${kindPicker(p.kind)}
    <p class="hint">Bestimmt Größentabellen, Umrechnungen und die Form der Messpuppe. Eingetragene Werte bleiben erhalten.</p>`;
  const shown = modal({
    title: 'Person bearbeiten',
    body,
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Speichern', value: true, cls: 'btn-primary', primary: true },
    ],
  });
  bindKindPicker();
  const ok = await shown;
  if (!ok) return;
  const name = $('#npName').value.trim();
  if (!name) { toast('Der Name darf nicht leer sein'); return; }
  const kind = chosenKind();
  const what = [];
  if (name !== p.name) { p.name = name; what.push('Name'); }
  if (kind !== p.kind) { p.kind = kind; what.push('Kategorie'); }
  if (!what.length) return;
  markDirty();
  changed('document');
  toast(what.join(' und ') + ' geändert');
}

async function deletePerson(p) {
  const choice = await modal({
    title: p.name + ' löschen?',
    body: '<p>Alle Körpermaße, Größen und Markennotizen dieser Person werden entfernt. ' +
      'Das lässt sich nicht rückgängig machen (die vorige Datei bleibt aber als <code>.bak</code> erhalten).</p>',
    actions: [
      { label: 'Abbrechen', value: null, primary: true },
      { label: 'Endgültig löschen', value: 'delete', cls: 'btn-danger' },
    ],
  });
  if (choice !== 'delete') return;
  const i = data.persons.indexOf(p);
  if (i < 0) return;
  data.persons.splice(i, 1);
  ui.sel = data.persons.length ? data.persons[0].id : null;
  ui.tab = 'overview';
  markDirty();
  changed('document');
}

// The `data-act` buttons of what this file draws.
export const actions = {
  'add-person': () => addPerson(),
  'edit-person': (el, p) => { if (p) editPerson(p); },
  'del-person': (el, p) => { if (p) deletePerson(p); },
};
