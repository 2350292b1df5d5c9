// The brands tab: how brands run for a person with the size worn there or computed from the
// person's own size, the person's online shops with the household's shop catalogue, free notes and
// the delete button. The brand table, the recommendation and the shop link are shared with the
// overview and the list pages.

// ---- offsets and categories --------------------------------------------------------------------

// Positive: the brand runs small, a larger size is needed.
const OFFSETS = [
  { v: 2, text: 'fällt 2 Größen klein aus' },
  { v: 1, text: 'fällt 1 Größe klein aus' },
  { v: 0.5, text: 'fällt ½ Größe klein aus' },
  { v: 0, text: 'passt normal' },
  { v: -0.5, text: 'fällt ½ Größe groß aus' },
  { v: -1, text: 'fällt 1 Größe groß aus' },
  { v: -2, text: 'fällt 2 Größen groß aus' },
];

const CATEGORIES = ['Oberteile', 'Hosen', 'Jeans', 'Kleider', 'Jacken', 'Schuhe', 'Unterwäsche', 'Sport', 'Sonstiges'];

function offsetText(o) {
  const hit = OFFSETS.find((x) => x.v === Number(o));
  return hit ? hit.text : 'passt normal';
}

function offsetShort(o) {
  const n = Number(o) || 0;
  return (n > 0 ? '+' : n < 0 ? '−' : '±') + S.half(Math.abs(n));
}

// ---- recommendation ----------------------------------------------------------------------------

const CLOTHING_CATS = { Oberteile: ['oberteil', 'laenge'], Kleider: ['oberteil', 'laenge'], Jacken: ['oberteil', 'laenge'],
  Sport: ['oberteil', 'laenge'], Hosen: ['hose', 'hoseLaenge'] };

function withVariant(p, v, len) {
  const variant = isSet(len) ? S.variant(p.kind, v, len) : undefined;
  return variant !== undefined ? `${v} (${S.laengeLabel[len]} ${variant})` : String(v);
}

function clothingRec(p, o, key, lenKey) {
  const base = p.sizes[key];
  if (!isSet(base) || !Number.isFinite(Number(base))) return undefined;
  const list = (clothingOptions(p) || []).map(Number);
  const target = Number(base) + o * (p.kind === 'kinder' ? 6 : 2);
  const len = p.sizes[lenKey];
  let value;
  if (Number.isInteger(target) && list.includes(target)) {
    value = withVariant(p, target, len);
  } else {
    const below = list.filter((x) => x <= target);
    const above = list.filter((x) => x >= target);
    if (!below.length || !above.length) return undefined;
    const lo = Math.max(...below);
    const hi = Math.min(...above);
    value = lo === hi ? withVariant(p, lo, len) : `${lo}–${hi}`;
  }
  return { value, base: sizeText(base) };
}

// The size recommended at a brand from the person's own sizes and the brand's offset, or nothing.
function brandRec(p, b) {
  const o = Number.isFinite(Number(b.offset)) ? Number(b.offset) : 0;
  const s = p.sizes || {};
  const clothing = CLOTHING_CATS[b.category];
  if (clothing) return clothingRec(p, o, clothing[0], clothing[1]);
  if (b.category === 'Jeans') {
    if (!isSet(s.jeansW) || !Number.isFinite(Number(s.jeansW))) return undefined;
    const w = Math.round(Number(s.jeansW) + o);
    return { value: `W${w}` + (isSet(s.jeansL) ? ` L${s.jeansL}` : ''), base: `W${s.jeansW}` };
  }
  if (b.category === 'Schuhe') {
    if (!isSet(s.schuh) || !Number.isFinite(Number(s.schuh))) return undefined;
    return { value: fmtNum(Number(s.schuh) + o, 1), base: fmtNum(Number(s.schuh), 1) };
  }
  if (b.category === 'Unterwäsche') {
    if (p.kind !== 'damen' || !isSet(s.braBand) || !isSet(s.braCup)) return undefined;
    const cups = S.cupsDE || [];
    const i = cups.indexOf(s.braCup);
    if (i < 0) return undefined;
    const cup = cups[i + Math.round(o)];
    if (cup === undefined) return undefined;
    return { value: `${s.braBand}${cup}`, base: `${s.braBand}${s.braCup}` };
  }
  return undefined;
}

