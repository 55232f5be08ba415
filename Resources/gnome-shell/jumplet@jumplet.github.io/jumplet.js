// What the extension does, shared by the entry point of GNOME 45 and later and the one of GNOME 43 and 44.
// It imports nothing: each entry point hands in the shell's modules, since the two formats import differently.
// Top-level names are declared "export var" only: the installer drops "export " for GNOME 43 and 44, whose
// importer sees a script's var declarations.

export var busName = 'io.github.jumplet.Shell';
export var objectPath = '/io/github/jumplet/Shell';
export var version = 1;

// Jumplet decides which windows are an application's with the same rule on every desktop, so the shell only
// describes its windows and brings forward the ones Jumplet names.
var shellInterface = `<node>
  <interface name="io.github.jumplet.Shell">
    <method name="Version">
      <arg type="u" direction="out" name="version"/>
    </method>
    <method name="Windows">
      <arg type="a(usssssu)" direction="out" name="windows"/>
    </method>
    <method name="ActivateOrCycle">
      <arg type="au" direction="in" name="windows"/>
      <arg type="b" direction="in" name="allWorkspaces"/>
      <arg type="s" direction="out" name="outcome"/>
    </method>
  </interface>
</node>`;

// The item Jumplet exports while it runs; the panel shows it only then.
var panelBusName = 'io.github.jumplet.Jumplet';
var panelObjectPath = '/io/github/jumplet/Jumplet/PanelItem';
var panelInterface = `<node>
  <interface name="io.github.jumplet.PanelItem">
    <method name="State">
      <arg type="b" direction="out" name="hyperKeyHeld"/>
      <arg type="b" direction="out" name="secureInputBlocked"/>
      <arg type="s" direction="out" name="toolTip"/>
    </method>
    <method name="Menu">
      <arg type="a(sssb)" direction="out" name="items"/>
    </method>
    <method name="Activate">
      <arg type="s" direction="in" name="item"/>
    </method>
    <signal name="StateChanged"/>
  </interface>
</node>`;

// A panel call must never hold the shell: each is asked without waiting, and given up after this long.
var panelCallTimeoutMs = 1000;

// Windows are listed most recently used first, so the first jump takes the one the user saw last, and cycling
// to the least recently used of the others visits every window in turn.
export var WindowSwitcher = class {
    constructor(shell) {
        this._shell = shell;
    }

    Version() {
        return version;
    }

    Windows() {
        const {Meta} = this._shell;
        return this._windows().map(window => {
            const wayland = window.get_client_type() === Meta.WindowClientType.WAYLAND;
            const wmClass = window.get_wm_class() || '';
            return [
                window.get_stable_sequence(),
                wayland ? wmClass : window.get_sandboxed_app_id() || '',
                wayland ? '' : wmClass,
                wayland ? '' : window.get_wm_class_instance() || '',
                window.get_gtk_application_id() || '',
                window.get_title() || '',
                Math.max(0, window.get_pid()),
            ];
        });
    }

    ActivateOrCycle(sequences, allWorkspaces) {
        const wanted = new Set(sequences);
        const own = this._windows().filter(window => wanted.has(window.get_stable_sequence()));
        if (own.length === 0)
            return 'none';
        const workspace = this._shell.global.workspace_manager.get_active_workspace();
        const here = window => window.located_on_workspace(workspace);
        const focused = this._shell.global.display.focus_window;
        let chosen, outcome;
        if (own.includes(focused)) {
            const others = own.filter(window => window !== focused && (allWorkspaces || here(window)));
            chosen = others.length > 0 ? others[others.length - 1] : focused;
            outcome = others.length > 0 ? 'cycled' : 'activated';
        } else {
            chosen = own.find(here) || own[0];
            outcome = 'activated';
        }
        this._shell.Main.activateWindow(chosen, this._shell.global.display.get_current_time_roundtrip());
        return outcome;
    }

    _windows() {
        const {global, Meta} = this._shell;
        return global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null);
    }
};

// The D-Bus side: the switcher under its path and name, and the panel item that follows Jumplet.
export var JumpletShell = class {
    constructor(shell, extensionPath) {
        this._shell = shell;
        this._extensionPath = extensionPath;
    }

    enable() {
        const {Gio} = this._shell;
        this._switcher = Gio.DBusExportedObject.wrapJSObject(shellInterface, new WindowSwitcher(this._shell));
        this._switcher.export(Gio.DBus.session, objectPath);
        // Owning the name is the sign that the extension is loaded: Jumplet watches for it.
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, busName, Gio.BusNameOwnerFlags.NONE,
            null, null);
        this._panel = new PanelItem(this._shell, this._extensionPath);
        this._panel.enable();
    }

    disable() {
        this._panel.disable();
        this._panel = null;
        this._shell.Gio.bus_unown_name(this._nameId);
        this._switcher.unexport();
        this._switcher = null;
    }
};

