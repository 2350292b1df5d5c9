// Sharing a phone page end to end: post it through the page API, fetch it from the share port
// as a phone would, download it, revoke it, and see the listener go away.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { startProgram, sessionHeader } from './lib/program.mjs';
import { request } from './lib/http.mjs';

const PAGE = '<!DOCTYPE html><html><body><!--savebar--><div class="save"><a href="?dl=1" download>⬇ Datei aufs Handy speichern</a></div><!--/savebar--><p>Größen von Anna</p></body></html>';

// A base port whose +1 is free right now.
async function freeBase() {
  for (;;) {
    const base = 20000 + Math.floor(Math.random() * 30000);
    const free = await new Promise((res) => {
      const srv = net.createServer().once('error', () => res(false)).listen(base + 1, () => srv.close(() => res(true)));
    });
    if (free) return base;
  }
}

async function session(args) {
  const prog = await startProgram({ args });
  const auth = await sessionHeader(prog);
  const api = (path, o = {}) => request(prog.origin + path, { ...o, headers: { ...auth, ...(o.headers || {}) } });
  return { prog, api };
}

describe('sharing a phone page', () => {
  let s, base;
  before(async () => { base = await freeBase(); s = await session(['-port', String(base)]); });
  after(async () => { await s?.prog.stop(); });

  it('serves the shared page on base port + 1 until it is revoked', async () => {
    const res = await s.api('/api/share?name=' + encodeURIComponent('groessen-2026-05-01.html'), { method: 'POST', body: PAGE });
    assert.equal(res.status, 200, res.body);
    assert.equal(res.headers['content-type'], 'application/json');
    const v = JSON.parse(res.body);
    assert.deepEqual(Object.keys(v), ['addrs', 'expires', 'port', 'token']);
    assert.equal(v.port, base + 1);
    assert.match(v.token, /^[0-9a-f]{32}$/);
    const left = v.expires - Date.now();
    assert.ok(left > 14 * 60e3 && left <= 15 * 60e3 + 1000, `expires in ${left} ms`);
    assert.ok(Array.isArray(v.addrs));
    for (const a of v.addrs) assert.match(a.ip, /^\d+\.\d+\.\d+\.\d+$/);

    const url = `http://127.0.0.1:${v.port}/h/${v.token}`;
    const phone = await request(url);
    assert.equal(phone.status, 200);
    assert.match(phone.headers['content-type'], /^text\/html/);
    assert.equal(phone.body, PAGE);

    const dl = await request(url + '?dl=1');
    assert.equal(dl.status, 200);
    assert.match(dl.headers['content-disposition'], /^attachment;.*groessen-2026-05-01\.html/);
    assert.equal(dl.body, '<!DOCTYPE html><html><body><p>Größen von Anna</p></body></html>');

    // The page API is not reachable on the share port, and the share port knows no other path.
    assert.equal((await request(`http://127.0.0.1:${v.port}/api/data`)).status, 404);
    assert.equal((await request(`http://127.0.0.1:${v.port}/h/${v.token}x`)).status, 404);
    const never = await request(`http://127.0.0.1:${v.port}/h/${'0'.repeat(32)}`);
    assert.equal(never.status, 410);
    assert.match(never.body, /Link abgelaufen/);
    for (const r of [phone, never]) {
      assert.equal(r.headers['cache-control'], 'no-store');
      assert.equal(r.headers['referrer-policy'], 'no-referrer');
      assert.equal(r.headers['x-content-type-options'], 'nosniff');
    }
    const post = await request(url, { method: 'POST', body: 'x' });
    assert.equal(post.status, 405);
    assert.equal(post.body, 'nicht erlaubt\n');

    const del = await s.api('/api/share?token=' + v.token, { method: 'DELETE' });
    assert.equal(del.status, 204);
    await assert.rejects(request(url), { code: 'ECONNREFUSED' }, 'the listener outlived the last page');
  });

  it('answers 204 for revoking an unknown token and 400 for an empty page', async () => {
    assert.equal((await s.api('/api/share?token=' + 'f'.repeat(32), { method: 'DELETE' })).status, 204);
    assert.equal((await s.api('/api/share', { method: 'DELETE' })).status, 204);
    const empty = await s.api('/api/share', { method: 'POST', body: '' });
    assert.equal(empty.status, 400);
    assert.equal(empty.body, 'keine Daten\n');
  });

  it('names an unsafe download "groessen.html"', async () => {
    for (const name of ['a/b.html', 'x'.repeat(121) + '.html', '']) {
      const v = JSON.parse((await s.api('/api/share?name=' + encodeURIComponent(name), { method: 'POST', body: PAGE })).body);
      const dl = await request(`http://127.0.0.1:${v.port}/h/${v.token}?dl=1`);
      assert.match(dl.headers['content-disposition'], /groessen\.html/, JSON.stringify(name));
      await s.api('/api/share?token=' + v.token, { method: 'DELETE' });
    }
  });
});

describe('share port fallback', () => {
  it('takes a port the system picks when base port + 1 is busy', async () => {
    const base = await freeBase();
    const blocker = net.createServer();
    await new Promise((r) => blocker.listen(base + 1, r));
    const s = await session(['-port', String(base)]);
    try {
      const v = JSON.parse((await s.api('/api/share', { method: 'POST', body: PAGE })).body);
      assert.notEqual(v.port, base + 1);
      assert.equal((await request(`http://127.0.0.1:${v.port}/h/${v.token}`)).status, 200);
    } finally {
      await s.prog.stop();
      blocker.close();
    }
  });
});
