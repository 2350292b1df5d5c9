// The fit log on the brands tab: the entry of a purchase, what the purchases teach (the proposals
// with their evidence, taken over into the brand notes only by the user's click, and the
// household's tendency per brand), and the list of purchases with editing and deleting. The rule
// itself is fit-log.js.

import { $, $$ } from '../core/dom.js';
import { changed } from '../core/events.js';
import { esc, fmtDate, today, uid } from '../core/format.js';
import { modal, toast } from '../core/modal.js';
import { fitOf } from '../core/person.js';
import { data, ui } from '../core/state.js';
import { markDirty } from '../document.js';
import {
  FITS, SYSTEMS, brandKey, defaultSystem, fitOfPurchase, householdIndex, learnOffset, boughtGroups, readDate, tendencyText,
} from '../fit-log.js';
import { CATEGORIES, deCollator, offsetText } from './brands.js';

const FIT_CLASS = { passt: 'fit-normal', zuKlein: 'fit-klein', zuGross: 'fit-gross' };

function options(list, sel) {
  return list.map((o) => `<option value="${esc(o.id)}"${o.id === sel ? ' selected' : ''}>${esc(o.label)}</option>`).join('');
}

function categoryOptions(sel) {
  return options(CATEGORIES.map((c) => ({ id: c, label: c })), sel);
}

// The fit as three radio buttons drawn as one segmented control; `name` keeps two forms apart.
function fitChoice(name, sel) {
  return `<fieldset class="fit-choice"><legend class="field-label">Wie passte es?</legend><div class="fit-seg">` +
    FITS.map((f) => `<label class="fit-opt ${FIT_CLASS[f.id]}"><input type="radio" name="${name}" value="${f.id}"${f.id === sel ? ' checked' : ''}>` +
      `<span>${esc(f.text)}</span></label>`).join('') + '</div></fieldset>';
}

// The household's brands (notes and purchases) and shops, each once, for the entry's suggestions.
function householdNames() {
  const brands = new Map();
  const shops = new Map();
  for (const q of data.persons) {
    for (const b of q.brands || []) if (brandKey(b.brand) && !brands.has(brandKey(b.brand))) brands.set(brandKey(b.brand), String(b.brand).trim());
    for (const u of q.purchases || []) if (brandKey(u.brand) && !brands.has(brandKey(u.brand))) brands.set(brandKey(u.brand), String(u.brand).trim());
    for (const s of q.shops || []) if (brandKey(s.name) && !shops.has(brandKey(s.name))) shops.set(brandKey(s.name), String(s.name).trim());
  }
  return { brands: [...brands.values()], shops: [...shops.values()].sort((a, b) => deCollator.compare(a, b)) };
}

function countText(n) { return n === 1 ? '1 Kauf' : `${n} Käufe`; }

// "aus 3 Käufen, zuletzt 02/2026", and how many of them went back.
export function evidenceText(l) {
  return `<span>aus ${l.count} Käufen, zuletzt ${esc(l.last)}</span>` +
    (l.returned ? `<span>, davon ${l.returned} zurückgeschickt</span>` : '');
}

function storedEntry(p, brand, category) {
  return p.brands.find((b) => brandKey(b.brand) === brandKey(brand) && b.category === category);
}

function learnedRow(p, g, now) {
  const l = learnOffset(p, g.brand, g.category, now);
  const head = `<b>${esc(g.brand)}</b> <span class="tag">${esc(g.category)}</span>`;
  if (l.offset === undefined) {
    if (l.why !== 'widerspruch') return '';
    return `<li class="learned-row"><div>${head} <small class="muted">Die Käufe widersprechen sich – noch kein Vorschlag.</small></div></li>`;
  }
  const stored = storedEntry(p, g.brand, g.category);
  const same = stored && Number(stored.offset) === l.offset;
  const before = stored && !same ? ` <small class="muted"><span>bisher:</span> <span>${esc(offsetText(stored.offset))}</span></small>` : '';
  const action = same
    ? '<span class="learned-same">✓ steht so in den Markenhinweisen</span>'
    : `<button type="button" class="btn btn-small" data-act="take-learned" data-brand="${esc(g.brand)}" data-cat="${esc(g.category)}" data-offset="${l.offset}">Als Marken-Hinweis übernehmen</button>`;
  return `<li class="learned-row"><div>${head} <span class="fit-${fitOf(l.offset)}">${esc(offsetText(l.offset))}</span>${before}` +
    `<br><small class="muted">${evidenceText(l)}</small></div>${action}</li>`;
}

function householdLine(idx) {
  const brands = [...idx.values()].sort((a, b) => deCollator.compare(a.brand, b.brand));
  if (!brands.length) return '';
  return `<p class="household-line"><span class="muted small">Im Haushalt:</span> ` +
    brands.map((e) => `<span class="chip"><b>${esc(e.brand)}</b> <span>${esc(tendencyText(e))}</span></span>`).join(' ') + '</p>';
}

