// The saving machine against a stand-in for the host: what is written when, what the status line
// says, and that a caller waiting for the save also waits for the write already in flight.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import './lib/app.mjs';
import { ackTolerated, flush, loadDocument, markDirty, saveAndWait, saveNow, stopSaving, toleratedPlaces, whenHeldBack } from '../../web/app/document.js';
import { data } from '../../web/app/core/state.js';

const status = { textContent: '', className: '' };
const toastEl = { textContent: '', hidden: true };
// Each request the page sends: its method, body and keep-alive flag, and its answer to give.
let sent = [];
const realFetch = globalThis.fetch;

function host(answer = 'ok') {
  sent = [];
  globalThis.fetch = (path, o) => {
    let settle;
    const reply = new Promise((resolve, reject) => { settle = { resolve, reject }; });
    const req = { path, method: o.method, body: o.body, keepalive: o.keepalive, settle };
    sent.push(req);
    if (answer === 'ok') settle.resolve(new Response('{}', { status: 200 }));
    else if (answer === 'fail') settle.resolve(new Response('', { status: 500 }));
    return reply;
  };
}
const puts = () => sent.filter((r) => r.method === 'PUT');
const tick = () => new Promise((r) => setTimeout(r, 5));
const ok = () => new Response('{}', { status: 200 });

before(() => {
  globalThis.document = { querySelector: (sel) => ({ '#saveState': status, '#toast': toastEl }[sel] || null) };
});
after(() => {
  stopSaving();
  globalThis.fetch = realFetch;
  delete globalThis.document;
});

describe('the saving machine', () => {
  it('writes nothing before the document has loaded: that would replace the file that failed', async () => {
    host();
    markDirty();
    flush();
    assert.equal(await saveAndWait(), false);
    assert.deepEqual(puts(), []);
  });

  it('writes the document, and the status line says when', async () => {
    await loadDocument(Promise.resolve(new Response('{"persons": [{"id": "a", "name": "Anna"}]}')));
    host();
    data.persons[0].notes = 'neu';
    markDirty();
    assert.equal(status.textContent, 'Ungespeichert …');
    assert.equal(await saveAndWait(), true);
    assert.equal(puts().length, 1);
    assert.equal(JSON.parse(puts()[0].body).persons[0].notes, 'neu');
    assert.match(status.textContent, /^Gespeichert \d\d:\d\d$/);
    assert.equal(await saveAndWait(), true);
    assert.equal(puts().length, 1, 'nothing changed, nothing written');
  });

  it('waits for the write in flight, then writes what changed during it', async () => {
    host('held');
    saveNow();
    data.settings.theme = 'dark';
    markDirty();
    let done = null;
    const waiting = saveAndWait().then((v) => { done = v; });
    await tick();
    assert.equal(puts().length, 1, 'the second write waits for the first');
    assert.equal(done, null);
    assert.equal(JSON.parse(puts()[0].body).settings.theme, undefined);
    puts()[0].settle.resolve(ok());
    await tick();
    assert.equal(puts().length, 2);
    assert.equal(done, null, 'still waiting for the second write');
    assert.equal(JSON.parse(puts()[1].body).settings.theme, 'dark');
    puts()[1].settle.resolve(ok());
    await waiting;
    assert.equal(done, true);
  });

  it('keeps a failed change and says so; the next save writes it', async () => {
    host('fail');
    data.settings.region = 'UK';
    markDirty();
    assert.equal(await saveAndWait(), false);
    assert.equal(status.textContent, 'Fehler beim Speichern – erneuter Versuch …');
    host();
    assert.equal(await saveAndWait(), true);
    assert.equal(JSON.parse(puts()[0].body).settings.region, 'UK');
  });

  it('rewrites after a flush overtook a write in flight, so the newest document arrives last', async () => {
    host('held');
    saveNow();
    data.settings.lang = 'en';
    markDirty();
    flush();
    assert.equal(puts().length, 2);
    assert.equal(puts()[1].keepalive, true);
    assert.equal(JSON.parse(puts()[1].body).settings.lang, 'en');
    // The flush reaches the host first; the older write lands after it.
    puts()[1].settle.resolve(ok());
    puts()[0].settle.resolve(ok());
    await tick();
    host();
    assert.equal(await saveAndWait(), true);
    assert.equal(puts().length, 1, 'one more write after the older one landed');
    assert.equal(JSON.parse(puts()[0].body).settings.lang, 'en');
  });
});

