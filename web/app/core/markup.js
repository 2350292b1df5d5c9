// Markup pieces of the frame that dialogs and the list pages show as well.

import { strongColor } from './colors.js';
import { esc } from './format.js';
import { initials } from './person.js';

export const LOGO = '<svg class="logo" viewBox="0 0 32 32" aria-hidden="true"><path d="M11 9.5V7a5 5 0 0 1 10 0v2.5" fill="none" stroke="currentColor" stroke-width="2.6"/>' +
  '<rect x="3" y="9" width="26" height="20" rx="4" fill="currentColor"/><path d="M3 15.5h26" stroke="var(--surface)" stroke-width="2"/></svg>';

export function avatar(p, big) {
  return `<span class="avatar${big ? ' big' : ''}" style="background:${esc(strongColor(p.color))}" aria-hidden="true">${esc(initials(p.name))}</span>`;
}
