// The one way the page calls the host's page API.
//
// The host answers /api/ only when a request carries the session secret in its own header. The
// secret reaches this tab's session storage before the page runs: in the window through the
// host's start script, in a browser through the one-time launch address. A header, not a
// cookie: a browser would send a cookie to every other server on 127.0.0.1 as well.

const SESSION_HEADER = 'X-Fadenschachtel-Session';
const SESSION_KEY = 'fadenschachtel-session';

function sessionSecret() {
  try {
    return window.sessionStorage.getItem(SESSION_KEY) || '';
  } catch (e) {
    return '';  // storage switched off: the host will refuse, and the page says so
  }
}

// fetch() of a page API path ("/api/…") with the session header; `options` as for fetch.
export function api(path, options) {
  const o = Object.assign({}, options);
  const headers = new Headers(o.headers || {});
  const secret = sessionSecret();
  if (secret) headers.set(SESSION_HEADER, secret);
  o.headers = headers;
  return fetch(path, o);
}

// What the host says about itself (/api/info). `started`: the request, if already sent.
export async function fetchInfo(started) {
  const res = await (started || api('/api/info', { cache: 'no-store' }));
  if (!res.ok) throw new Error('HTTP ' + res.status);
  return res.json();
}
