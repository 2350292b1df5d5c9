// Loads web/qr.js the way the page does (a classic script) into a fresh vm context without a DOM.
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';

export const QR_SOURCE = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../../web/qr.js');

export function loadQr() {
  const context = vm.createContext({});
  vm.runInContext(fs.readFileSync(QR_SOURCE, 'utf8'), context, { filename: QR_SOURCE });
  return { QR: context.QR, context };
}
