// Saving a file the page made: in the program through the host's save dialog, in a plain browser
// as a download.

import { api } from './api.js';
import { toast } from './core/modal.js';
import { inDesktop } from './core/state.js';

// The message of an unsuccessful page API reply: its text, else the status.
export async function replyError(res) {
  const text = (await res.text().catch(() => '')).trim();
  return new Error(text || 'HTTP ' + res.status);
}

// Saves `text` under the proposed name: in the program through the host's save dialog, in a plain
// browser as a download. Answers the saved path (or name), or undefined when the user cancelled
// or saving failed (then after a toast).
export async function saveAs(name, text, mime) {
  if (!inDesktop()) {
    const url = URL.createObjectURL(new Blob([text], { type: mime || 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    return name;
  }
  try {
    const res = await api('/api/savefile?name=' + encodeURIComponent(name), {
      method: 'POST', body: text, headers: { 'Content-Type': mime || 'application/octet-stream' },
    });
    if (!res.ok) throw await replyError(res);
    const r = await res.json();
    return r && r.saved === true && typeof r.path === 'string' && r.path ? r.path : undefined;
  } catch (e) {
    toast('Speichern fehlgeschlagen: ' + (e && e.message ? e.message : String(e)));
    return undefined;
  }
}
