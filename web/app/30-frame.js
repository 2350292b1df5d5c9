// The frame: the sidebar's person list, `render` with the welcome screen and the person page,
// the tab dispatch, the narrow-screen drawer, the one delegated click handler and the keys.

const LOGO = '<svg class="logo" viewBox="0 0 32 32" aria-hidden="true"><path d="M11 9.5V7a5 5 0 0 1 10 0v2.5" fill="none" stroke="currentColor" stroke-width="2.6"/>' +
  '<rect x="3" y="9" width="26" height="20" rx="4" fill="currentColor"/><path d="M3 15.5h26" stroke="var(--surface)" stroke-width="2"/></svg>';

const TABS = [
  { id: 'overview', label: 'Übersicht' },
  { id: 'measures', label: 'Körpermaße' },
  { id: 'sizes', label: 'Größen' },
  { id: 'brands', label: 'Marken, Shops & Notizen' },
  { id: 'convert', label: 'Umrechner' },
];

function avatar(p, big) {
  return `<span class="avatar${big ? ' big' : ''}" style="background:${esc(strongColor(p.color))}" aria-hidden="true">${esc(initials(p.name))}</span>`;
}

// ---- sidebar -----------------------------------------------------------------------------------

let sidebarHtml = null;

function renderSidebar() {
  const q = ui.search.toLowerCase();
  const shown = data.persons
    .filter((p) => !q || p.name.toLowerCase().includes(q))
    .map((p, i) => [p, i])
    .sort((a, b) => (b[0].fav === true) - (a[0].fav === true) || a[1] - b[1])
    .map(([p]) => p);
  let html;
  if (!shown.length) {
    const text = data.persons.length ? 'Keine Treffer.' : 'Noch niemand in der Schachtel.';
    html = `<li class="list-empty">${text}</li>`;
  } else {
    html = shown.map((p) => {
      const current = ui.page === 'person' && p.id === ui.sel;
      const stale = staleList(p).length
        ? '<span class="stale-mark" title="Maße veraltet – nachmessen">⟳</span>' : '';
      const star = p.fav === true ? '<span class="star" aria-hidden="true">★</span> ' : '';
      return `<li><button type="button" class="person-btn" data-person="${esc(p.id)}"${current ? ' aria-current="true"' : ''}>` +
        `${avatar(p)}<span class="person-text"><span class="person-name">${star}${esc(p.name)}${stale}</span>` +
        `<span class="person-sum">${esc(personSummary(p))}</span></span></button></li>`;
    }).join('');
  }
  // An unchanged list is left alone: no new layout, and a focused person button keeps the focus.
  if (html !== sidebarHtml) {
    $('#personList').innerHTML = html;
    sidebarHtml = html;
  }
  $('#listBtn').classList.toggle('active', ui.page === 'list');
  $('#helpBtn').classList.toggle('active', ui.page === 'help');
}

// ---- main area ---------------------------------------------------------------------------------

function render() {
  renderSidebar();
  const p = person();
  const title = ui.page === 'list' ? 'Liste & Druck' : ui.page === 'help' ? 'Hilfe' : p ? p.name : 'Fadenschachtel';
  $('#mbarTitle').textContent = title;
  if (ui.mq && ui.tab !== 'measures') {
    if (typeof ui.mq.destroy === 'function') ui.mq.destroy();
    ui.mq = null;
  }
  const main = $('#main');
  if (ui.page === 'list') {
    setAccent(COLORS[0]);
    main.innerHTML = typeof renderListPage === 'function' ? renderListPage() : '';
    return;
  }
  if (ui.page === 'help') {
    setAccent(COLORS[0]);
    main.innerHTML = typeof renderHelp === 'function' ? renderHelp() : '';
    if (typeof bindHelp === 'function') bindHelp();
    return;
  }
  setAccent(p ? p.color : COLORS[0]);
  if (!p) {
    renderWelcome(main);
    return;
  }
  main.innerHTML = renderPersonPage(p);
  bindTab(p);
}

