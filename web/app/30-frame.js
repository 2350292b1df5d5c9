// The frame: the screen registry, the sidebar's person list, `render` with the welcome screen and
// the person page, the tab dispatch, the narrow-screen drawer, the one delegated click handler and
// the keys.

// ---- screen registry ---------------------------------------------------------------------------
//
// Every screen lives in its own file under web/app/ and joins the frame with one call made while
// app.js loads:
//
//   registerScreen('sizes', {
//     tab: true,              // a tab of the person page ('overview', 'measures', 'sizes', …)
//     page: false,            // or a page of its own drawn without a person ('list', 'help')
//     render(p) { … },        // markup of the screen for person p (null for a page or the converter without a person)
//     bind(p) { … },          // listeners for what render inserted
//     count(p) { … },         // optional: the tab's count badge
//     actions: { 'act-name'(el, p, ev) { … } },   // `data-act` buttons, dispatched by the one click handler
//     commands: { help(), export(), import(file), settings(), about(), quit() },  // footer and keys
//     resize() { … },         // optional: runs on every window resize while the screen is shown
//   });
//
// Files are named by their place in the join: 40-persons.js, 50-overview.js, 52-measures.js,
// 54-sizes.js, 56-brands.js, 60-convert.js, 70-list.js, 80-help.js, 85-settings.js. A screen that
// is not there has no entry: its tab shows an empty panel and its buttons do nothing.
// An action or command name may be registered once only; a second registration is a programming
// error and throws while the page loads.

const SCREENS = new Map();
const ACTIONS = new Map();
const COMMANDS = new Map();

function registerScreen(id, def) {
  if (SCREENS.has(id)) throw new Error('screen registered twice: ' + id);
  SCREENS.set(id, def);
  for (const [name, fn] of Object.entries(def.actions || {})) {
    if (ACTIONS.has(name)) throw new Error('action registered twice: ' + name);
    ACTIONS.set(name, fn);
  }
  for (const [name, fn] of Object.entries(def.commands || {})) {
    if (COMMANDS.has(name)) throw new Error('command registered twice: ' + name);
    COMMANDS.set(name, fn);
  }
}

function screen(id) { return SCREENS.get(id) || null; }

// Runs a command of whichever screen offers it; answers false when none does.
function runCommand(name, ...args) {
  const fn = COMMANDS.get(name);
  if (!fn) return false;
  fn(...args);
  return true;
}

function hasCommand(name) { return COMMANDS.has(name); }

// The screen drawn last, so that a window resize reaches it.
let shownScreen = null;

const LOGO = '<svg class="logo" viewBox="0 0 32 32" aria-hidden="true"><path d="M11 9.5V7a5 5 0 0 1 10 0v2.5" fill="none" stroke="currentColor" stroke-width="2.6"/>' +
  '<rect x="3" y="9" width="26" height="20" rx="4" fill="currentColor"/><path d="M3 15.5h26" stroke="var(--surface)" stroke-width="2"/></svg>';

const TABS = [
  { id: 'overview', label: 'Übersicht' },
  { id: 'measures', label: 'Körpermaße', count: (p) => Object.keys(p.measures).length },
  // The sizes screen counts its size groups; without it only the extra sizes are known.
  { id: 'sizes', label: 'Größen', count: (p) => p.sizes.extra.length },
  { id: 'brands', label: 'Marken, Shops & Notizen', count: (p) => p.brands.length + p.shops.length },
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
  // The mannequin object lives on; only the measures tab may hold it.
  if (ui.mq && (ui.page !== 'person' || currentTab() !== 'measures')) ui.mq = null;
  const main = $('#main');
  if (ui.page === 'list' || ui.page === 'help') {
    setAccent(COLORS[0]);
    drawScreen(main, ui.page, p, (html) => html);
    return;
  }
  setAccent(p ? p.color : COLORS[0]);
  if (!p) {
    renderWelcome(main);
    return;
  }
  shownScreen = screen(currentTab());
  main.innerHTML = renderPersonPage(p);
  bindTab(p);
}

// Draws a whole-page screen (or nothing when it is not there) into the main area.
function drawScreen(main, id, p, wrap) {
  const sc = screen(id);
  shownScreen = sc;
  main.innerHTML = sc && sc.render ? wrap(sc.render(p) || '') : '';
  if (sc && sc.bind) sc.bind(p);
}

