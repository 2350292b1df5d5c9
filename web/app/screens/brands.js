// The brands tab: how brands run for a person with the size worn there or computed from the
// person's own size, the person's online shops with the household's shop catalogue, free notes and
// the delete button. The brand table and the recommendation are parts/brands.js, shared with the
// overview and the list pages.

import { $, $$ } from '../core/dom.js';
import { changed } from '../core/events.js';
import { esc, uid } from '../core/format.js';
import { modal, toast } from '../core/modal.js';
import { fitOf } from '../core/person.js';
import { data, ui } from '../core/state.js';
import { markDirty } from '../document.js';
import { CATEGORIES, OFFSETS, brandTable, deCollator } from '../parts/brands.js';
import { cleanUrl, shopHost, shopLink } from '../parts/shops.js';
import { bindPurchases, renderPurchases } from '../parts/purchases.js';

function filteredBrands(p) {
  const q = ui.brandFilter.toLowerCase();
  return p.brands
    .filter((b) => !q || [b.brand, b.category, b.size, b.note].join(' ').toLowerCase().includes(q))
    .sort((a, b) => deCollator.compare(a.brand, b.brand));
}

function shopCatalog() {
  const byName = new Map();
  for (const p of data.persons) {
    for (const s of p.shops || []) {
      const k = String(s.name).toLowerCase();
      const hit = byName.get(k);
      if (!hit) byName.set(k, { name: s.name, url: s.url || '', users: [p.name] });
      else {
        if (!hit.url && s.url) byName.set(k, { name: s.name, url: s.url, users: hit.users });
        byName.get(k).users.push(p.name);
      }
    }
  }
  return [...byName.values()].sort((a, b) => deCollator.compare(a.name, b.name));
}

function renderShops(p) {
  const rows = p.shops.length
    ? '<ul class="shop-list">' + p.shops.map((s) => `<li class="shop-row"><div class="shop-main">${shopLink(s)}` +
      `${s.note ? `<div class="small muted shop-note">${esc(s.note)}</div>` : ''}</div>` +
      `<span class="row-btns"><button type="button" class="btn btn-small" data-act="edit-shop" data-id="${esc(s.id)}">Bearbeiten</button>` +
      `<button type="button" class="btn btn-small btn-danger" data-act="del-shop" data-id="${esc(s.id)}" title="Entfernen" aria-label="Entfernen">✕</button></span></li>`).join('') + '</ul>'
    : '<p class="muted">Noch keine Shops gespeichert.</p>';
  const cat = shopCatalog();
  const own = new Set(p.shops.map((s) => String(s.name).toLowerCase()));
  const others = cat.filter((c) => !own.has(c.name.toLowerCase()));
  const quick = others.length
    ? `<div class="shop-quick"><span class="muted small">Von anderen übernehmen:</span> ` + others.map((c) =>
      `<button type="button" class="chip" data-act="add-shop-quick" data-name="${esc(c.name)}" title="Gespeichert bei: ${esc(c.users.join(', '))}">+ ${esc(c.name)}</button>`).join(' ') + '</div>'
    : '';
  const options = cat.map((c) => `<option value="${esc(c.name)}">${esc(c.url ? shopHost(c.url) : '')}</option>`).join('');
  return `${rows}${quick}
    <div class="entry-row shop-entry">
      <div class="field"><label for="shopName">Shop</label><input id="shopName" type="text" list="shopNames" placeholder="z. B. Zalando" autocomplete="off"></div>
      <div class="field"><label for="shopUrl">Webadresse</label><input id="shopUrl" type="text" placeholder="www.beispiel.de" autocomplete="off"></div>
      <div class="field"><label for="shopNote">Notiz</label><input id="shopNote" type="text" placeholder="z. B. Kundenkonto, Rabattcode, Lieferzeit …" autocomplete="off"></div>
      <button type="button" class="btn btn-primary" id="addShop" data-act="add-shop">Hinzufügen</button>
    </div>
    <datalist id="shopNames">${options}</datalist>`;
}

function addShop(p, name, url, note) {
  const n = String(name || '').trim();
  if (!n) { toast('Bitte einen Shopnamen angeben'); return false; }
  if (p.shops.some((s) => String(s.name).toLowerCase() === n.toLowerCase())) {
    toast(`${n} ist schon gespeichert`);
    return false;
  }
  const known = shopCatalog().find((c) => c.name.toLowerCase() === n.toLowerCase());
  const typed = cleanUrl(url);
  p.shops.push({
    id: uid(),
    name: known && !String(url || '').trim() ? known.name : n,
    url: typed || (known ? known.url : '') || '',
    note: String(note || '').trim(),
  });
  p.shops.sort((a, b) => deCollator.compare(a.name, b.name));
  markDirty();
  return true;
}

