// The dialog "Aufs Handy" in the real window (WebKitGTK through WebKitWebDriver): the QR code as
// WebKitGTK draws it decodes to the shown share address, which serves the phone page, and the
// share button is off because WebKitGTK cannot share files. Runs under `xvfb-run -a dbus-run-session`.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { haveDriver, startDriver, openWindow } from './lib/webdriver.mjs';
import { request } from '../e2e/lib/http.mjs';

const ANNA = { id: 'p-anna', name: 'Anna', kind: 'damen', color: '#c2552d', sizes: { oberteil: 38, schuh: 39 } };

// Reads a QR code from a PNG with an independent decoder (zbarimg, Debian zbar-tools).
function decodeQr(png) {
  const dir = mkdtempSync(join(tmpdir(), 'fs-qr-'));
  try {
    const file = join(dir, 'qr.png');
    writeFileSync(file, png);
    const z = spawnSync('zbarimg', ['--raw', '-q', '-Sbinary', file]);
    assert.equal(z.status, 0, `zbarimg found no code: ${z.error || z.stderr}`);
    return z.stdout.toString('utf8');
  } finally { rmSync(dir, { recursive: true, force: true }); }
}

describe('sending to a phone from the real window', { skip: !haveDriver && 'webkit2gtk-driver is not installed' }, () => {
  let driver;
  before(async () => { driver = await startDriver(); });
  after(async () => { await driver?.stop(); });

  it('shows a QR code that decodes to the share address, and the share button is off', async () => {
    const w = await openWindow(driver, { document: { persons: [ANNA] } });
    try {
      await w.click(await w.byRole('button', 'Liste & Druck'));
      await w.click(await w.byRole('button', '📱 Aufs Handy'));
      await w.byRole('dialog', 'Aufs Handy');
      const state = await w.waitFor('the dialog filled in', `const q = document.querySelector('#phoneQr');
        return q && { svg: !!q.querySelector('svg'), empty: q.textContent, url: document.querySelector('#phoneUrl')?.textContent || '',
          shareOff: document.querySelector('#phoneShare').disabled, tip: document.querySelector('#phoneShare').title };`);
      assert.equal(state.shareOff, true);
      assert.equal(state.tip, 'Teilen wird von diesem Browser nicht unterstützt');
      // A machine without any network shows the message instead of a code.
      if (!state.svg) {
        assert.equal(state.empty, 'Kein WLAN/Netzwerk gefunden.');
        return;
      }
      assert.match(state.url, /^http:\/\/\d+\.\d+\.\d+\.\d+:\d+\/h\/[0-9a-f]{32}$/);
      const shot = await w.elementShot(await w.css('#phoneQr'));
      assert.equal(decodeQr(shot), state.url);
      const phone = await request(state.url);
      assert.equal(phone.status, 200);
      assert.match(phone.body, /<!--savebar-->[^]*<h1>Größen<\/h1>/);
      if (process.env.FS_SCREENS) await w.screenshot(join(process.env.FS_SCREENS, 'window-phone-dialog.png'));
    } finally {
      await w.close();
    }
  });
});
