// The entry point of GNOME 43 and 44 (the legacy format), installed there as extension.js; jumplet.js does
// the work.
const {Clutter, Gio, Meta, St} = imports.gi;
const Main = imports.ui.main;
const PanelMenu = imports.ui.panelMenu;
const PopupMenu = imports.ui.popupMenu;

const Me = imports.misc.extensionUtils.getCurrentExtension();
const {JumpletShell} = Me.imports.jumplet;

class JumpletExtension {
    enable() {
        this._jumplet = new JumpletShell({global, Clutter, Gio, Meta, St, Main, PanelMenu, PopupMenu}, Me.path);
        this._jumplet.enable();
    }

    disable() {
        this._jumplet.disable();
        this._jumplet = null;
    }
}

// eslint-disable-next-line no-unused-vars
function init() {
    return new JumpletExtension();
}
