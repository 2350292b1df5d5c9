// The commands around the data and the program: export, import, the settings dialog, the about
// dialog and quitting, with the page's side of the window's close handshake and the leave
// question of a plain browser.

// The host refuses a document larger than this (host/page_api.h), so a larger import could never
// be saved; it is refused before the file is read.
const IMPORT_LIMIT = 20 * 1024 * 1024;

// Sections that other files add to the settings dialog, drawn after the built-in ones in the
// order they were pushed. A file joined after this one pushes at load time:
//   SETTINGS_SECTIONS.push({
//     render() { return '<fieldset class="settings-section">…</fieldset>'; },  // markup, ids prefixed by the section
//     bind() { … },          // optional: listeners, once the dialog is shown
//     async save() { … },    // optional: on "Speichern", before the document is marked changed
//   });
const SETTINGS_SECTIONS = [];

let closeAsking = false;
// Set once the page itself leaves (reload after a language change, quit): no leave question then,
// and no further writes after the quit.
let leavingByPage = false;
let quitDone = false;

const settleMs = (ms) => new Promise((r) => setTimeout(r, ms));

// Reloads the page without the plain browser's leave question, as the page's own step.
function reloadByPage() {
  leavingByPage = true;
  root.location.reload();
}

// Writes pending changes now and waits for the write; answers true when nothing is left unsaved.
async function saveAndWait() {
  clearTimeout(saveTimer);
  saveTimer = null;
  while (saving) await settleMs(30);
  if (dirty) {
    await save();
    while (saving) await settleMs(30);
  }
  return !dirty;
}

// ---- export and import -------------------------------------------------------------------------

async function exportData() {
  flush();
  const name = 'fadenschachtel-' + today() + '.json';
  const text = JSON.stringify(data, null, 2);
  // saveAs shows its own message when the dialog or the write fails.
  const path = await saveAs(name, text, 'application/json');
  if (path) toast('Exportiert: ' + path);
}

// The persons of an import file, or a message saying why the file is refused.
function importPersons(text) {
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

async function importData(file) {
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
  render();
  scrollMainTop();
  toast(incoming.length + ' Person(en) importiert');
}

// ---- settings ----------------------------------------------------------------------------------

function settingsOption(value, label, current, attrs = '') {
  return `<option value="${esc(value)}"${value === current ? ' selected' : ''}${attrs}>${esc(label)}</option>`;
}

function renderSettings() {
  const st = data.settings;
  const lang = st.lang === 'en' ? 'en' : 'de';
  const theme = st.theme === 'light' || st.theme === 'dark' ? st.theme : 'auto';
  // The languages are named in their own language, so a person who cannot read the current one
  // still finds the way back.
  return `<div class="field"><label for="setLang">Sprache</label>
      <select id="setLang">${settingsOption('de', 'Deutsch', lang, ' lang="de" data-noi18n')}${settingsOption('en', 'English', lang, ' lang="en" data-noi18n')}</select></div>
    <div class="field"><label for="setTheme">Design</label>
      <select id="setTheme">${settingsOption('auto', 'Wie das System', theme)}${settingsOption('light', 'Hell', theme)}${settingsOption('dark', 'Dunkel', theme)}</select></div>
    <div class="field check-field">
      <label class="check"><input type="checkbox" id="setConfirm"${st.confirmClose === false ? '' : ' checked'} aria-describedby="setConfirmHint"><span>Sicherheitsabfrage beim Schließen</span></label>
      <span class="hint" id="setConfirmHint">Fragt nach, bevor das Fenster über das X geschlossen wird.</span>
    </div>
    ${SETTINGS_SECTIONS.map((s) => s.render() || '').join('')}`;
}

async function openSettings() {
  const shown = modal({
    title: 'Einstellungen',
    body: renderSettings(),
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Speichern', value: true, cls: 'btn-primary', primary: true },
    ],
  });
  for (const s of SETTINGS_SECTIONS) if (s.bind) s.bind();
  if (!(await shown)) return;
  const st = data.settings;
  const lang = $('#setLang').value === 'en' ? 'en' : 'de';
  const theme = $('#setTheme').value;
  st.confirmClose = $('#setConfirm').checked;
  if (theme === 'light' || theme === 'dark') st.theme = theme;
  else delete st.theme;
  applyTheme();
  for (const s of SETTINGS_SECTIONS) if (s.save) await s.save();
  if (lang !== pageLang) {
    st.lang = lang;
    dirty = true;
    if (!(await saveAndWait())) return; // the status line shows the failure; the retry goes on
    leavingByPage = true;
    root.location.reload();
    return;
  }
  markDirty();
  toast('Einstellungen gespeichert');
}

// ---- about -------------------------------------------------------------------------------------

function householdCounts() {
  let measures = 0;
  let sizes = 0;
  for (const p of data.persons) {
    measures += Object.keys(p.measures).length;
    sizes += sizeGroupCount(p) + p.sizes.extra.length;
  }
  return { persons: data.persons.length, measures, sizes };
}

