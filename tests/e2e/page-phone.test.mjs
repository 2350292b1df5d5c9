// The dialog "Aufs Handy" and the phone page: what the phone fetches from the share port (with and
// without the save bar), the QR code as a camera reads it, the address choice, the countdown,
// stopping the share, sharing and saving, English, and the page itself on a phone-sized screen.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openPage, seriousViolations } from './lib/browser.mjs';
import { request } from './lib/http.mjs';
import { today, deDate } from './lib/dates.mjs';

let browser;
let shots;
before(async () => { browser = await launchBrowser(); shots = mkdtempSync(join(tmpdir(), 'fs-phone-')); });
after(async () => {
  await browser?.close();
  // Screenshots stay for a look when FS_SHOTS names a folder to copy them to.
  if (process.env.FS_SHOTS) for (const f of readdirSync(shots)) writeFileSync(join(process.env.FS_SHOTS, f), readFileSync(join(shots, f)));
  rmSync(shots, { recursive: true, force: true });
});

const ANNA = {
  id: 'anna', name: 'Anna Weiß', kind: 'damen', color: '#c2552d',
  measures: { koerpergroesse: 168, brust: 92 }, measuredAt: { brust: '2025-11-02' },
  sizes: { oberteil: 38, schuh: 39 },
  shops: [
    { id: 's1', name: 'Zalando', url: 'https://www.zalando.de/', note: '' },
    { id: 's2', name: 'Laden um die Ecke', url: '', note: 'ohne Adresse' },
    { id: 's3', name: 'Böse', url: 'javascript:alert(1)', note: '' },
  ],
};
// A name and a shop that try to smuggle markup into a page opened on other devices.
const BEN = {
  id: 'ben', name: 'Ben <img src=x onerror=alert(1)>', kind: 'herren', color: '#2f6f9f',
  sizes: { oberteil: 52 },
  shops: [{ id: 's4', name: '<script>alert(1)</script>', url: 'shop.example/"><script>x</script>', note: '' }],
};
// Nothing that the list's default contents show.
const EMPTY = { id: 'leer', name: 'Lea Leer', kind: 'kinder', color: '#6b4fa1', notes: 'nur eine Notiz' };

const isShare = (req) => new URL(req.url()).pathname === '/api/share';

// Lets the host answer the share post and hands the page `edit(reply)` instead: the way to give
// the page the peer's other answers (more addresses, another expiry) with a real token.
function editShareReply(page, edit) {
  return page.route((url) => url.pathname === '/api/share', async (route) => {
    if (route.request().method() !== 'POST') return route.fallback();
    const res = await route.fetch();
    if (!res.ok()) return route.fulfill({ response: res });
    return route.fulfill({ response: res, json: edit(await res.json()) });
  });
}

const LOOPBACK = (v) => ({ ...v, addrs: [{ ip: '127.0.0.1', name: 'lo' }, { ip: '192.0.2.7', name: 'WLAN (wlp2s0)' }] });

// Opens the list page and the dialog; answers the share post's request and reply.
async function openDialog(page) {
  if (!(await page.isVisible('#listBtn'))) await page.click('#navBtn'); // the drawer of a narrow window
  await page.click('#listBtn');
  const [req, res] = await Promise.all([
    page.waitForRequest((r) => isShare(r) && r.method() === 'POST'),
    page.waitForResponse((r) => isShare(r.request()) && r.request().method() === 'POST'),
    page.click('[data-act="list-phone"]'),
  ]);
  await page.waitForSelector('#modal .phone-dlg');
  return { req, posted: req.postData(), url: new URL(req.url()), reply: res.ok() ? await res.json() : null };
}

// The QR code as a phone's camera reads it: the code as the browser draws it in the dialog,
// read by an independent decoder (zbarimg, Debian zbar-tools).
async function readQr(page) {
  const png = await page.locator('#phoneQr svg').screenshot();
  const dir = mkdtempSync(join(tmpdir(), 'fs-qr-'));
  try {
    const file = join(dir, 'qr.png');
    writeFileSync(file, png);
    const z = spawnSync('zbarimg', ['--raw', '-q', '-Sbinary', file]);
    assert.equal(z.status, 0, `zbarimg found no code: ${z.error || z.stderr}`);
    return z.stdout.toString('utf8');
  } finally { rmSync(dir, { recursive: true, force: true }); }
}

