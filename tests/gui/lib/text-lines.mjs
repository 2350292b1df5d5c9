// A page script for w.evaluate(BROKEN_PIECES, selector): the pieces of the texts under `selector`
// (split at " · ") that are drawn over more than one line, whatever the markup around them.
// WebKitGTK sets text a little wider than chromium, so a line that fits there may break here.
export const BROKEN_PIECES = `
const broken = [];
for (const box of document.querySelectorAll(arguments[0])) {
  const walk = document.createTreeWalker(box, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    let at = 0;
    for (const part of n.data.split(' · ')) {
      const text = part.trim();
      const start = n.data.indexOf(text, at);
      at = start + text.length;
      if (!text) continue;
      const r = document.createRange();
      r.setStart(n, start);
      r.setEnd(n, start + text.length);
      if (new Set([...r.getClientRects()].map((x) => Math.round(x.top))).size > 1) broken.push(text);
    }
  }
}
return broken;`;
