// The sizes tab: one form card per size group with live conversion chips, and the free-form extra
// sizes. Inputs write straight into the person's sizes; the tab keeps no state of its own.

import { $ } from '../core/dom.js';
import { changed } from '../core/events.js';
import { esc, parseNum, showNum } from '../core/format.js';
import { toast } from '../core/modal.js';
import { markDirty } from '../document.js';
import { SIZE_DEFS, isSet, lenMatch, personRegionMatch, region, regionChips, sizeGroupCount } from '../size-groups.js';

const EXTRA_SUGGESTIONS = ['Gürtel', 'Strumpfhose', 'Socken', 'Badeanzug', 'Fahrradhelm', 'Skischuhe (Mondopoint)',
  'Skihelm', 'Bettdecke', 'Uhrenarmband', 'Handschuhe Arbeit', 'Sicherheitsschuhe'];

// A select's option value back to the stored value: plain decimals become numbers.
function storedOption(v) { return /^\d+(\.\d+)?$/.test(v) ? Number(v) : v; }

function fieldApplies(f, p) { return !f.kinds || f.kinds.includes(p.kind); }

function sizeInput(f, p) {
  const id = `sz-${f.k}`;
  const v = p.sizes[f.k];
  if (f.type === 'select') {
    const cur = isSet(v) ? String(v) : '';
    const values = f.options(p).map(String);
    const opts = values.map((o) =>
      `<option value="${esc(o)}"${o === cur ? ' selected' : ''}>${esc(f.labels && f.labels[o] ? f.labels[o] : o)}</option>`);
    if (cur !== '' && !values.includes(cur)) opts.push(`<option value="${esc(cur)}" selected>${esc(cur)}</option>`);
    return `<div class="field"><label for="${id}">${esc(f.label)}</label>
      <select id="${id}" data-size="${esc(f.k)}"><option value="">${esc(f.empty || '–')}</option>${opts.join('')}</select></div>`;
  }
  const text = !isSet(v) ? '' : typeof v === 'number' ? showNum(v) : String(v);
  return `<div class="field"><label for="${id}">${esc(f.label)}</label>
    <div class="unit-input"><input id="${id}" type="text" inputmode="decimal" autocomplete="off" data-size="${esc(f.k)}" value="${esc(text)}" placeholder="–">` +
    `<span class="unit" aria-hidden="true">${esc(f.unit)}</span></div></div>`;
}

function convChips(rows, reg, key, p) {
  if (!rows || !rows.length) return '<p class="muted small">Wert eintragen für Umrechnung</p>';
  return rows.map((r) => {
    const len = lenMatch(r.label, key, p.sizes);
    const hi = personRegionMatch(r.label, reg, p);
    const cls = len ? ' len' : hi ? ' hi' : '';
    return `<span class="conv-chip${cls}"${len ? ' title="Gewählte Größenlänge"' : ''}>${len ? '✓ ' : ''}${esc(r.label)} <b>${esc(r.value)}</b></span>`;
  }).join('');
}

function groupChips(def, p) { return convChips(def.conv(p.sizes, p), region(), def.key, p); }

function sizeForm(def, p) {
  const fields = def.fields.filter((f) => fieldApplies(f, p));
  return `<section class="card size-form" data-group="${esc(def.key)}">
    <h2 class="form-title"><span aria-hidden="true">${esc(def.icon)}</span> ${esc(def.label)}</h2>
    <div class="form-fields${fields.length > 1 ? ' two' : ''}">${fields.map((f) => sizeInput(f, p)).join('')}</div>
    <div class="conv-chips" data-chips="${esc(def.key)}">${groupChips(def, p)}</div></section>`;
}

// Each entry's label and value stay editable in place; ✕ removes it.
function renderExtra(p) {
  if (!p.sizes.extra.length) return '<p class="muted small">Noch keine weiteren Größen.</p>';
  return '<ul class="extra-list">' + p.sizes.extra.map((x, i) => `<li class="extra-row">
    <input type="text" class="extra-edit" data-extra="${i}" data-part="label" value="${esc(x.label)}" aria-label="Bezeichnung" autocomplete="off">
    <input type="text" class="extra-edit" data-extra="${i}" data-part="value" value="${esc(x.value)}" aria-label="Größe" autocomplete="off">
    <button type="button" class="icon-btn" data-act="del-extra" data-i="${i}" title="Entfernen" aria-label="Entfernen">✕</button></li>`).join('') + '</ul>';
}