function renderLearned(p) {
  const now = today();
  const rows = boughtGroups(p).map((g) => learnedRow(p, g, now)).join('');
  const hint = rows ? '' : '<p class="muted small">Ab zwei übereinstimmenden Käufen einer Marke und Kategorie steht hier, wie die Marke ausfällt.</p>';
  return `<h3 class="learned-head">Aus den Käufen gelernt</h3>${rows ? `<ul class="learned-list">${rows}</ul>` : hint}` +
    householdLine(householdIndex(data.persons, now));
}

function purchaseRow(u) {
  const sys = SYSTEMS.find((s) => s.id === u.system);
  const f = fitOfPurchase(u);
  const fit = f ? `<span class="${FIT_CLASS[f.id]}">${esc(f.text)}</span>` : '';
  const back = u.returned === true ? ' <span class="tag">zurückgeschickt</span>' : '';
  return `<tr><td class="nowrap">${esc(fmtDate(u.date))}</td><td><b>${esc(u.brand)}</b></td>` +
    `<td>${u.category ? `<span class="tag">${esc(u.category)}</span>` : ''}</td>` +
    `<td><b>${esc(u.size)}</b>${sys ? ` <small class="muted">${esc(sys.label)}</small>` : ''}</td>` +
    `<td>${fit}${back}</td><td>${esc(u.shop)}</td><td class="brand-note">${esc(u.note)}</td>` +
    `<td class="row-btns"><button type="button" class="btn btn-small" data-act="edit-purchase" data-id="${esc(u.id)}">Bearbeiten</button>` +
    `<button type="button" class="btn btn-small btn-danger" data-act="del-purchase" data-id="${esc(u.id)}" title="Entfernen" aria-label="Entfernen">✕</button></td></tr>`;
}

// The latest purchases are what a person looks up; the rest waits behind a button, which keeps a
// long log from slowing every drawing of the tab.
const SHOWN = 10;

// Newest first; on the same day the later entry first.
function purchaseTable(p) {
  if (!p.purchases.length) return '<p class="muted">Noch keine Käufe eingetragen.</p>';
  const list = p.purchases.map((u, i) => [u, i])
    .sort((a, b) => String(b[0].date).localeCompare(String(a[0].date)) || b[1] - a[1]).map(([u]) => u);
  const shown = ui.purchasesAll ? list : list.slice(0, SHOWN);
  const head = ['Datum', 'Marke', 'Kategorie', 'Größe', 'Passform', 'Shop', 'Notiz'].map((h) => `<th>${esc(h)}</th>`).join('') + '<td></td>';
  const more = list.length > SHOWN
    ? `<button type="button" class="btn btn-small purchases-more" id="purchasesMore">${ui.purchasesAll ? 'Nur die letzten 10 zeigen' : `Alle ${list.length} Käufe zeigen`}</button>`
    : '';
  return `<div class="table-wrap"><table class="brand-table purchase-table"><thead><tr>${head}</tr></thead>
    <tbody>${shown.map(purchaseRow).join('')}</tbody></table></div>${more}`;
}

// The date is a text field, day first as the page writes dates: a date input costs the tab more
// to draw than all its other fields together.
export function renderPurchases(p) {
  const names = householdNames();
  const n = p.purchases.length;
  return `<section class="card purchases-card" id="purchaseCard">
      <div class="card-head"><h2>Gekauft &amp; wie es passte</h2><span class="card-note">${n ? esc(countText(n)) : ''}</span></div>
      <div class="entry-row purchase-entry">
        <div class="field"><label for="puDate">Datum</label><input id="puDate" type="text" inputmode="numeric" value="${esc(fmtDate(today()))}" placeholder="TT.MM.JJJJ" autocomplete="off"></div>
        <div class="field"><label for="puBrand">Marke</label><input id="puBrand" type="text" list="purchaseBrands" placeholder="z. B. Levi's" autocomplete="off"></div>
        <div class="field"><label for="puCat">Kategorie</label><select id="puCat">${categoryOptions('Oberteile')}</select></div>
        <div class="field"><label for="puSize">Größe</label><input id="puSize" type="text" placeholder="z. B. 128, M, 39" autocomplete="off"></div>
        <div class="field"><label for="puSys">Größensystem</label><select id="puSys">${options(SYSTEMS, 'DE')}</select></div>
        <div class="field"><label for="puShop">Shop</label><input id="puShop" type="text" list="purchaseShops" placeholder="optional" autocomplete="off"></div>
      </div>
      <div class="entry-row purchase-entry2">
        ${fitChoice('puFit', 'passt')}
        <label class="check-inline"><input id="puReturned" type="checkbox"> <span>zurückgeschickt</span></label>
        <div class="field"><label for="puNote">Notiz</label><input id="puNote" type="text" placeholder="optional, z. B. Modell, Schnitt" autocomplete="off"></div>
        <button type="button" class="btn btn-primary" id="addPurchase">Kauf eintragen</button>
      </div>
      <datalist id="purchaseBrands">${names.brands.map((b) => `<option value="${esc(b)}"></option>`).join('')}</datalist>
      <datalist id="purchaseShops">${names.shops.map((s) => `<option value="${esc(s)}"></option>`).join('')}</datalist>
      <div class="learned-box">${renderLearned(p)}</div>
      <div id="purchaseTable">${purchaseTable(p)}</div>
    </section>`;
}

