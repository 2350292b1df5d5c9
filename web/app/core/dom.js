// Element lookup, and the main area's scroll.

export function $(sel, rootEl) { return (rootEl || document).querySelector(sel); }
export function $$(sel, rootEl) { return Array.from((rootEl || document).querySelectorAll(sel)); }

export function scrollMainTop() { $('#main').scrollTop = 0; }