var PanelItem = class {
    constructor(shell, extensionPath) {
        this._shell = shell;
        this._extensionPath = extensionPath;
        this._button = null;
    }

    enable() {
        const {Gio} = this._shell;
        const Proxy = Gio.DBusProxy.makeProxyWrapper(panelInterface);
        this._cancellable = new Gio.Cancellable();
        this._watchId = Gio.bus_watch_name(Gio.BusType.SESSION, panelBusName, Gio.BusNameWatcherFlags.NONE,
            () => this._appeared(Proxy), () => this._vanished());
    }

    disable() {
        this._shell.Gio.bus_unwatch_name(this._watchId);
        this._cancellable.cancel();
        this._vanished();
    }

    _appeared(Proxy) {
        const {Gio} = this._shell;
        Proxy(Gio.DBus.session, panelBusName, panelObjectPath, (proxy, error) => {
            if (error || this._cancellable.is_cancelled())
                return;
            this._vanished();
            proxy.set_default_timeout(panelCallTimeoutMs);
            this._proxy = proxy;
            this._stateId = proxy.connectSignal('StateChanged', () => this._refreshState());
            this._show();
            this._refreshState();
            this._refreshMenu();
        }, this._cancellable, Gio.DBusProxyFlags.DO_NOT_AUTO_START);
    }

    _vanished() {
        if (this._proxy)
            this._proxy.disconnectSignal(this._stateId);
        this._proxy = null;
        if (this._button)
            this._button.destroy();
        this._button = null;
    }

    _show() {
        const {St, Gio, Clutter, Main, PanelMenu} = this._shell;
        this._button = new PanelMenu.Button(0.0, 'Jumplet', false);
        const box = new St.Widget({layout_manager: new Clutter.BinLayout(), style_class: 'jumplet-item'});
        box.add_child(new St.Icon({
            gicon: Gio.icon_new_for_string(`${this._extensionPath}/icons/jumplet-symbolic.svg`),
            style_class: 'system-status-icon',
        }));
        this._heldDot = new St.Widget({style_class: 'jumplet-held-dot', visible: false,
            x_align: Clutter.ActorAlign.END, y_align: Clutter.ActorAlign.END});
        this._secureDot = new St.Widget({style_class: 'jumplet-secure-dot', visible: false,
            x_align: Clutter.ActorAlign.END, y_align: Clutter.ActorAlign.START});
        box.add_child(this._heldDot);
        box.add_child(this._secureDot);
        this._button.add_child(box);
        // The shell opens no empty menu, so the menu is filled at once and read again at each opening.
        this._button.menu.connect('open-state-changed', () => this._refreshMenu());
        Main.panel.addToStatusArea('jumplet', this._button);
    }

    _refreshState() {
        const proxy = this._proxy;
        proxy.StateRemote((result, error) => {
            if (error || proxy !== this._proxy || !this._button)
                return;
            const [held, secure, toolTip] = result;
            this._heldDot.visible = held;
            this._secureDot.visible = secure;
            this._button.accessible_name = toolTip;
        }, this._cancellable);
    }

    // The menu is Jumplet's: rebuilt from its answer each time it opens.
    _refreshMenu() {
        const {PopupMenu} = this._shell;
        const proxy = this._proxy;
        proxy.MenuRemote(([items], error) => {
            if (error || proxy !== this._proxy || !this._button)
                return;
            const menu = this._button.menu;
            menu.removeAll();
            for (const [id, label, shortcut, checked] of items) {
                if (id === '') {
                    menu.addMenuItem(new PopupMenu.PopupSeparatorMenuItem());
                    continue;
                }
                const item = new PopupMenu.PopupMenuItem(label);
                if (shortcut) {
                    const {St, Clutter} = this._shell;
                    item.add_child(new St.Label({text: shortcut, style_class: 'jumplet-shortcut',
                        x_expand: true, x_align: Clutter.ActorAlign.END}));
                }
                item.setOrnament(checked ? PopupMenu.Ornament.CHECK : PopupMenu.Ornament.NONE);
                item.connect('activate', () => proxy.ActivateRemote(id, () => {}, this._cancellable));
                menu.addMenuItem(item);
            }
        }, this._cancellable);
    }
};