function renderWelcome(main) {
  if (ui.tab === 'convert' && typeof renderConvertPage === 'function') {
    main.innerHTML = `<div class="page">${renderConvertPage(null) || ''}</div>`;
    if (typeof bindConvert === 'function') bindConvert();
    return;
  }
  main.innerHTML = `<div class="page center-screen welcome">${LOGO}
    <h1>Willkommen in der Fadenschachtel</h1>
    <p>Lege eine Person an und erfasse Körpermaße und Konfektionsgrößen. Alles wird automatisch gespeichert und in UK-, US-, italienische und weitere Größen umgerechnet.</p>
    <div class="row">
      <button type="button" class="btn btn-primary" data-act="add-person">+ Erste Person anlegen</button>
      <button type="button" class="btn" data-act="tab" data-tab="convert">Nur umrechnen</button>
    </div></div>`;
}

function renderError(message) {
  $('#main').innerHTML = `<div class="page center-screen error-screen" role="alert">
    <h1>Daten konnten nicht geladen werden</h1>
    <p class="error-text">${esc(message)}</p></div>`;
}

function tabCount(p, id) {
  if (id === 'measures') return Object.keys(p.measures).length;
  if (id === 'brands') return p.brands.length + p.shops.length;
  if (id === 'sizes') {
    // The size groups come with the sizes screen; until then only the extra sizes count.
    const groups = typeof SIZE_DEFS !== 'undefined' && Array.isArray(SIZE_DEFS)
      ? SIZE_DEFS.filter((d) => { const v = d.big(p.sizes, p); return v !== undefined && v !== null && v !== ''; }).length
      : 0;
    return groups + p.sizes.extra.length;
  }
  return 0;
}

function currentTab() {
  return TABS.some((t) => t.id === ui.tab) ? ui.tab : 'overview';
}

function renderPersonPage(p) {
  const fav = p.fav === true;
  const last = lastUpdate(p);
  const tab = currentTab();
  const swatches = COLORS.map((c) =>
    `<button type="button" class="swatch" data-act="color" data-color="${c}" title="Farbe" aria-label="Farbe" aria-pressed="${c === p.color}" style="background:${c}"></button>`).join('');
  const tabs = TABS.map((t) => {
    const n = tabCount(p, t.id);
    const sel = t.id === tab;
    return `<button type="button" role="tab" class="tab" id="tab-${t.id}" data-act="tab" data-tab="${t.id}" aria-selected="${sel}" aria-controls="tabPanel" tabindex="${sel ? 0 : -1}">` +
      `${esc(t.label)}${n ? `<span class="count">${n}</span>` : ''}</button>`;
  }).join('');
  return `<div class="page person-page">
    <header class="p-head">
      ${avatar(p, true)}
      <h1 id="personName" title="Doppelklick zum Umbenennen">${esc(p.name)}</h1>
      <button type="button" class="icon-btn no-print" data-act="edit-person" title="Person umbenennen" aria-label="Person umbenennen">✎</button>
      <button type="button" class="icon-btn fav-btn no-print${fav ? ' on' : ''}" data-act="fav" aria-pressed="${fav}"
        title="${fav ? 'Aus Favoriten entfernen' : 'Als Favorit markieren'}" aria-label="${fav ? 'Aus Favoriten entfernen' : 'Als Favorit markieren'}">${fav ? '★' : '☆'}</button>
    </header>
    <div class="p-line no-print">
      <span class="badge">${esc(KINDS[p.kind])}<button type="button" class="link-btn" data-act="edit-person" title="Name und Kategorie ändern">ändern</button></span>
      <span class="swatches">${swatches}</span>
      ${last ? `<span class="last-measured">Zuletzt gemessen: ${esc(fmtDate(last))}</span>` : ''}
    </div>
    <div class="tabs no-print" role="tablist" aria-label="${esc(p.name)}">${tabs}</div>
    <section id="tabPanel" class="tab-panel" role="tabpanel" aria-labelledby="tab-${tab}">${renderTab(p)}</section>
  </div>`;
}

// Each tab's screen is drawn by its own render function; a screen not present yet shows nothing.
function renderTab(p) {
  const fn = {
    overview: typeof renderOverview === 'function' ? renderOverview : null,
    measures: typeof renderMeasures === 'function' ? renderMeasures : null,
    sizes: typeof renderSizes === 'function' ? renderSizes : null,
    brands: typeof renderBrands === 'function' ? renderBrands : null,
    convert: typeof renderConvertPage === 'function' ? renderConvertPage : null,
  }[currentTab()];
  return fn ? fn(p) || '' : '';
}

