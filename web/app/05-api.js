// This part: the one way the page calls the host's page API.
//
// The host answers /api/ only when a request carries the session secret in its own header. The
// secret reaches this tab's session storage before the page runs: in the window through the
// host's start script, in a browser through the one-time launch address. A header, not a
// cookie: a browser would send a cookie to every other server on 127.0.0.1 as well.

const SESSION_HEADER = 'X-Fadenschachtel-Session';
const SESSION_KEY = 'fadenschachtel-session';

function sessionSecret() {
  try {
    return root.sessionStorage.getItem(SESSION_KEY) || '';
  } catch (e) {
    return '';  // storage switched off: the host will refuse, and the page says so
  }
}

// fetch() of a page API path ("/api/…") with the session header; `options` as for fetch.
function api(path, options) {
  const o = Object.assign({}, options);
  const headers = new Headers(o.headers || {});
  const secret = sessionSecret();
  if (secret) headers.set(SESSION_HEADER, secret);
  o.headers = headers;
  return fetch(path, o);
}
