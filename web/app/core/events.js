// What changed, announced by the screens and drawn by the frame, which subscribes. A screen says
// what it changed, never how to redraw it, so no screen depends on the frame.
//
//   'person'    a person's values changed and the page keeps its fields (a typed measure or size,
//               a shop): the sidebar, the tab counts and the "Zuletzt gemessen" line follow
//   'document'  the document changed beyond that (a person added or deleted, a brand, the list's
//               settings, an import): the whole page is drawn anew
//   'view'      the view state moved (page, tab, a screen's mode): the whole page is drawn anew

const listeners = { person: [], document: [], view: [] };

function listFor(kind) {
  const list = listeners[kind];
  if (!list) throw new Error('unknown change: ' + kind);
  return list;
}

export function onChange(kind, fn) {
  listFor(kind).push(fn);
}

// Runs every subscriber now, so that the caller finds the page drawn when this returns.
export function changed(kind, detail) {
  for (const fn of listFor(kind)) fn(detail);
}
