// Loads one page script into a fresh vm context the way the page does: as a classic script
// whose top-level `this` is the global object, with no DOM. Other page libraries' tests use it too.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import vm from 'node:vm';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// Path of a file in the repository, e.g. repoPath('web/sizes.js').
export function repoPath(rel) {
  return path.join(root, rel);
}

// loadScript('web/sizes.js', { I18N: … }) → the context (the page's global object).
// extraGlobals are copied onto the context before the script runs.
export function loadScript(file, extraGlobals = {}) {
  const abs = path.isAbsolute(file) ? file : repoPath(file);
  const context = vm.createContext({ ...extraGlobals });
  vm.runInContext(readFileSync(abs, 'utf8'), context, { filename: abs });
  return context;
}

// Names a script added to its global object (compared with a context that only has extraGlobals).
export function publishedNames(file, extraGlobals = {}) {
  const before = new Set(Object.getOwnPropertyNames(vm.createContext({ ...extraGlobals })));
  const ctx = loadScript(file, extraGlobals);
  return Object.getOwnPropertyNames(ctx).filter((n) => !before.has(n));
}

// Values made inside the context have that context's Array and Object prototypes, which
// assert.deepStrictEqual treats as different; a structured clone brings them into this realm.
export function local(value) {
  return value === undefined ? undefined : structuredClone(value);
}