function extraCardForm(p) {
  const list = EXTRA_SUGGESTIONS.map((s) => `<option value="${esc(s)}"></option>`).join('');
  return `<section class="card size-form extra-form">
    <h2 class="form-title"><span aria-hidden="true">➕</span> Weitere Größen</h2>
    <p class="hint">z. B. Gürtel, Strumpfhose, Fahrradhelm, Bettwäsche …</p>
    <div id="extraList">${renderExtra(p)}</div>
    <div class="extra-add">
      <div class="field"><label for="extraLabel">Bezeichnung</label><input id="extraLabel" type="text" list="extraSuggestions" autocomplete="off"></div>
      <div class="field"><label for="extraValue">Größe</label><input id="extraValue" type="text" autocomplete="off"></div>
      <button type="button" class="btn btn-primary" id="addExtra" data-act="add-extra" aria-label="Größe hinzufügen" title="Größe hinzufügen">+</button>
    </div>
    <datalist id="extraSuggestions">${list}</datalist></section>`;
}

function renderSizes(p) {
  const forms = SIZE_DEFS.filter((d) => d.kinds.includes(p.kind)).map((d) => sizeForm(d, p)).join('');
  return `<div class="bar"><p class="muted">Änderungen werden sofort gespeichert. Die Umrechnung erscheint unter jedem Feld.</p>
      <div class="bar-end no-print"><span class="muted">Hervorheben:</span> <span class="chips">${regionChips()}</span></div></div>
    <div class="form-grid">${forms}${extraCardForm(p)}</div>`;
}

// After a size changed: the chips of its group, the sidebar's summary, the save.
function sizeChanged(p, el) {
  const form = el.closest('.size-form');
  const def = form && SIZE_DEFS.find((d) => d.key === form.dataset.group);
  if (def) $(`[data-chips="${def.key}"]`).innerHTML = groupChips(def, p);
  changed('person', p);
  markDirty();
}

function onSizeInput(p, el) {
  const k = el.dataset.size;
  if (el.tagName === 'SELECT') {
    if (el.value === '') delete p.sizes[k];
    else p.sizes[k] = storedOption(el.value);
  } else {
    const n = parseNum(el.value);
    const bad = Number.isNaN(n);
    el.classList.toggle('invalid', bad);
    el.setAttribute('aria-invalid', String(bad));
    if (bad) return;
    if (n === null) delete p.sizes[k];
    else p.sizes[k] = n;
  }
  sizeChanged(p, el);
}

function addExtra(p) {
  const label = $('#extraLabel').value.trim();
  const value = $('#extraValue').value.trim();
  if (!label || !value) { toast('Bitte Bezeichnung und Größe angeben'); return; }
  p.sizes.extra.push({ label, value });
  $('#extraLabel').value = '';
  $('#extraValue').value = '';
  $('#extraList').innerHTML = renderExtra(p);
  $('#extraLabel').focus();
  markDirty();
}

// An edited extra size keeps its old text while a part is empty: both are needed.
function onExtraEdit(p, el) {
  const x = p.sizes.extra[Number(el.dataset.extra)];
  if (!x) return;
  const t = el.value.trim();
  el.classList.toggle('invalid', t === '');
  el.setAttribute('aria-invalid', String(t === ''));
  if (t === '') return;
  x[el.dataset.part] = t;
  markDirty();
}

function bindSizes(p) {
  const panel = $('#tabPanel');
  panel.addEventListener('input', (e) => {
    const t = e.target;
    if (t.matches('input[data-size]')) onSizeInput(p, t);
    else if (t.matches('.extra-edit')) onExtraEdit(p, t);
  });
  panel.addEventListener('change', (e) => {
    if (e.target.matches('select[data-size]')) onSizeInput(p, e.target);
  });
  // An emptied part of an extra size shows its stored text again once the field is left.
  panel.addEventListener('blur', (e) => {
    const t = e.target;
    if (!t.matches || !t.matches('.extra-edit') || t.value.trim() !== '') return;
    const x = p.sizes.extra[Number(t.dataset.extra)];
    if (x) t.value = x[t.dataset.part];
    t.classList.remove('invalid');
    t.removeAttribute('aria-invalid');
  }, true);
  $('#addExtra').addEventListener('click', () => addExtra(p));
  $('#extraValue').addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.isComposing) { e.preventDefault(); addExtra(p); }
  });
}

export const screen = {
  id: 'sizes',
  label: 'Größen',
  render: renderSizes,
  bind: bindSizes,
  count: (p) => sizeGroupCount(p) + p.sizes.extra.length,
  actions: {
    'del-extra': (el, p) => {
      if (!p) return;
      const i = Number(el.dataset.i);
      if (!(i >= 0 && i < p.sizes.extra.length)) return;
      p.sizes.extra.splice(i, 1);
      $('#extraList').innerHTML = renderExtra(p);
      markDirty();
    },
  },
};