// The form's values; a message when one is missing.
function formValues(prefix, fitName) {
  const v = {
    date: readDate($(`#${prefix}Date`).value),
    brand: $(`#${prefix}Brand`).value.trim(),
    category: $(`#${prefix}Cat`).value,
    size: $(`#${prefix}Size`).value.trim(),
    system: $(`#${prefix}Sys`).value,
    shop: $(`#${prefix}Shop`).value.trim(),
    fit: ($(`input[name="${fitName}"]:checked`) || {}).value || 'passt',
    returned: $(`#${prefix}Returned`).checked,
    note: $(`#${prefix}Note`).value.trim(),
  };
  if (!v.brand) return { error: 'Bitte eine Marke angeben' };
  if (!v.size) return { error: 'Bitte die gekaufte Größe angeben' };
  if (!v.date) return { error: 'Bitte ein Kaufdatum angeben, z. B. 16.12.2026' };
  return { v };
}

function store(u, v) {
  Object.assign(u, v);
  if (!v.returned) delete u.returned;
}

function addPurchase(p) {
  const got = formValues('pu', 'puFit');
  if (got.error) { toast(got.error); return; }
  const u = { id: uid() };
  store(u, got.v);
  p.purchases.push(u);
  markDirty();
  changed('document');
  const brand = $('#puBrand');
  if (brand) brand.focus();
}

async function editPurchase(p, id) {
  const u = p.purchases.find((x) => x.id === id);
  if (!u) return;
  const body = `<div class="form-fields two">
      <div class="field"><label for="epDate">Datum</label><input id="epDate" type="text" inputmode="numeric" value="${esc(fmtDate(u.date))}" placeholder="TT.MM.JJJJ" autocomplete="off"></div>
      <div class="field"><label for="epBrand">Marke</label><input id="epBrand" type="text" value="${esc(u.brand)}" autocomplete="off"></div>
      <div class="field"><label for="epCat">Kategorie</label><select id="epCat">${categoryOptions(u.category)}</select></div>
      <div class="field"><label for="epShop">Shop</label><input id="epShop" type="text" value="${esc(u.shop)}" autocomplete="off"></div>
      <div class="field"><label for="epSize">Größe</label><input id="epSize" type="text" value="${esc(u.size)}" autocomplete="off"></div>
      <div class="field"><label for="epSys">Größensystem</label><select id="epSys">${options(SYSTEMS, u.system)}</select></div>
    </div>
    ${fitChoice('epFit', u.fit)}
    <label class="check-inline"><input id="epReturned" type="checkbox"${u.returned === true ? ' checked' : ''}> <span>zurückgeschickt</span></label>
    <div class="field"><label for="epNote">Notiz</label><input id="epNote" type="text" value="${esc(u.note)}" autocomplete="off"></div>`;
  const ok = await modal({
    title: 'Kauf bearbeiten',
    body,
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Speichern', value: true, cls: 'btn-primary', primary: true },
    ],
  });
  if (!ok) return;
  const got = formValues('ep', 'epFit');
  if (got.error) { toast(got.error); return; }
  store(u, got.v);
  markDirty();
  changed('document');
}

// Writes a learned offset into the person's brand note of that brand and category, or adds one.
function takeLearned(p, brand, category, offset) {
  if (!Number.isFinite(offset)) return;
  const b = storedEntry(p, brand, category);
  if (b) {
    b.offset = offset;
    b.fit = fitOf(offset);
  } else {
    p.brands.push({ id: uid(), brand, category, size: '', offset, fit: fitOf(offset), note: '' });
  }
  markDirty();
  changed('document');
  toast('Als Marken-Hinweis übernommen');
}

export function bindPurchases(p) {
  const card = $('#purchaseCard');
  if (!card) return;
  $('#addPurchase').addEventListener('click', () => addPurchase(p));
  for (const id of ['#puBrand', '#puSize', '#puShop', '#puNote']) {
    $(id).addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !e.isComposing) { e.preventDefault(); addPurchase(p); }
    });
  }
  $('#puCat').addEventListener('change', (e) => { $('#puSys').value = defaultSystem(e.target.value); });
  const more = $('#purchasesMore');
  if (more) {
    more.addEventListener('click', () => {
      ui.purchasesAll = !ui.purchasesAll;
      changed('view');
      const again = $('#purchasesMore');
      if (again) again.focus();
    });
  }
  for (const b of $$('[data-act="edit-purchase"]', card)) b.addEventListener('click', () => editPurchase(p, b.dataset.id));
  for (const b of $$('[data-act="del-purchase"]', card)) {
    b.addEventListener('click', () => {
      const i = p.purchases.findIndex((u) => u.id === b.dataset.id);
      if (i < 0) return;
      p.purchases.splice(i, 1);
      markDirty();
      changed('document');
    });
  }
  for (const b of $$('[data-act="take-learned"]', card)) {
    b.addEventListener('click', () => takeLearned(p, b.dataset.brand, b.dataset.cat, Number(b.dataset.offset)));
  }
}
