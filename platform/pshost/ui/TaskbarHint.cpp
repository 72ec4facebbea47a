/*
 * Adds the skip-taskbar atom to the _NET_WM_STATE of X11 windows, for one window on request or for
 * top-level widgets as they are shown. Switching the setting on installs one application-wide
 * event filter, which calls the per-window function on Show events while the shared flag GHide is
 * set. The X11 work starts from a connection that is null off the xcb platform, and the window
 * functions then return false.
 */
#include "platform/pshost/ui/TaskbarHint.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pshost {

namespace {

bool GHide = false;

xcb_connection_t *X11Connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    // The 0 lets the server create an atom that does not exist yet, so XCB_ATOM_NONE here means
    // the request failed. The reply is allocated by xcb and has to be freed by the caller.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::vector<xcb_atom_t> WindowStates(xcb_connection_t *c, xcb_window_t window, xcb_atom_t stateAtom)
{
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, stateAtom, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        // The value length is in bytes and an atom takes four, so 8 bytes give two atoms.
        atoms.assign(data, data + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
    }
    std::free(reply);
    return atoms;
}

// Gives each top-level window the hint as it is shown (before it is
// mapped, when the window manager reads the state).
class TShowWatch : public QObject
{
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (GHide && e->type() == QEvent::Show)
            if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow())
                SetSkipTaskbarHint(w);
        return false;
    }
};

} // namespace

void SetHideFromTaskbar(bool on)
{
    GHide = on;
    // The filter is created once and stays installed; switching off only clears GHide. Without a
    // QApplication nothing is installed, so the call has to be repeated once one exists.
    static TShowWatch *watch = nullptr;
    if (on && !watch && qApp) {
        watch = new TShowWatch;
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }
}

bool HideFromTaskbar() { return GHide; }

bool SetSkipTaskbarHint(QWidget *window)
{
    xcb_connection_t *c = window ? X11Connection() : nullptr;
    if (!c)
        return false;
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return false;
    // A window not yet mapped carries the state itself; a mapped one asks
    // the window manager (add = 1).
    std::vector<xcb_atom_t> atoms = WindowStates(c, id, state);
    // The whole property is replaced, so the list read above is written back with the atom
    // appended: other states survive, and a second call adds no duplicate.
    if (std::find(atoms.begin(), atoms.end(), skip) == atoms.end()) {
        atoms.push_back(skip);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                            atoms.data());
    }
    if (window->isVisible()) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = id;
        ev.type = state;
        ev.data.data32[0] = 1;
        ev.data.data32[1] = skip;
        ev.data.data32[3] = 1;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
    }
    // xcb buffers requests; without the flush they could wait until some later call sends them.
    xcb_flush(c);
    return true;
}

bool HasSkipTaskbarHint(QWidget *window)
{
    xcb_connection_t *c = window ? X11Connection() : nullptr;
    if (!c)
        return false;
    const xcb_atom_t skip = Atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const std::vector<xcb_atom_t> atoms = WindowStates(c, xcb_window_t(window->winId()), Atom(c, "_NET_WM_STATE"));
    return std::find(atoms.begin(), atoms.end(), skip) != atoms.end();
}

} // namespace pshost