function bindTab(p) {
  const tab = currentTab();
  const garmentShown = (tab === 'overview' && ui.advisorMode === 'garment') || (tab === 'measures' && ui.helperMode === 'garment');
  if (garmentShown && typeof bindGarment === 'function') bindGarment(p);
  if (data.settings.lastPerson !== p.id) {
    data.settings.lastPerson = p.id;
    markDirty();
  }
  const fn = {
    measures: typeof bindMeasures === 'function' ? bindMeasures : null,
    sizes: typeof bindSizes === 'function' ? bindSizes : null,
    brands: typeof bindBrands === 'function' ? bindBrands : null,
    convert: typeof bindConvert === 'function' ? bindConvert : null,
  }[tab];
  if (fn) fn(p);
}

function scrollMainTop() { $('#main').scrollTop = 0; }

// ---- drawer ------------------------------------------------------------------------------------

function navIsOpen() { return $('#app').classList.contains('nav-open'); }

function openNav() {
  $('#app').classList.add('nav-open');
  $('#navBackdrop').hidden = false;
  const btn = $('#navBtn');
  btn.setAttribute('aria-expanded', 'true');
  btn.setAttribute('aria-label', 'Menü schließen');
  const target = $('#personList [aria-current="true"]') || $('#personSearch');
  target.focus({ preventScroll: true });
}

function closeNav() {
  if (!navIsOpen()) return;
  $('#app').classList.remove('nav-open');
  $('#navBackdrop').hidden = true;
  const btn = $('#navBtn');
  btn.setAttribute('aria-expanded', 'false');
  btn.setAttribute('aria-label', 'Menü öffnen');
}

function narrow() { return root.matchMedia && root.matchMedia('(max-width: 760px)').matches; }

// ---- actions -----------------------------------------------------------------------------------

function openHelpHere() {
  if (typeof openHelp !== 'function') return;
  openHelp(typeof helpContext === 'function' ? helpContext() : 'start');
}

function selectPerson(id) {
  ui.sel = id;
  ui.page = 'person';
  if (ui.tab === 'convert') ui.tab = 'overview';
  render();
  scrollMainTop();
}

// The delegated actions by `data-act`. The screens of the other tabs and pages add their own
// entries (apply, adv-mode, edit-brand, conv-cat, list-mode …) in their files.
const ACTIONS = {
  'add-person': () => addPerson(),
  tab: (el) => { ui.tab = el.dataset.tab; render(); },
  'edit-person': (el, p) => { if (p) editPerson(p); },
  color: (el, p) => {
    if (!p) return;
    p.color = el.dataset.color;
    markDirty();
    render();
  },
  region: (el) => {
    data.settings.region = el.dataset.region;
    markDirty();
    render();
  },
  fav: (el, p) => {
    if (!p) return;
    p.fav = p.fav !== true;
    markDirty();
    render();
    toast(p.fav ? 'Zu Favoriten hinzugefügt' : 'Aus Favoriten entfernt');
  },
  'del-person': (el, p) => { if (p) deletePerson(p); },
};

function onClickCapture(e) {
  if (!inDesktop()) return;
  const a = e.target.closest && e.target.closest('a[href]');
  if (!a) return;
  const href = a.getAttribute('href') || '';
  if (a.target !== '_blank' && !/^http/i.test(href)) return;
  let url;
  try { url = new URL(a.href); } catch (err) { return; }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') return;
  e.preventDefault();
  e.stopPropagation();
  api('/api/open', { method: 'POST', body: url.href }).catch(() => {});
}

function onClick(e) {
  const t = e.target;
  if (!(t instanceof Element)) return;
  const pb = t.closest('.person-btn');
  if (pb && pb.closest('#personList')) {
    selectPerson(pb.dataset.person);
    if (narrow()) closeNav();
    return;
  }
  const actEl = t.closest('[data-act]');
  if (!actEl || actEl.closest('#modal')) {
    const kindBtn = t.closest('#npKind button');
    if (kindBtn) {
      $$('#npKind button').forEach((b) => b.setAttribute('aria-pressed', String(b === kindBtn)));
    }
    return;
  }
  const fn = ACTIONS[actEl.dataset.act];
  if (fn) fn(actEl, person());
}

