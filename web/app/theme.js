// The theme: the accent variables and the light/dark switch.

import { COLORS, strongColor, textColor } from './core/colors.js';
import { data, person, ui } from './core/state.js';
import { markDirty } from './document.js';

function currentTheme() {
  return document.documentElement.getAttribute('data-theme') === 'dark' ? 'dark' : 'light';
}

let accentSet = '';
// Writing the root's variables restyles the whole page, so an unchanged accent is not rewritten.
export function setAccent(c) {
  const dark = currentTheme() === 'dark';
  if (accentSet === c + dark) return;
  accentSet = c + dark;
  const st = document.documentElement.style;
  st.setProperty('--accent', c);
  st.setProperty('--accent-text', textColor(c, dark));
  st.setProperty('--accent-strong', strongColor(c));
}

function accentColor() {
  const p = ui.page === 'person' ? person() : null;
  return p ? p.color : COLORS[0];
}

export function applyTheme() {
  let theme = data.settings.theme;
  if (theme !== 'light' && theme !== 'dark') {
    theme = window.matchMedia && window.matchMedia('(prefers-color-scheme: dark)').matches ? 'dark' : 'light';
  }
  document.documentElement.setAttribute('data-theme', theme);
  setAccent(accentColor());
}

export function toggleTheme() {
  data.settings.theme = currentTheme() === 'dark' ? 'light' : 'dark';
  applyTheme();
  markDirty();
}