function renderAbout(info) {
  const n = householdCounts();
  const version = typeof info.version === 'string' && info.version ? info.version : '?';
  const build = typeof info.buildDate === 'string' && info.buildDate ? ' · Build ' + fmtDate(info.buildDate) : '';
  const contact = typeof info.contact === 'string' && info.contact.startsWith('https://') ? info.contact : '';
  const path = typeof info.dataPath === 'string' ? info.dataPath : '';
  const tool = typeof info.toolchain === 'string' && info.toolchain ? info.toolchain : 'C++';
  const platform = typeof info.platform === 'string' ? info.platform : '';
  const line = (label, value) => `<dt>${label}</dt><dd>${value}</dd>`;
  return `<div class="about">
    ${LOGO}
    <h2 class="about-name">Fadenschachtel</h2>
    <p class="about-version">Version ${esc(version)}${esc(build)}</p>
    <p>Körpermaße und Konfektionsgrößen erfassen, speichern und in andere Größensysteme umrechnen.</p>
    <dl class="about-grid">
      ${line('Autor', esc(info.author || ''))}
      ${contact ? line('Kontakt', `<a href="${esc(contact)}" target="_blank" rel="noopener">${esc(contact.slice(8))}</a>`) : ''}
      ${line('Daten', `${n.persons} Personen · ${n.measures} Maße · ${n.sizes} Größen`)}
      ${line('Datendatei', `<span class="about-path" title="${esc(path)}">${esc(path)}</span>`)}
      ${line('Technik', `${esc(tool)} · ${esc(platform)} · keine externen Abhängigkeiten`)}
    </dl>
    <p class="hint">Umrechnungen sind Richtwerte nach gängigen Normtabellen. Hersteller können abweichen.</p>
  </div>`;
}

async function about() {
  try {
    appInfo = await fetchInfo();
  } catch (e) {
    // The last known information stands in.
  }
  await modal({
    body: renderAbout(appInfo || {}),
    actions: [{ label: 'Schließen', value: true, cls: 'btn-primary', primary: true }],
  });
}

// ---- quitting ----------------------------------------------------------------------------------

async function quit() {
  const ok = await modal({
    title: 'Fadenschachtel beenden?',
    body: '<p>Alle Daten sind gespeichert. Das Programm wird beendet.</p>',
    actions: [
      { label: 'Abbrechen', value: null },
      { label: 'Beenden', value: true, cls: 'btn-quit', primary: true },
    ],
  });
  if (ok) await quitNow();
}

function showGoodbye() {
  document.body.innerHTML = `<main class="page center-screen goodbye">${LOGO}
    <h1>Bis bald!</h1>
    <p>Die Fadenschachtel wurde beendet. Dieses Fenster kann geschlossen werden.</p></main>`;
}

// Saves, then asks the host to quit. One quit runs at a time; a repeated call waits for it.
let quitRun = null;
function quitNow() {
  if (!quitRun) quitRun = quitAfterSave().finally(() => { if (!quitDone) quitRun = null; });
  return quitRun;
}

async function quitAfterSave() {
  if (!(await saveAndWait())) {
    // Quitting now would throw the unsaved changes away: the person decides.
    const anyway = await modal({
      title: 'Nicht gespeichert',
      body: '<p>Die letzten Änderungen konnten nicht gespeichert werden. Beim Beenden gehen sie verloren.</p>',
      actions: [
        { label: 'Abbrechen', value: null, primary: true },
        { label: 'Trotzdem beenden', value: true, cls: 'btn-danger' },
      ],
    });
    if (!anyway) return;
  }
  quitDone = true;
  leavingByPage = true;
  clearTimeout(saveTimer);
  saveTimer = null;
  await api('/api/quit', { method: 'POST' }).catch(() => {});
  if (inDesktop()) {
    // The window closes 200 ms after the answer. A page still here much later runs in a browser
    // beside a program without window, which has ended now: it says so.
    setTimeout(showGoodbye, 1500);
    return;
  }
  showGoodbye();
  setTimeout(() => root.close(), 400);
}

// The host's close question, answered within its 3 seconds so that the window is not closed
// over an open question; see the steps below.
async function fsCloseRequested() {
  api('/api/close-ack', { method: 'POST' }).catch(() => {});
  if (data.settings.confirmClose === false) { await quitNow(); return; }
  if (closeAsking) return;
  const first = modalOpen() && $('#modalActions button');
  if (first) {
    first.click();
    // The pressed dialog's own follow-up (the phone dialog stops its share) starts first.
    await settleMs(0);
  }
  closeAsking = true;
  let choice;
  try {
    choice = await modal({
      title: 'Fadenschachtel schließen?',
      body: `<p>Alle Daten werden gespeichert, dann wird das Programm beendet.</p>
        <label class="check"><input type="checkbox" id="closeNoAsk"><span>Nicht mehr nachfragen
          <span class="muted">(in den Einstellungen wieder einschaltbar)</span></span></label>`,
      actions: [
        { label: 'Abbrechen', value: null },
        { label: 'Schließen', value: true, cls: 'btn-quit', primary: true },
      ],
    });
  } finally {
    closeAsking = false;
  }
  if (!choice) return;
  if ($('#closeNoAsk').checked) {
    // Marked without the timer: the save of quitNow stores it.
    data.settings.confirmClose = false;
    dirty = true;
  }
  await quitNow();
}

root.fsQuitNow = quitNow;
root.fsCloseRequested = fsCloseRequested;

// A plain browser asks before its tab goes; the window has its own question, asked above.
root.addEventListener('beforeunload', (e) => {
  flush();
  if (inDesktop() || leavingByPage || data.settings.confirmClose === false) return;
  e.preventDefault();
  e.returnValue = '';
});

registerScreen('settings', {
  commands: {
    export: () => exportData(),
    import: (file) => importData(file),
    settings: () => openSettings(),
    about: () => about(),
    quit: () => quit(),
  },
});