function stripBar(html) {
  const a = html.indexOf('<!--savebar-->');
  const b = html.indexOf('<!--/savebar-->');
  return html.slice(0, a) + html.slice(b + '<!--/savebar-->'.length);
}

// What a phone shows: the page fetched from the share port in a phone-sized browser.
async function onPhone(url, colorScheme = 'light', viewport = { width: 390, height: 844 }) {
  const ctx = await browser.newContext({ viewport, colorScheme });
  const page = await ctx.newPage();
  const outside = [];
  page.on('request', (r) => { if (r.url() !== url) outside.push(r.url()); });
  await page.goto(url);
  return { ctx, page, outside };
}

function readPhone(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    h1: document.querySelector('h1')?.textContent,
    stand: document.querySelector('.stand')?.textContent,
    scripts: document.querySelectorAll('script, img, iframe, link, object, embed').length,
    persons: [...document.querySelectorAll('section.p')].map((s) => ({
      name: s.querySelector('h2').childNodes[1]?.textContent,
      av: s.querySelector('.av')?.textContent,
      kind: s.querySelector('h2 small')?.textContent,
      color: s.style.getPropertyValue('--c'),
      blocks: [...s.querySelectorAll('details')].map((d) => [d.querySelector('summary').textContent, d.open, d.querySelectorAll('.row').length]),
      values: [...s.querySelectorAll('.row')].map((r) => [r.querySelector('.ll').textContent, r.querySelector('.vv').textContent]),
      empty: [...s.querySelectorAll(':scope > p')].map((p) => p.textContent),
      shops: [...s.querySelectorAll('.shops a')].map((a) => [a.textContent, a.getAttribute('href')]),
    })),
    save: document.querySelector('.save a') ? [document.querySelector('.save a').getAttribute('href'), document.querySelector('.save a').hasAttribute('download')] : null,
    footer: document.querySelector('footer')?.textContent,
  }));
}

