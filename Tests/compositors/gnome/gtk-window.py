# A native Wayland client that is a single-instance application: starting it again activates the running
# instance, which presents its window, as most GTK applications do.
import sys

import gi

gi.require_version("Gtk", "4.0")
from gi.repository import Gtk  # noqa: E402


def activate(application):
    window = application.get_active_window()
    if window is None:
        window = Gtk.ApplicationWindow(application=application, title="gtk-window")
    window.present()


application = Gtk.Application(application_id="io.github.jumplet.TestWindow")
application.connect("activate", activate)
sys.exit(application.run(None))
