// The about dialog.

import { fetchInfo } from '../api.js';
import { esc, fmtDate } from '../core/format.js';
import { LOGO } from '../core/markup.js';
import { modal } from '../core/modal.js';
import { appInfo, data, setAppInfo } from '../core/state.js';
import { sizeGroupCount } from '../size-groups.js';

function householdCounts() {
  let measures = 0;
  let sizes = 0;
  for (const p of data.persons) {
    measures += Object.keys(p.measures).length;
    sizes += sizeGroupCount(p) + p.sizes.extra.length;
  }
  return { persons: data.persons.length, measures, sizes };
}

// Each count a text of its own, so that the translation does not read the line as one size.
const count = (n, one, many) => `<span>${n} ${n === 1 ? one : many}</span>`;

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
      ${line('Daten', [count(n.persons, 'Person', 'Personen'), count(n.measures, 'Maß', 'Maße'), count(n.sizes, 'Größe', 'Größen')].join(' · '))}
      ${line('Datendatei', `<span class="about-path" title="${esc(path)}">${esc(path)}</span>`)}
      ${line('Technik', `${esc(tool)} · ${esc(platform)} · keine externen Abhängigkeiten`)}
    </dl>
    <p class="hint">Umrechnungen sind Richtwerte nach gängigen Normtabellen. Hersteller können abweichen.</p>
  </div>`;
}

export async function about() {
  try {
    setAppInfo(await fetchInfo());
  } catch (e) {
    // The last known information stands in.
  }
  await modal({
    body: renderAbout(appInfo || {}),
    actions: [{ label: 'Schließen', value: true, cls: 'btn-primary', primary: true }],
  });
}
