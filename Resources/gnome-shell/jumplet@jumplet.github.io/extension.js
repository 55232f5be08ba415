// The entry point of GNOME 45 and later (ES modules); jumplet.js does the work.
import Clutter from 'gi://Clutter';
import Gio from 'gi://Gio';
import Meta from 'gi://Meta';
import St from 'gi://St';

import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
import * as Main from 'resource:///org/gnome/shell/ui/main.js';
import * as PanelMenu from 'resource:///org/gnome/shell/ui/panelMenu.js';
import * as PopupMenu from 'resource:///org/gnome/shell/ui/popupMenu.js';

import {JumpletShell} from './jumplet.js';

export default class JumpletExtension extends Extension {
    enable() {
        this._jumplet = new JumpletShell({global, Clutter, Gio, Meta, St, Main, PanelMenu, PopupMenu}, this.path);
        this._jumplet.enable();
    }

    disable() {
        this._jumplet.disable();
        this._jumplet = null;
    }
}