async function editShop(p, id, done) {
  const s = p.shops.find((x) => x.id === id);
  if (!s) return;
  const body = `<div class="field"><label for="esName">Shop</label><input id="esName" type="text" value="${esc(s.name)}" autocomplete="off"></div>
    <div class="field"><label for="esUrl">Webadresse</label><input id="esUrl" type="text" value="${esc(s.url)}" autocomplete="off"></div>
    <div class="field"><label for="esNote">Notiz</label><input id="esNote" type="text" value="${esc(s.note)}" autocomplete="off"></div>`;
  const ok = await modal({
    title: 'Shop bearbeiten',
    body,
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Speichern', value: true, cls: 'btn-primary', primary: true },
    ],
  });
  if (!ok) return;
  s.name = $('#esName').value.trim() || s.name;
  s.url = cleanUrl($('#esUrl').value);
  s.note = $('#esNote').value.trim();
  markDirty();
  done();
}

function bindShops(p) {
  const area = $('#shopArea');
  if (!area) return;
  const redraw = () => {
    area.innerHTML = renderShops(p);
    const note = $('#shopCount');
    if (note) note.textContent = p.shops.length ? `${p.shops.length} gespeichert` : '';
    bindShops(p);
    changed('person', p);
  };
  const add = () => {
    if (addShop(p, $('#shopName').value, $('#shopUrl').value, $('#shopNote').value)) {
      redraw();
      $('#shopName').focus();
    }
  };
  $('#addShop').addEventListener('click', add);
  for (const id of ['#shopName', '#shopUrl', '#shopNote']) {
    $(id).addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !e.isComposing) { e.preventDefault(); add(); }
    });
  }
  $('#shopName').addEventListener('input', (e) => {
    const k = e.target.value.trim().toLowerCase();
    const hit = shopCatalog().find((c) => c.name.toLowerCase() === k && c.url);
    if (hit && !$('#shopUrl').value) $('#shopUrl').value = hit.url;
  });
  for (const b of $$('[data-act="add-shop-quick"]', area)) {
    b.addEventListener('click', () => {
      const name = b.dataset.name;
      if (addShop(p, name, '', '')) { redraw(); toast(`${name} übernommen`); }
    });
  }
  for (const b of $$('[data-act="del-shop"]', area)) {
    b.addEventListener('click', () => {
      const i = p.shops.findIndex((s) => s.id === b.dataset.id);
      if (i < 0) return;
      p.shops.splice(i, 1);
      markDirty();
      redraw();
    });
  }
  for (const b of $$('[data-act="edit-shop"]', area)) {
    b.addEventListener('click', () => editShop(p, b.dataset.id, redraw));
  }
}

// ---- the tab -----------------------------------------------------------------------------------

function offsetOptions(sel) {
  return OFFSETS.map((o) => `<option value="${o.v}"${o.v === sel ? ' selected' : ''}>${esc(o.text)}</option>`).join('');
}

// The value stays German whatever language the option's text is shown in.
function categoryOptions(sel) {
  return CATEGORIES.map((c) => `<option value="${esc(c)}"${c === sel ? ' selected' : ''}>${esc(c)}</option>`).join('');
}