function renderWelcome(main) {
  if (ui.tab === 'convert' && screen('convert')) {
    drawScreen(main, 'convert', null, (html) => `<div class="page">${html}</div>`);
    return;
  }
  shownScreen = null;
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

// The badge after a tab's label: the screen's own count when it has one, else the frame's.
function tabCount(p, t) {
  const sc = screen(t.id);
  if (sc && sc.count) return sc.count(p);
  return t.count ? t.count(p) : 0;
}

function currentTab() {
  return TABS.some((t) => t.id === ui.tab) ? ui.tab : 'overview';
}

function renderPersonPage(p) {
  const fav = p.fav === true;
  const tab = currentTab();
  const swatches = COLORS.map((c) =>
    `<button type="button" class="swatch" data-act="color" data-color="${c}" title="Farbe" aria-label="Farbe" aria-pressed="${c === p.color}" style="background:${c}"></button>`).join('');
  const tabs = TABS.map((t) => {
    const n = tabCount(p, t);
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
      ${lastMeasuredHtml(p)}
    </div>
    <div class="tabs no-print" role="tablist" aria-label="${esc(p.name)}">${tabs}</div>
    <section id="tabPanel" class="tab-panel" role="tabpanel" aria-labelledby="tab-${tab}">${renderTab(p)}</section>
  </div>`;
}

function lastMeasuredHtml(p) {
  const last = lastUpdate(p);
  return last ? `<span class="last-measured" data-date="${esc(last)}">Zuletzt gemessen: ${esc(fmtDate(last))}</span>` : '';
}

// The tabs' counts and the "Zuletzt gemessen" line after an edit that keeps the page (a typed
// measure): rewritten in place where they changed, so the focused field is not redrawn.
function refreshPersonHead(p) {
  for (const t of TABS) {
    const tab = document.getElementById('tab-' + t.id);
    if (!tab) continue;
    const n = tabCount(p, t);
    let badge = tab.querySelector('.count');
    if (!n) {
      if (badge) badge.remove();
      continue;
    }
    if (!badge) {
      badge = document.createElement('span');
      badge.className = 'count';
      tab.appendChild(badge);
    }
    if (badge.textContent !== String(n)) badge.textContent = String(n);
  }
  const line = $('.p-line');
  if (!line) return;
  // Compared by its date: in English the shown text is the translation's.
  const old = $('.last-measured', line);
  if ((old ? old.dataset.date : undefined) === lastUpdate(p)) return;
  if (old) old.remove();
  line.insertAdjacentHTML('beforeend', lastMeasuredHtml(p));
}

// Each tab's screen is drawn by its registered render; a screen not present yet shows nothing.
function renderTab(p) {
  const sc = screen(currentTab());
  return sc && sc.render ? sc.render(p) || '' : '';
}

function bindTab(p) {
  if (data.settings.lastPerson !== p.id) {
    data.settings.lastPerson = p.id;
    markDirty();
  }
  const sc = screen(currentTab());
  if (sc && sc.bind) sc.bind(p);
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

function openHelpHere() { runCommand('help'); }

function selectPerson(id) {
  ui.sel = id;
  ui.page = 'person';
  if (ui.tab === 'convert') ui.tab = 'overview';
  render();
  scrollMainTop();
}

// The frame's own actions; the screens register theirs in their files.
registerScreen('frame', {
  actions: {
    tab: (el) => { ui.tab = el.dataset.tab; render(); },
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
  },
});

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
    pickKind(t);
    return;
  }
  const fn = ACTIONS.get(actEl.dataset.act);
  if (fn) fn(actEl, person(), e);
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
    saveNow();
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
  // Export, import, settings, about and quit are commands of their own screen file.
  $('#exportBtn').addEventListener('click', () => runCommand('export'));
  $('#settingsBtn').addEventListener('click', () => runCommand('settings'));
  $('#aboutBtn').addEventListener('click', () => runCommand('about'));
  $('#quitBtn').addEventListener('click', () => runCommand('quit'));
  $('#importBtn').addEventListener('click', () => { if (hasCommand('import')) $('#importFile').click(); });
  $('#importFile').addEventListener('change', (e) => {
    const file = e.target.files && e.target.files[0];
    e.target.value = '';
    if (file) runCommand('import', file);
  });
  root.addEventListener('resize', () => { if (shownScreen && shownScreen.resize) shownScreen.resize(); });
  root.addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') flush();
  });
}
