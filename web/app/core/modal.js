// The one dialog and the toast. `modal` resolves with the chosen action's value, or null on
// Escape; callers read the body's fields after it resolved, so the body stays until the next one.

import { $, $$ } from './dom.js';
import { esc } from './format.js';

const FOCUSABLE = 'button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), ' +
  'textarea:not([disabled]), a[href], summary, [tabindex]:not([tabindex="-1"])';

let modalState = null; // { resolve, onKey, back } while a dialog is open

export function modalOpen() { return modalState !== null; }

function focusables(box) {
  return $$(FOCUSABLE, box).filter((el) => el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden');
}

function closeModal(value) {
  const st = modalState;
  if (!st) return;
  modalState = null;
  $('#modal').hidden = true;
  $('#app').inert = false;
  document.removeEventListener('keydown', st.onKey, true);
  st.resolve(value);
  setTimeout(() => {
    if (st.back && st.back.isConnected && !modalState && typeof st.back.focus === 'function') {
      st.back.focus({ preventScroll: true });
    }
  }, 0);
}

export function modal({ title = '', body = '', actions = [] } = {}) {
  // Only one dialog exists: a dialog that is replaced counts as dismissed.
  let back = document.activeElement;
  if (modalState) { back = modalState.back; closeModal(null); }

  const layer = $('#modal');
  const box = $('.modal-box', layer);
  const head = $('#modalTitle');
  head.textContent = title;
  head.hidden = !title;
  if (title) {
    box.setAttribute('aria-labelledby', 'modalTitle');
    box.removeAttribute('aria-label');
  } else {
    box.removeAttribute('aria-labelledby');
    box.setAttribute('aria-label', 'Fadenschachtel');
  }
  $('#modalBody').innerHTML = body;
  const row = $('#modalActions');
  row.innerHTML = actions.map((a, i) =>
    `<button type="button" class="btn ${esc(a.cls || '')}" data-i="${i}">${esc(a.label)}</button>`).join('');
  const primary = actions.find((a) => a.primary);

  return new Promise((resolve) => {
    const onKey = (e) => {
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        closeModal(null);
      } else if (e.key === 'Tab') {
        const list = focusables(box);
        if (!list.length) { e.preventDefault(); return; }
        const first = list[0];
        const last = list[list.length - 1];
        const inside = box.contains(document.activeElement);
        if (e.shiftKey && (!inside || document.activeElement === first)) {
          e.preventDefault();
          last.focus();
        } else if (!e.shiftKey && (!inside || document.activeElement === last)) {
          e.preventDefault();
          first.focus();
        }
      } else if (e.key === 'Enter' && primary && !(e.target && e.target.tagName === 'TEXTAREA') && !e.isComposing) {
        e.preventDefault();
        e.stopPropagation();
        closeModal(primary.value);
      }
    };
    modalState = { resolve, onKey, back };
    $$('button', row).forEach((b) => {
      b.addEventListener('click', () => {
        if (modalState && modalState.resolve === resolve) closeModal(actions[Number(b.dataset.i)].value);
      });
    });
    layer.hidden = false;
    $('#app').inert = true;
    document.addEventListener('keydown', onKey, true);
    const field = $('input:not([type="hidden"]), select', $('#modalBody'));
    const buttons = $$('button', row);
    const target = field || buttons[buttons.length - 1];
    if (target) target.focus();
  });
}

let toastTimer = null;
export function toast(text) {
  const el = $('#toast');
  el.textContent = text;
  el.hidden = false;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { el.hidden = true; }, 2200);
}