describe('sending the list to a phone over the home network', () => {
  it('posts the phone page, the phone gets it with the save bar, the download without it', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA, BEN], settings: { list: { sel: ['anna', 'ben'] } } } });
    try {
      const { page } = s;
      const { posted, url, reply } = await openDialog(page);
      assert.equal(url.searchParams.get('name'), `groessen-${today()}.html`);
      assert.match(reply.token, /^[0-9a-f]{32}$/);
      // The save bar stands alone between its markers.
      const bar = /<!--savebar-->([\s\S]*)<!--\/savebar-->/.exec(posted);
      assert.ok(bar, 'markers in the posted page');
      assert.match(bar[1], /^<div class="save"><a href="\?dl=1" download>⬇ Datei aufs Handy speichern<\/a><p><b>iPhone:<\/b>[^]*<\/div>$/);

      const share = `http://127.0.0.1:${reply.port}/h/${reply.token}`;
      const phone = await request(share);
      assert.equal(phone.status, 200);
      assert.equal(phone.body, posted);
      const dl = await request(share + '?dl=1');
      assert.equal(dl.status, 200);
      assert.equal(dl.headers['content-disposition'], `attachment; filename="groessen-${today()}.html"`);
      assert.equal(dl.body, stripBar(posted));
      assert.doesNotMatch(dl.body, /savebar|⬇ Datei aufs Handy/);

      // What the phone shows.
      const ph = await onPhone(share);
      try {
        const v = await readPhone(ph.page);
        assert.equal(v.lang, 'de');
        assert.equal(v.title, 'Größen – Fadenschachtel');
        assert.equal(v.h1, 'Größen');
        assert.equal(v.stand, `Stand ${deDate(today())} · 2 Personen`);
        assert.deepEqual(v.save, ['?dl=1', true]);
        assert.equal(v.footer, 'Erstellt mit Fadenschachtel');
        assert.equal(v.scripts, 0, 'no scripts, images or other resources');
        assert.deepEqual(ph.outside, [], 'nothing fetched from elsewhere');
        const [anna, ben] = v.persons;
        assert.deepEqual([anna.name, anna.av, anna.kind], ['Anna Weiß', 'AW', 'Damen']);
        assert.deepEqual([ben.name, ben.av, ben.kind], ['Ben <img src=x onerror=alert(1)>', 'B<', 'Herren']);
        assert.match(anna.color, /^#[0-9a-f]{6}$/);
        // Only the sizes block starts open; every block has lines.
        assert.ok(anna.blocks.length >= 2, JSON.stringify(anna.blocks));
        for (const [head, open, lines] of anna.blocks) {
          assert.equal(open, head === 'Konfektionsgrößen', head);
          assert.ok(lines > 0, head);
        }
        assert.ok(anna.values.some(([, val]) => /^38(?!\d)/.test(val)), JSON.stringify(anna.values));
        assert.ok(ben.values.some(([, val]) => /^52(?!\d)/.test(val)), JSON.stringify(ben.values));
        assert.ok(!anna.values.some(([, val]) => /^52(?!\d)/.test(val)), 'a cell of another person leaked in');
        // Only shops with a cleaned web address give a link.
        assert.deepEqual(anna.shops, [['Zalando', 'https://www.zalando.de/']]);
        assert.deepEqual(ben.shops, [['<script>alert(1)</script>', 'https://shop.example/%22%3E%3Cscript%3Ex%3C/script%3E']]);
        assert.deepEqual(await seriousViolations(ph.page), []);
        await ph.page.screenshot({ path: join(shots, 'phone-page-light.png'), fullPage: true });
      } finally { await ph.ctx.close(); }
      const dark = await onPhone(share, 'dark');
      try {
        const bg = await dark.page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        assert.equal(bg, 'rgb(22, 21, 19)');
        assert.deepEqual(await seriousViolations(dark.page), []);
        await dark.page.screenshot({ path: join(shots, 'phone-page-dark.png'), fullPage: true });
      } finally { await dark.ctx.close(); }
      assert.deepEqual(s.errors, []);
    } finally { await s.close(); }
  });

  it('counts the chosen persons and says "Keine Daten" for a person with nothing to show', async () => {
    // [chosen ids, date line ending, per person: whether "Keine Daten" shows]
    const cases = [
      [['anna'], '1 Person', [false]],
      [['anna', 'leer'], '2 Personen', [false, true]],
    ];
    for (const [sel, count, empty] of cases) {
      const s = await openPage(browser, { document: { persons: [ANNA, EMPTY], settings: { list: { sel } } } });
      try {
        const { reply } = await openDialog(s.page);
        const ph = await onPhone(`http://127.0.0.1:${reply.port}/h/${reply.token}`);
        try {
          const v = await readPhone(ph.page);
          assert.equal(v.stand, `Stand ${deDate(today())} · ${count}`, sel.join());
          assert.deepEqual(v.persons.map((p) => p.empty.includes('Keine Daten')), empty, sel.join());
          if (empty[1]) assert.deepEqual(v.persons[1].blocks, []);
        } finally { await ph.ctx.close(); }
      } finally { await s.close(); }
    }
  });

  it('shows the share address as a QR code that decodes to it, and switches address without a new post', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA] }, beforeLoad: (page) => editShareReply(page, LOOPBACK) });
    try {
      const { page } = s;
      let posts = 0;
      page.on('request', (r) => { if (isShare(r) && r.method() === 'POST') posts++; });
      const { reply } = await openDialog(page);
      const first = `http://127.0.0.1:${reply.port}/h/${reply.token}`;
      assert.equal(await page.textContent('#phoneUrl'), first);
      assert.equal(await readQr(page), first);
      assert.deepEqual(await page.$eval('#phoneQr svg', (e) => [e.getBoundingClientRect().width, e.getBoundingClientRect().height]), [210, 210]);
      assert.equal((await request(await readQr(page))).status, 200, 'the decoded address reaches the page');
      assert.deepEqual(await page.$$eval('#phoneAddr option', (o) => o.map((x) => x.textContent)),
        ['127.0.0.1 (lo)', '192.0.2.7 (WLAN (wlp2s0))']);
      assert.equal(await page.getAttribute('#phoneAddr', 'title'), 'Netzwerk-Adresse');

      await page.selectOption('#phoneAddr', '1');
      const second = `http://192.0.2.7:${reply.port}/h/${reply.token}`;
      assert.equal(await page.textContent('#phoneUrl'), second);
      assert.equal(await readQr(page), second);
      assert.equal(posts, 1, 'no new post for another address');
      assert.match(await page.textContent('.phone-right .small.muted'), new RegExp(`Port ${reply.port} im Heimnetz`));
      await page.screenshot({ path: join(shots, 'phone-dialog-light.png') });
    } finally { await s.close(); }
  });

  it('"Freigabe beenden" revokes the share; "Schließen" leaves it running', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA] } });
    try {
      const { page } = s;
      const a = await openDialog(page);
      await page.click('#modalActions >> text=Schließen');
      await page.waitForSelector('#modal', { state: 'hidden' });
      const b = await openDialog(page);
      assert.notEqual(a.reply.token, b.reply.token, 'every opening posts a new page');
      const [del] = await Promise.all([
        page.waitForRequest((r) => isShare(r) && r.method() === 'DELETE'),
        page.click('#modalActions >> text=Freigabe beenden'),
      ]);
      assert.equal(new URL(del.url()).searchParams.get('token'), b.reply.token);
      await page.waitForFunction(() => document.querySelector('#toast').textContent === 'Freigabe beendet' && !document.querySelector('#toast').hidden);
      const gone = await request(`http://127.0.0.1:${b.reply.port}/h/${b.reply.token}`);
      assert.equal(gone.status, 410);
      assert.match(gone.body, /Link abgelaufen/);
      assert.equal((await request(`http://127.0.0.1:${a.reply.port}/h/${a.reply.token}`)).status, 200, 'the first share still runs');
    } finally { await s.close(); }
  });
});

