// The saving machine against a stand-in for the host: what is written when, what the status line
// says, and that a caller waiting for the save also waits for the write already in flight.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import './lib/app.mjs';
import { flush, loadDocument, markDirty, saveAndWait, saveNow, stopSaving } from '../../web/app/document.js';
import { data } from '../../web/app/core/state.js';

const status = { textContent: '', className: '' };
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
  globalThis.document = { querySelector: (sel) => (sel === '#saveState' ? status : null) };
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
