// Loads web/mannequin.js into a fresh vm context, as the page would, with only the browser
// globals it touches stubbed. The geometry comes back through the context's `module`.
import fs from 'node:fs';
import vm from 'node:vm';

const SRC = fs.readFileSync(new URL('../../web/mannequin.js', import.meta.url), 'utf8');

// Animation frames and the clock are driven by the test.
export function loadMannequin() {
  const frames = new Map();
  let nextId = 1;
  const clock = { now: 0 };
  const ctx = {
    module: { exports: {} },
    performance: { now: () => clock.now },
    requestAnimationFrame: (f) => { const id = nextId++; frames.set(id, f); return id; },
    cancelAnimationFrame: (id) => { frames.delete(id); },
  };
  vm.createContext(ctx);
  const before = new Set(Object.getOwnPropertyNames(ctx));
  vm.runInContext(SRC, ctx, { filename: 'mannequin.js' });
  const added = Object.getOwnPropertyNames(ctx).filter((k) => !before.has(k));
  // Runs pending frames at time t (ms).
  function tick(t) {
    clock.now = t;
    const due = [...frames.entries()];
    frames.clear();
    for (const [, f] of due) f(t);
  }
  return { global: ctx, added, M: ctx.module.exports, tick, frames, clock };
}

// A 2D context that accepts every call and counts them by name.
export function fakeContext() {
  const calls = {};
  const props = { fillStyle: '#000000', strokeStyle: '#000000' };
  return new Proxy(props, {
    get(target, name) {
      if (name === 'calls') return calls;
      if (name in target) return target[name];
      if (name === 'measureText') return (t) => ({ width: String(t).length * 7 });
      return (...args) => { calls[name] = (calls[name] || 0) + 1; return args.length ? undefined : undefined; };
    },
    set(target, name, value) { target[name] = value; return true; },
  });
}

// A canvas element without a container: the view then works flat.
export function fakeCanvas(w = 400, h = 500) {
  const handlers = {};
  const ctx = fakeContext();
  return {
    clientWidth: w, clientHeight: h, width: 0, height: 0, parentNode: null,
    ctx, handlers,
    getContext: (type) => (type === '2d' ? ctx : null),
    addEventListener: (name, f) => { handlers[name] = f; },
    setPointerCapture() {},
    fire(name, e = {}) { handlers[name]({ preventDefault() {}, pointerId: 1, ...e }); },
  };
}