describe('long words on a small phone', () => {
  it('wraps a name, a shop, a brand and an extra size of one long word inside the screen', async () => {
    const WORD = 'Donaudampfschifffahrtsgesellschaftskapitän';
    const long = {
      id: 'long', name: WORD, kind: 'damen', color: '#c2552d',
      sizes: { oberteil: 38, extra: [{ label: WORD, value: WORD }] },
      brands: [{ id: 'b1', brand: WORD, category: 'Oberteile', size: '', offset: 0, fit: 'normal', note: WORD }],
      shops: [{ id: 's1', name: WORD, url: 'https://laden.example/', note: '' }],
    };
    const s = await openPage(browser, { document: { persons: [long], settings: { list: { sel: ['long'] } } } });
    try {
      const { reply } = await openDialog(s.page);
      const ph = await onPhone(`http://127.0.0.1:${reply.port}/h/${reply.token}`, 'light', { width: 360, height: 740 });
      try {
        // Every block open, so that each long word is laid out.
        await ph.page.$$eval('details', (ds) => ds.forEach((d) => { d.open = true; }));
        const v = await readPhone(ph.page);
        assert.equal(v.persons[0].name, WORD);
        assert.ok(v.persons[0].values.some(([l]) => l === WORD), JSON.stringify(v.persons[0].values));
        const w = await ph.page.evaluate(() => ({
          doc: document.documentElement.scrollWidth, view: window.innerWidth,
          wide: [...document.querySelectorAll('body *')].filter((e) => e.getBoundingClientRect().right > window.innerWidth)
            .map((e) => e.tagName.toLowerCase() + (e.className ? '.' + e.className : '')),
        }));
        assert.deepEqual(w.wide, [], 'elements past the right edge');
        assert.ok(w.doc <= w.view, `the page is ${w.doc} px wide on a ${w.view} px screen`);
        await ph.page.screenshot({ path: join(shots, 'phone-page-long-word.png'), fullPage: true });
      } finally { await ph.ctx.close(); }
    } finally { await s.close(); }
  });
});

