// Before the first save of a data file that the host read with places it lets pass (bytes that
// are no UTF-8, numbers out of range, keys given twice): what the save will change and where the
// unchanged file is kept. Saving waits for the answer.

import { modal, modalOpen } from '../core/modal.js';
import { esc } from '../core/format.js';
import { ackTolerated, toleratedPlaces } from '../document.js';
import { quitWithoutSaving } from '../quit.js';

// Of the places the host shows, the dialog lists this many.
const LISTED = 10;

export function placeText(p) {
  const at = `Zeile ${p.line}, Spalte ${p.column}: `;
  if (p.kind === 'utf8') return at + 'Bytes, die kein gültiges UTF-8 sind, werden zu „�“.';
  if (p.kind === 'number') return at + `die Zahl ${p.detail} ist zu groß und wird zu „null“.`;
  if (p.kind === 'duplicate') return at + `„${p.detail}“ steht doppelt; der frühere Wert entfällt.`;
  return '';
}

export function foundText(n) {
  return n === 1 ? 'Fadenschachtel hat in der Datendatei 1 Stelle gefunden, die beim Speichern geändert wird:'
    : `Fadenschachtel hat in der Datendatei ${n} Stellen gefunden, die beim Speichern geändert werden:`;
}

let asking = false;

export async function askTolerated() {
  const t = toleratedPlaces();
  if (!t || asking || modalOpen()) return;
  const items = t.shown.slice(0, LISTED).map(placeText).filter(Boolean);
  const more = t.count - items.length;
  asking = true;
  let choice;
  try {
    choice = await modal({
      title: 'Die Datei wird beim ersten Speichern verändert',
      body: `<p>${foundText(t.count)}</p>
        <ul class="tolerated-places">${items.map((x) => `<li>${esc(x)}</li>`).join('')}${more > 0 ? `<li>… und ${more} weitere</li>` : ''}</ul>
        <p>Die Datei bleibt vorher unverändert als Sicherung „…-original-…“ im Ordner ${esc(t.keptIn)} erhalten.</p>`,
      actions: [
        { label: 'Beenden ohne Speichern', value: 'quit' },
        { label: 'Verstanden, weiter', value: 'go', cls: 'btn-primary', primary: true },
      ],
    });
  } finally {
    asking = false;
  }
  if (choice === 'go') ackTolerated();
  else if (choice === 'quit') await quitWithoutSaving();
  // Dismissed: the next save asks again.
}