function renderBrands(p) {
  const names = [];
  for (const q of data.persons) for (const b of q.brands || []) if (!names.includes(b.brand)) names.push(b.brand);
  return `<section class="card brands-card">
      <div class="card-head"><h2>Größe bei bestimmten Marken</h2></div>
      <div class="entry-row brand-entry">
        <div class="field"><label for="brName">Marke</label><input id="brName" type="text" list="brandNames" placeholder="z. B. Levi's" autocomplete="off"></div>
        <div class="field"><label for="brCat">Kategorie</label><select id="brCat">${categoryOptions('Oberteile')}</select></div>
        <div class="field"><label for="brOffset">Passform</label><select id="brOffset">${offsetOptions(0)}</select></div>
        <div class="field"><label for="brSize">Größe dort</label><input id="brSize" type="text" placeholder="leer = berechnen" autocomplete="off"></div>
        <div class="field"><label for="brNote">Notiz</label><input id="brNote" type="text" placeholder="optional, z. B. Modell" autocomplete="off"></div>
        <button type="button" class="btn btn-primary" id="addBrand" data-act="add-brand">Hinzufügen</button>
      </div>
      <datalist id="brandNames">${names.map((n) => `<option value="${esc(n)}"></option>`).join('')}</datalist>
      <div class="bar brand-bar"><span class="muted">${p.brands.length === 1 ? '1 Eintrag' : p.brands.length + ' Einträge'}</span>
        <input id="brandFilter" type="search" class="brand-filter" placeholder="Filtern …" aria-label="Filtern …" value="${esc(ui.brandFilter)}" autocomplete="off"></div>
      <div id="brandTable">${brandTable(filteredBrands(p), true, p)}</div>
    </section>
    ${renderPurchases(p)}
    <div class="brands-pair">
      <section class="card"><div class="card-head"><h2>Onlineshops</h2><span class="card-note" id="shopCount">${p.shops.length ? `${p.shops.length} gespeichert` : ''}</span></div>
        <div id="shopArea">${renderShops(p)}</div></section>
      <section class="card"><div class="card-head"><h2><label for="notesArea">Notizen</label></h2></div>
        <textarea id="notesArea" rows="7" placeholder="Vorlieben, Allergien gegen Materialien, Wunschliste, Geschenkideen …">${esc(p.notes)}</textarea></section>
    </div>
    <section class="card danger-card"><div><b>Person löschen</b><p class="muted small">Entfernt ${esc(p.name)} mit allen Maßen und Größen.</p></div>
      <button type="button" class="btn btn-danger" data-act="del-person">Löschen …</button></section>`;
}

function addBrand(p) {
  const brand = $('#brName').value.trim();
  if (!brand) { toast('Bitte eine Marke angeben'); return; }
  const offset = Number($('#brOffset').value);
  p.brands.push({
    id: uid(), brand, category: $('#brCat').value, size: $('#brSize').value.trim(),
    offset, fit: fitOf(offset), note: $('#brNote').value.trim(),
  });
  markDirty();
  changed('document');
  $('#brName').focus();
}

function bindBrands(p) {
  $('#addBrand').addEventListener('click', () => addBrand(p));
  for (const id of ['#brName', '#brSize', '#brNote']) {
    $(id).addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !e.isComposing) { e.preventDefault(); addBrand(p); }
    });
  }
  $('#brandFilter').addEventListener('input', (e) => {
    ui.brandFilter = e.target.value;
    $('#brandTable').innerHTML = brandTable(filteredBrands(p), true, p);
  });
  $('#notesArea').addEventListener('input', (e) => {
    p.notes = e.target.value;
    markDirty();
  });
  bindShops(p);
  bindPurchases(p);
}

async function editBrand(p, id) {
  const b = p.brands.find((x) => x.id === id);
  if (!b) return;
  const body = `<div class="field"><label for="ebName">Marke</label><input id="ebName" type="text" value="${esc(b.brand)}" autocomplete="off"></div>
    <div class="form-fields two">
      <div class="field"><label for="ebCat">Kategorie</label><select id="ebCat">${categoryOptions(b.category)}</select></div>
      <div class="field"><label for="ebSize">Größe</label><input id="ebSize" type="text" value="${esc(b.size)}" autocomplete="off"></div>
    </div>
    <div class="field"><label for="ebOffset">Passform</label><select id="ebOffset">${offsetOptions(Number(b.offset))}</select></div>
    <p class="hint">Größe leer lassen, damit sie aus deiner eigenen Größe und der Passform berechnet wird.</p>
    <div class="field"><label for="ebNote">Notiz</label><input id="ebNote" type="text" value="${esc(b.note)}" autocomplete="off"></div>`;
  const ok = await modal({
    title: 'Eintrag bearbeiten',
    body,
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Speichern', value: true, cls: 'btn-primary', primary: true },
    ],
  });
  if (!ok) return;
  b.brand = $('#ebName').value.trim() || b.brand;
  b.category = $('#ebCat').value;
  b.size = $('#ebSize').value.trim();
  b.offset = Number($('#ebOffset').value);
  b.fit = fitOf(b.offset);
  b.note = $('#ebNote').value.trim();
  markDirty();
  changed('document');
}

export const screen = {
  id: 'brands',
  label: 'Marken, Shops & Notizen',
  render: renderBrands,
  bind: bindBrands,
  count: (p) => p.brands.length + p.shops.length,
  actions: {
    'edit-brand': (el, p) => { if (p) editBrand(p, el.dataset.id); },
    'del-brand': (el, p) => {
      if (!p) return;
      const i = p.brands.findIndex((b) => b.id === el.dataset.id);
      if (i < 0) return;
      p.brands.splice(i, 1);
      markDirty();
      changed('document');
    },
  },
};
