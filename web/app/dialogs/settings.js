// The settings dialog: language, theme, the close question, and the sections below them.

import { $ } from '../core/dom.js';
import { esc } from '../core/format.js';
import { modal, toast } from '../core/modal.js';
import { data, pageLang } from '../core/state.js';
import { markDirty, saveAndWait } from '../document.js';
import { reloadByPage } from '../quit.js';
import { applyTheme } from '../theme.js';
import { backupsSection } from './backups.js';

// The sections drawn after the built-in fields, in this order. Each is a module's export:
//   {
//     render() { return '<fieldset class="settings-section">…</fieldset>'; },  // markup, ids prefixed by the section
//     bind() { … },          // optional: listeners, once the dialog is shown
//     async save() { … },    // optional: on "Speichern", before the document is marked changed
//   }
const SETTINGS_SECTIONS = [backupsSection];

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

export async function openSettings() {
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
    markDirty();
    if (!(await saveAndWait())) return; // the status line shows the failure; the retry goes on
    reloadByPage();
    return;
  }
  markDirty();
  toast('Einstellungen gespeichert');
}