describe('the dialog when something is missing or over', () => {
  // [case, reply editing (or a failed reply), QR box text (null: a QR code), countdown text, URL shown]
  const cases = [
    ['share fails', { status: 500, body: 'Freigabe nicht möglich: Port belegt\n' }, 'Freigabe nicht möglich: Port belegt', /^15 Minuten$/, false],
    ['no network', (v) => ({ ...v, addrs: [] }), 'Kein WLAN/Netzwerk gefunden.', /^noch 1[45]:\d\d Min\.$/, false],
    ['running', (v) => ({ ...v, addrs: [{ ip: '127.0.0.1', name: 'lo' }] }), null, /^noch 1[45]:\d\d Min\.$/, true],
    ['expired', (v) => ({ ...v, expires: Date.now() - 1000, addrs: [{ ip: '127.0.0.1', name: 'lo' }] }), null, /^abgelaufen$/, true],
  ];
  for (const [name, edit, box, left, url] of cases) {
    it(`${name}: the QR box, the countdown and the stop button say so`, async () => {
      const s = await openPage(browser, {
        document: { persons: [ANNA] },
        beforeLoad: (page) => (typeof edit === 'function' ? editShareReply(page, edit)
          : page.route((u) => u.pathname === '/api/share', (r) => (r.request().method() === 'POST'
            ? r.fulfill({ status: edit.status, contentType: 'text/plain; charset=utf-8', body: edit.body }) : r.fallback()))),
      });
      try {
        const { page } = s;
        let deletes = 0;
        page.on('request', (r) => { if (isShare(r) && r.method() === 'DELETE') deletes++; });
        await openDialog(page);
        if (box === null) assert.ok(await page.$('#phoneQr svg'));
        else assert.equal(await page.textContent('#phoneQr .phone-qr-empty'), box);
        assert.match(await page.textContent('#phoneLeft'), left);
        assert.equal(!!(await page.$('#phoneUrl')), url);
        assert.equal(await page.$eval('#phoneQr', (e) => e.style.opacity), name === 'expired' ? '0.15' : '');
        await page.click('#modalActions >> text=Freigabe beenden');
        await page.waitForSelector('#modal', { state: 'hidden' });
        // The note comes with the host's answer to the stop, which may take a while under load.
        const stopped = () => { const t = document.querySelector('#toast'); return !t.hidden && t.textContent === 'Freigabe beendet'; };
        if (name === 'share fails') {
          await page.waitForTimeout(300);
          assert.equal(await page.evaluate(stopped), false);
        } else {
          await page.waitForFunction(stopped, null, { timeout: 10000 });
        }
        assert.equal(deletes, name === 'share fails' ? 0 : 1);
      } finally { await s.close(); }
    });
  }

  it('counts down every second and fades the QR code when the time is up', async () => {
    const s = await openPage(browser, {
      document: { persons: [ANNA] },
      beforeLoad: (page) => editShareReply(page, (v) => ({ ...v, expires: Date.now() + 2600, addrs: [{ ip: '127.0.0.1', name: 'lo' }] })),
    });
    try {
      const { page } = s;
      await openDialog(page);
      const seen = new Set();
      const end = Date.now() + 5000;
      while (Date.now() < end) {
        const t = await page.textContent('#phoneLeft');
        seen.add(t);
        if (t === 'abgelaufen') break;
        await page.waitForTimeout(100);
      }
      assert.ok([...seen].some((t) => /^noch 0:0[12] Min\.$/.test(t)), [...seen].join(' | '));
      assert.ok(seen.has('abgelaufen'), [...seen].join(' | '));
      assert.equal(await page.$eval('#phoneQr', (e) => e.style.opacity), '0.15');
    } finally { await s.close(); }
  });
});