function brandSizeCell(p, b) {
  const rec = brandRec(p, b);
  if (isSet(b.size)) {
    const calc = rec && rec.value !== b.size ? `<br><small class="muted">Rechnung: ${esc(rec.value)}</small>` : '';
    return `<b>${esc(b.size)}</b>${calc}`;
  }
  if (rec) {
    return `<b>${esc(rec.value)}</b> <span class="tag calc-tag" title="Aus deiner Größe ${esc(rec.base)} und der Abweichung berechnet">berechnet</span>`;
  }
  return '<small class="muted">eigene Größe fehlt</small>';
}

// ---- brand table -------------------------------------------------------------------------------

function brandRow(b, editable, p) {
  const fit = b.fit === 'klein' || b.fit === 'gross' ? b.fit : 'normal';
  const badge = Number(b.offset) ? ` <span class="badge-outline">${esc(offsetShort(b.offset))}</span>` : '';
  const buttons = editable
    ? `<td class="row-btns"><button type="button" class="btn btn-small" data-act="edit-brand" data-id="${esc(b.id)}">Bearbeiten</button>` +
      `<button type="button" class="btn btn-small btn-danger" data-act="del-brand" data-id="${esc(b.id)}" title="Entfernen" aria-label="Entfernen">✕</button></td>`
    : '';
  return `<tr><td><b>${esc(b.brand)}</b></td><td>${b.category ? `<span class="tag">${esc(b.category)}</span>` : ''}</td>` +
    `<td class="fit-${fit}">${esc(offsetText(b.offset))}${badge}</td><td>${brandSizeCell(p, b)}</td><td class="brand-note">${esc(b.note)}</td>${buttons}</tr>`;
}

// The recommendations are always computed from the sizes of `p`, the person who owns the entries.
function brandTable(list, editable, p) {
  if (!list.length) return '<p class="muted">Noch keine Einträge.</p>';
  const head = ['Marke', 'Kategorie', 'Passform', 'Größe dort', 'Notiz'].map((h) => `<th>${esc(h)}</th>`).join('') +
    (editable ? '<td></td>' : '');
  return `<div class="table-wrap"><table class="brand-table"><thead><tr>${head}</tr></thead>
    <tbody>${list.map((b) => brandRow(b, editable, p)).join('')}</tbody></table></div>`;
}

// Made at the first sort: the collator loads ICU's collation data, which the start does not need.
let germanCollator = null;
const deCollator = {
  compare(a, b) {
    if (!germanCollator) germanCollator = new Intl.Collator('de');
    return germanCollator.compare(a, b);
  },
};

function filteredBrands(p) {
  const q = ui.brandFilter.toLowerCase();
  return p.brands
    .filter((b) => !q || [b.brand, b.category, b.size, b.note].join(' ').toLowerCase().includes(q))
    .sort((a, b) => deCollator.compare(a.brand, b.brand));
}

// ---- shops -------------------------------------------------------------------------------------

// Only http and https addresses pass; a bare host name gains "https://". Another scheme is
// refused as such: put behind "https://" it would read as a host ("ftp://x" as host "ftp").
function cleanUrl(text) {
  let t = String(text === undefined || text === null ? '' : text).trim();
  if (!t) return '';
  if (!/^https?:\/\//i.test(t)) {
    if (/^[a-z][a-z0-9+.-]*:(?!\d)/i.test(t)) return '';
    t = 'https://' + t.replace(/^\/+/, '');
  }
  let u;
  try { u = new URL(t); } catch (e) { return ''; }
  if (u.protocol !== 'http:' && u.protocol !== 'https:') return '';
  return u.href;
}

function shopHost(url) {
  try { return new URL(url).hostname.replace(/^www\./, ''); } catch (e) { return ''; }
}

// An address from an imported or hand-edited file becomes a link only when it cleans to http(s);
// anything else stays plain text.
function shopLink(s) {
  const url = s.url ? cleanUrl(s.url) : '';
  const name = `<b>${esc(s.name)}</b>`;
  if (!url) return name;
  return `<a class="shop-link" href="${esc(url)}" target="_blank" rel="noopener noreferrer">${name} <small class="muted">${esc(shopHost(url))} ↗</small></a>`;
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
    renderSidebar();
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
      <div class="bar brand-bar"><span class="muted">${p.brands.length} Einträge</span>
        <input id="brandFilter" type="search" class="brand-filter" placeholder="Filtern …" aria-label="Filtern …" value="${esc(ui.brandFilter)}" autocomplete="off"></div>
      <div id="brandTable">${brandTable(filteredBrands(p), true, p)}</div>
    </section>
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
  render();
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
  render();
}

registerScreen('brands', {
  tab: true,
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
      render();
    },
  },
});
