#!/usr/bin/python3
"""Small X11 probe for the window smoke tests (Debian's python3-xlib).

Reads one command a line on stdin and answers one line on stdout (starting python and importing
Xlib takes most of a second, so the tests keep one probe running):

  windows NAME        ids of the mapped windows titled NAME, separated by blanks
  icons ID            the sizes in the window's _NET_WM_ICON, e.g. 16x16 32x32
  close ID            sends WM_DELETE_WINDOW, the close a window manager sends for the X button
"""
import sys

from Xlib import X, display, protocol


def titled(d, name):
    found = []
    def walk(w):
        try:
            title = w.get_full_text_property(d.intern_atom('_NET_WM_NAME')) or w.get_wm_name()
            attrs = w.get_attributes()
        except Exception:
            return
        if title == name and attrs.map_state == X.IsViewable:
            found.append(w.id)
        try:
            children = w.query_tree().children
        except Exception:
            children = []
        for c in children:
            walk(c)
    walk(d.screen().root)
    return found


def icons(d, wid):
    w = d.create_resource_object('window', wid)
    prop = w.get_full_property(d.intern_atom('_NET_WM_ICON'), X.AnyPropertyType)
    if not prop:
        return []
    data, sizes, i = list(prop.value), [], 0
    while i + 1 < len(data):
        width, height = data[i], data[i + 1]
        sizes.append('%dx%d' % (width, height))
        i += 2 + width * height
    return sizes


def close(d, wid):
    w = d.create_resource_object('window', wid)
    protocols = d.intern_atom('WM_PROTOCOLS')
    delete = d.intern_atom('WM_DELETE_WINDOW')
    ev = protocol.event.ClientMessage(window=w, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    w.send_event(ev, event_mask=X.NoEventMask)
    d.flush()


def answer(d, cmd, arg):
    if cmd == 'windows':
        return ' '.join(str(w) for w in titled(d, arg))
    if cmd == 'icons':
        return ' '.join(icons(d, int(arg)))
    if cmd == 'close':
        close(d, int(arg))
        return 'ok'
    return 'error unknown command ' + cmd


def main():
    d = display.Display()
    for line in sys.stdin:
        cmd, _, arg = line.strip().partition(' ')
        try:
            out = answer(d, cmd, arg)
        except Exception as e:  # a window that vanished between the calls
            out = 'error ' + str(e).replace('\n', ' ')
        sys.stdout.write(out + '\n')
        sys.stdout.flush()


if __name__ == '__main__':
    main()