describe('sharing and saving the phone page as a file', () => {
  it('disables the share button where the browser cannot share files', async () => {
    const s = await openPage(browser, {
      document: { persons: [ANNA] },
      // Chromium on Linux may offer navigator.share; the page must look at canShare with files.
      beforeLoad: (page) => page.addInitScript(() => { delete Navigator.prototype.share; delete Navigator.prototype.canShare; }),
    });
    try {
      const { page } = s;
      await openDialog(page);
      assert.equal(await page.$eval('#phoneShare', (b) => b.disabled), true);
      assert.equal(await page.getAttribute('#phoneShare', 'title'), 'Teilen wird von diesem Browser nicht unterstützt');
    } finally { await s.close(); }
  });

  // [what the share dialog does, toast afterwards (null: none)]
  const shareCases = [
    ['shares', null],
    ['AbortError', null],
    ['NotAllowedError', 'Teilen nicht möglich'],
  ];
  for (const [outcome, toastText] of shareCases) {
    it(`share dialog that ${outcome === 'shares' ? 'shares' : 'fails with ' + outcome}: ${toastText || 'no toast'}`, async () => {
      const s = await openPage(browser, {
        document: { persons: [ANNA] },
        beforeLoad: (page) => page.addInitScript((how) => {
          window.__shared = [];
          Navigator.prototype.canShare = (d) => !!(d && d.files && d.files.length);
          Navigator.prototype.share = async (d) => {
            window.__shared.push({ title: d.title, name: d.files[0].name, type: d.files[0].type, text: await d.files[0].text() });
            if (how !== 'shares') throw new DOMException('nein', how);
          };
        }, outcome),
      });
      try {
        const { page } = s;
        await openDialog(page);
        assert.equal(await page.$eval('#phoneShare', (b) => b.disabled), false);
        await page.click('#phoneShare');
        await page.waitForFunction(() => window.__shared.length === 1);
        const [shared] = await page.evaluate(() => window.__shared);
        assert.deepEqual([shared.title, shared.name, shared.type], ['Fadenschachtel', `groessen-${today()}.html`, 'text/html']);
        assert.doesNotMatch(shared.text, /savebar/);
        assert.match(shared.text, /<h1>Größen<\/h1>/);
        // A toast is waited for; that none comes can only be seen after a while.
        if (toastText) await page.waitForFunction(() => !document.querySelector('#toast').hidden).catch(() => {});
        else await page.waitForTimeout(300);
        const t = await page.$eval('#toast', (e) => (e.hidden ? null : e.textContent));
        assert.equal(t, toastText);
      } finally { await s.close(); }
    });
  }

  // [case, extra program arguments, file written, toast (a pattern; null: none)]
  const saveCases = [
    ['saved', [], true, /^HTML-Datei gespeichert – z\. B\. per Mail oder Cloud aufs Handy schicken$/],
    // Headless there is no dialog to cancel: the reply is the one the window's host gives when
    // its save dialog is cancelled.
    ['cancelled', 'cancel', false, null],
    ['failed', ['-savedir', '/nonexistent/folder'], false, /^Speichern fehlgeschlagen: \S/],
  ];
  for (const [name, args, written, toastText] of saveCases) {
    it(`"⬇ Als Datei speichern" ${name}: the dialog stays open, ${toastText ? 'a toast says so' : 'no toast'}`, async () => {
      const s = await openPage(browser, { document: { persons: [ANNA] }, args: args === 'cancel' ? [] : args });
      try {
        const { page } = s;
        if (args === 'cancel') {
          await page.route('**/api/savefile?*', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: '{"path":"","saved":false}' }));
        }
        const { posted } = await openDialog(page);
        const [res] = await Promise.all([
          page.waitForResponse((r) => new URL(r.url()).pathname === '/api/savefile'),
          page.click('#phoneSave'),
        ]);
        assert.equal(new URL(res.url()).searchParams.get('name'), `groessen-${today()}.html`);
        await page.waitForTimeout(300);
        const t = await page.$eval('#toast', (e) => (e.hidden ? null : e.textContent));
        if (toastText) assert.match(t ?? '', toastText);
        else assert.equal(t, null);
        assert.equal(await page.isVisible('#modal .phone-dlg'), true);
        const files = readdirSync(s.prog.saveDir);
        if (written) {
          assert.deepEqual(files, [`groessen-${today()}.html`]);
          assert.equal(readFileSync(join(s.prog.saveDir, files[0]), 'utf8'), stripBar(posted));
        } else assert.deepEqual(files, []);
      } finally { await s.close(); }
    });
  }

  it('downloads the file through a link in a plain browser', async () => {
    const s = await openPage(browser, {
      document: { persons: [ANNA] },
      // A page that learns no desktop shell is a plain browser.
      beforeLoad: (page) => page.route('**/api/info', (r) => r.fulfill({ status: 200, contentType: 'application/json', body: '{}' })),
    });
    try {
      const { page } = s;
      const { posted } = await openDialog(page);
      const [dl] = await Promise.all([page.waitForEvent('download'), page.click('#phoneSave')]);
      assert.equal(dl.suggestedFilename(), `groessen-${today()}.html`);
      // A copy, since a shared browser's downloads stay on its side.
      const file = join(shots, 'download.html');
      await dl.saveAs(file);
      assert.equal(readFileSync(file, 'utf8'), stripBar(posted));
    } finally { await s.close(); }
  });
});