// The host's answers to a write and what the machine makes of them. The clock is a stand-in
// too: the timers the machine sets are recorded, not run, so "retries" means "a write is armed".
describe('the saving machine after each kind of answer', () => {
  const realSet = globalThis.setTimeout;
  const realClear = globalThis.clearTimeout;
  const settle = () => new Promise((r) => realSet(r, 5));
  let timers = [];
  let answer;

  before(async () => {
    globalThis.setTimeout = (fn, ms) => { const t = { fn, ms }; timers.push(t); return t; };
    globalThis.clearTimeout = (t) => { timers = timers.filter((x) => x !== t); };
    await loadDocument(Promise.resolve(new Response('{"persons": [{"id": "a", "name": "Anna"}]}')));
    sent = [];
    globalThis.fetch = (path, o) => {
      sent.push({ path, method: o.method, body: o.body });
      return answer();
    };
  });
  after(() => {
    globalThis.setTimeout = realSet;
    globalThis.clearTimeout = realClear;
  });

  const json = (status, body) => () => Promise.resolve(new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } }));
  const armed = () => timers.map((t) => t.ms);
  // One write through Ctrl+S with the given answer; the recorded timers are those set after it.
  async function writeWith(a) {
    answer = a;
    sent = [];
    timers = [];
    saveNow();
    await settle();
    await settle();
    assert.equal(puts().length, 1);
  }

  const TOO_LARGE = 'ungültige Daten: das Dokument ist größer als 20 MiB';
  const READ_ONLY = 'Datei /d/f.json ist schreibgeschützt; Fadenschachtel ersetzt sie nicht. Den Schreibschutz aufheben (chmod u+w) oder mit -data eine andere Datei wählen.';
  const cases = [
    { name: '204', answer: () => Promise.resolve(new Response(null, { status: 204 })), text: /^Gespeichert \d\d:\d\d$/, cls: 'ok', retry: false },
    { name: '200 with an empty backupError', answer: json(200, { backupError: '', originalKept: '' }), text: /^Gespeichert \d\d:\d\d$/, cls: 'ok', retry: false },
    { name: '200 with a backupError', answer: json(200, { backupError: 'Tägliche Sicherung nicht angelegt: kein Platz mehr auf dem Datenträger', originalKept: '' }),
      text: /^Gespeichert \d\d:\d\d – aber: Tägliche Sicherung nicht angelegt: kein Platz mehr auf dem Datenträger$/, cls: 'warn', retry: false },
    { name: '400 final invalid', answer: json(400, { error: 'ungültige Daten: Feld "persons" fehlt', final: true, reason: 'invalid' }),
      text: 'Nicht gespeichert: ungültige Daten: Feld "persons" fehlt Das Dokument ist ungültig; die letzte Änderung rückgängig machen.', cls: 'err', retry: false },
    { name: '413 final too-large', answer: json(413, { error: TOO_LARGE, final: true, reason: 'too-large' }),
      text: `Nicht gespeichert: ${TOO_LARGE} Das Dokument ist größer als 20 MiB. Lange Notizen oder nicht mehr gebrauchte Personen entfernen, dann speichert Fadenschachtel wieder.`, cls: 'err', retry: false },
    { name: '400 final read-only', answer: json(400, { error: READ_ONLY, final: true, reason: 'read-only' }),
      text: `Nicht gespeichert: ${READ_ONLY} Die Datei ist schreibgeschützt. Schreibschutz aufheben und Strg+S drücken.`, cls: 'err', retry: false },
    { name: '500 not final', answer: json(500, { error: 'kein Platz mehr auf dem Datenträger', final: false, reason: '' }),
      text: 'Fehler beim Speichern – erneuter Versuch …', cls: 'err', retry: true },
    { name: '400 without "final"', answer: json(400, { error: 'x' }), text: 'Fehler beim Speichern – erneuter Versuch …', cls: 'err', retry: true },
    { name: '403 plain text', answer: () => Promise.resolve(new Response('Zugriff verweigert', { status: 403 })), text: 'Fehler beim Speichern – erneuter Versuch …', cls: 'err', retry: true },
    { name: 'a network error', answer: () => Promise.reject(new TypeError('Failed to fetch')), text: 'Fehler beim Speichern – erneuter Versuch …', cls: 'err', retry: true },
  ];
  for (const c of cases) {
    it(`${c.name}: ${c.retry ? 'retries in 3 s' : 'no retry'}, line "${c.cls}"`, async () => {
      await writeWith(c.answer);
      if (typeof c.text === 'string') assert.equal(status.textContent, c.text);
      else assert.match(status.textContent, c.text);
      assert.equal(status.className, 'save-state ' + c.cls);
      assert.deepEqual(armed(), c.retry ? [3000] : []);
    });
  }

  it('after a refusal an edit may mend (too large, invalid), the next edit writes again; the line stays', async () => {
    for (const reason of ['too-large', 'invalid']) {
      await writeWith(json(413, { error: TOO_LARGE, final: true, reason }));
      const line = status.textContent;
      markDirty();
      assert.deepEqual(armed(), [500], reason);
      assert.equal(status.textContent, line, 'the refusal stays until a save succeeds');
      assert.equal(status.className, 'save-state err');
      timers = [];
    }
  });

  it('after a read-only or symlink refusal nothing writes on its own; Ctrl+S tries once', async () => {
    for (const reason of ['read-only', 'symlink']) {
      await writeWith(json(400, { error: READ_ONLY, final: true, reason }));
      data.persons[0].notes = reason;
      markDirty();
      assert.deepEqual(armed(), [], reason);
      assert.match(status.textContent, /^Nicht gespeichert: /);
      await writeWith(json(400, { error: READ_ONLY, final: true, reason }));
      assert.equal(JSON.parse(puts()[0].body).persons[0].notes, reason, 'Ctrl+S sends the change');
      assert.deepEqual(armed(), []);
    }
    // The user mended the file: Ctrl+S stores it and the line says so.
    await writeWith(() => Promise.resolve(new Response(null, { status: 204 })));
    assert.match(status.textContent, /^Gespeichert \d\d:\d\d$/);
    markDirty();
    assert.deepEqual(armed(), [500], 'saving runs as usual again');
    assert.equal(status.textContent, 'Ungespeichert …');
    timers = [];
  });

  it('a refused change stays unsaved: the quit path hears "not saved"', async () => {
    await writeWith(json(400, { error: READ_ONLY, final: true, reason: 'read-only' }));
    sent = [];
    assert.equal(await saveAndWait(), false);
    assert.equal(puts().length, 1, 'one more try, no loop');
    assert.deepEqual(armed(), []);
    answer = () => Promise.resolve(new Response(null, { status: 204 }));
    assert.equal(await saveAndWait(), true);
  });

  it('a refusal of the last write when the page goes away stops the retries too', async () => {
    answer = json(413, { error: TOO_LARGE, final: true, reason: 'too-large' });
    sent = [];
    markDirty();
    timers = [];
    flush();
    await settle();
    await settle();
    assert.equal(puts().length, 1);
    assert.deepEqual(armed(), []);
    assert.match(status.textContent, /^Nicht gespeichert: ungültige Daten: das Dokument ist größer als 20 MiB Das Dokument/);
    answer = json(200, { backupError: 'Tägliche Sicherung nicht angelegt: x' });
    saveNow();
    await settle();
    await settle();
    assert.equal(status.className, 'save-state warn');
  });
});