function onKeyDown(e) {
  const mod = e.ctrlKey || e.metaKey;
  const key = e.key.length === 1 ? e.key.toLowerCase() : e.key;
  if (mod && key === 'k') {
    e.preventDefault();
    if (modalOpen()) return;
    if (narrow()) openNav();
    $('#personSearch').focus();
  } else if (key === 'F1') {
    e.preventDefault();
    if (!modalOpen()) openHelpHere();
  } else if (mod && key === 's') {
    e.preventDefault();
    clearTimeout(saveTimer);
    save();
  } else if (key === 'Escape') {
    if (navIsOpen()) { closeNav(); $('#navBtn').focus({ preventScroll: true }); }
  } else if ((key === 'ArrowRight' || key === 'ArrowLeft') && e.target.getAttribute && e.target.getAttribute('role') === 'tab') {
    // Arrow keys move between the tabs, as screen-reader users expect of a tab list.
    const tabs = $$('.tabs [role="tab"]');
    const i = tabs.indexOf(e.target);
    const next = tabs[(i + (key === 'ArrowRight' ? 1 : tabs.length - 1)) % tabs.length];
    e.preventDefault();
    ui.tab = next.dataset.tab;
    render();
    const f = $(`#tab-${ui.tab}`);
    if (f) f.focus();
  }
}

// The fixed handlers, attached once before the start.
function attachHandlers() {
  document.addEventListener('click', onClickCapture, true);
  document.addEventListener('click', onClick);
  document.addEventListener('keydown', onKeyDown);
  document.addEventListener('dblclick', (e) => {
    if (e.target instanceof Element && e.target.closest('#personName')) {
      const p = person();
      if (p) editPerson(p);
    }
  });
  $('#personSearch').addEventListener('input', (e) => {
    ui.search = e.target.value;
    renderSidebar();
  });
  $('#addPerson').addEventListener('click', () => { closeNav(); addPerson(); });
  $('#listBtn').addEventListener('click', () => {
    ui.page = 'list';
    render();
    scrollMainTop();
    if (narrow()) closeNav();
  });
  $('#helpBtn').addEventListener('click', () => { openHelpHere(); if (narrow()) closeNav(); });
  $('#mbarHelp').addEventListener('click', openHelpHere);
  $('#navBtn').addEventListener('click', () => (navIsOpen() ? closeNav() : openNav()));
  $('#navBackdrop').addEventListener('click', closeNav);
  $('#themeToggle').addEventListener('click', toggleTheme);
  // Export, import, settings, about and quit come with their own screen file.
  $('#exportBtn').addEventListener('click', () => { if (typeof exportData === 'function') exportData(); });
  $('#settingsBtn').addEventListener('click', () => { if (typeof openSettings === 'function') openSettings(); });
  $('#aboutBtn').addEventListener('click', () => { if (typeof about === 'function') about(); });
  $('#quitBtn').addEventListener('click', () => { if (typeof quit === 'function') quit(); });
  $('#importBtn').addEventListener('click', () => { if (typeof importData === 'function') $('#importFile').click(); });
  $('#importFile').addEventListener('change', (e) => {
    const file = e.target.files && e.target.files[0];
    e.target.value = '';
    if (file && typeof importData === 'function') importData(file);
  });
  root.addEventListener('pagehide', flush);
  // Until the close question exists, closing the window stores the last change first: the host's
  // own fallback quits at once, before the delayed save runs, and WebKitGTK sends no keep-alive
  // request from a page its program is ending. A failed save keeps the window open.
  if (typeof root.fsCloseRequested !== 'function') {
    root.fsCloseRequested = async () => {
      clearTimeout(saveTimer);
      while (saving) await new Promise((r) => setTimeout(r, 50));
      if (dirty) await save();
      if (!dirty) api('/api/quit', { method: 'POST' });
    };
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
}