describe('in English', () => {
  it('names the file "sizes-…", sets the root language and translates the page and the dialog', async () => {
    const s = await openPage(browser, { document: { persons: [ANNA, EMPTY], settings: { lang: 'en', list: { sel: ['anna', 'leer'] } } } });
    try {
      const { page } = s;
      const { posted, url, reply } = await openDialog(page);
      assert.equal(url.searchParams.get('name'), `sizes-${today()}.html`);
      assert.match(posted, /^<!DOCTYPE html>\n<html lang="en">/);
      assert.match(posted, /<!--savebar--><div class="save">[^]*<\/div><!--\/savebar-->/);
      const dl = await request(`http://127.0.0.1:${reply.port}/h/${reply.token}?dl=1`);
      assert.equal(dl.headers['content-disposition'], `attachment; filename="sizes-${today()}.html"`);
      const ph = await onPhone(`http://127.0.0.1:${reply.port}/h/${reply.token}`);
      try {
        const v = await readPhone(ph.page);
        assert.deepEqual([v.lang, v.title, v.h1, v.stand, v.footer],
          ['en', 'Sizes – Fadenschachtel', 'Sizes', `As of ${today().split('-').reverse().join('/')} · 2 people`, 'Made with Fadenschachtel']);
        assert.equal(await ph.page.textContent('.save a'), '⬇ Save file to phone');
        assert.deepEqual(v.persons.map((p) => p.kind), ['Women', 'Children']);
        assert.ok(v.persons[1].empty.includes('No data'));
        assert.ok(v.persons[0].blocks.some(([h, open]) => h === 'Clothing sizes' && open), JSON.stringify(v.persons[0].blocks));
        await ph.page.screenshot({ path: join(shots, 'phone-page-english.png'), fullPage: true });
      } finally { await ph.ctx.close(); }
      const dialog = await page.textContent('#modal');
      for (const text of ['Scan with the phone camera', 'Link validity:', 'home network', 'Stop sharing', '⬇ Save as file', 'Or:']) {
        assert.ok(dialog.includes(text), `${text} in: ${dialog}`);
      }
      assert.doesNotMatch(dialog, /Handy|Freigabe|gültig|Heimnetz/);
      await page.screenshot({ path: join(shots, 'phone-dialog-english.png') });
    } finally { await s.close(); }
  });
});

describe('the dialog on screen', () => {
  it('has no serious accessibility fault in either theme and fits a narrow window', async () => {
    for (const [colorScheme, viewport] of [['light', { width: 1200, height: 800 }], ['dark', { width: 390, height: 844 }]]) {
      const s = await openPage(browser, { document: { persons: [ANNA] }, colorScheme, viewport, beforeLoad: (page) => editShareReply(page, LOOPBACK) });
      try {
        const { page } = s;
        await openDialog(page);
        assert.deepEqual(await seriousViolations(page), [], colorScheme);
        const box = await page.$eval('.modal-box', (b) => ({ w: b.scrollWidth, cw: b.clientWidth }));
        assert.ok(box.w <= box.cw, `no sideways scrolling in the dialog (${box.w} > ${box.cw})`);
        await page.screenshot({ path: join(shots, `phone-dialog-${colorScheme}-${viewport.width}.png`) });
      } finally { await s.close(); }
    }
  });
});