// A file the host read with places it let pass: nothing is written before the user has read
// what the first save changes.
describe('the saving machine before the first save of a tolerated file', () => {
  const PLACES = { count: 3, keptIn: '/h/fadenschachtel-sicherungen', shown: [{ kind: 'utf8', line: 2, column: 14, detail: '' }] };
  let asked = 0;
  before(() => whenHeldBack(() => { asked++; }));
  after(() => whenHeldBack(() => {}));

  it('holds every write back until acknowledged, then writes and names the kept original', async () => {
    await loadDocument(Promise.resolve(new Response('{"persons": [{"id": "a", "name": "Anna"}]}',
      { headers: { 'X-Fadenschachtel-Tolerated': JSON.stringify(PLACES) } })));
    assert.deepEqual(toleratedPlaces(), PLACES);
    host('held');
    data.persons[0].notes = 'x';
    markDirty();
    saveNow();
    flush();
    assert.equal(await saveAndWait(), false, 'the change waits');
    assert.deepEqual(puts(), []);
    assert.ok(asked >= 2, 'a save asked for asks the question again');
    globalThis.fetch = (path, o) => {
      sent.push({ path, method: o.method, body: o.body });
      return Promise.resolve(new Response(JSON.stringify({ backupError: '', originalKept: 'fadenschachtel-2026-12-16-original-101500.json' }), { status: 200 }));
    };
    ackTolerated();
    assert.equal(toleratedPlaces(), null);
    assert.equal(await saveAndWait(), true);
    assert.equal(puts().length, 1);
    assert.equal(toastEl.textContent, 'Unveränderte Fassung gesichert als fadenschachtel-2026-12-16-original-101500.json');
  });

  it('a clean file and a header that is no list of places hold nothing back', async () => {
    for (const header of [null, '{"count": 0, "shown": []}', 'kaputt']) {
      const headers = header ? { 'X-Fadenschachtel-Tolerated': header } : {};
      await loadDocument(Promise.resolve(new Response('{"persons": []}', { headers })));
      assert.equal(toleratedPlaces(), null, String(header));
      host();
      saveNow();
      assert.equal(await saveAndWait(), true);
      assert.equal(puts().length, 1, String(header));
    }
  });
});
