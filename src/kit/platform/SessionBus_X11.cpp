// The session bus dbus-launch registered on the X display, as the X server
// tells of it.
#include "SessionBus.h"

#include "X11Connection.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace {

QByteArray MachineId()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(QString::fromLatin1(path));
        if (f.open(QIODevice::ReadOnly))
            return f.readLine().trimmed();
    }
    return {};
}

} // namespace

// A bus that dbus-launch started for this user on this X display earlier: it
// owns the selection dbus-launch names after the user and the machine, and
// a lookup finds it there without starting another.
bool SessionBusOnXDisplay()
{
    xcb_connection_t* c = X11::Connection();
    const passwd* user = getpwuid(getuid());
    const QByteArray machine = MachineId();
    if (!c || !user || machine.isEmpty())
        return false;
    const QByteArray name = "_DBUS_SESSION_BUS_SELECTION_" + QByteArray(user->pw_name) + '_' + machine;
    // Only if the atom exists: a name no one made is no bus, and is not made here.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, true, uint16_t(name.size()), name.constData()), nullptr), &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr), &free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}
