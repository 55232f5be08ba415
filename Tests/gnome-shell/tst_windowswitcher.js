// The extension's window switching against fake windows: which window the first jump brings forward, the
// order cycling visits, workspaces, and what it answers. Run with `gjs -m`.
import {WindowSwitcher} from '../../Resources/gnome-shell/jumplet@jumplet.github.io/jumplet.js';

const Meta = {WindowClientType: {WAYLAND: 0, X11: 1}, TabList: {NORMAL_ALL: 7}};
let failures = 0;

function check(description, seen, expected) {
    const same = JSON.stringify(seen) === JSON.stringify(expected);
    print(`${same ? 'ok' : 'FAIL'}: ${description}${same ? '' : `: expected ${JSON.stringify(expected)}, saw ${JSON.stringify(seen)}`}`);
    if (!same)
        failures++;
}

// A shell with these windows, most recently used first; the first one on the active workspace has the focus
// unless another is named.
function shell(windows, {focus = windows[0], workspace = 0} = {}) {
    const activated = [];
    const fake = {
        Meta,
        global: {
            display: {
                focus_window: focus,
                get_tab_list: () => windows,
                get_current_time_roundtrip: () => 42,
            },
            workspace_manager: {get_active_workspace: () => workspace},
        },
        Main: {activateWindow: (window, time) => activated.push([window.title, time])},
    };
    return {switcher: new WindowSwitcher(fake), activated};
}

function window(sequence, title, {workspace = 0, wayland = false, wmClass = 'XTerm', instance = 'xterm'} = {}) {
    return {
        sequence, title,
        get_stable_sequence: () => sequence,
        get_title: () => title,
        get_client_type: () => wayland ? Meta.WindowClientType.WAYLAND : Meta.WindowClientType.X11,
        get_wm_class: () => wmClass,
        get_wm_class_instance: () => instance,
        get_sandboxed_app_id: () => null,
        get_gtk_application_id: () => wayland ? wmClass : null,
        get_pid: () => 100 + sequence,
        located_on_workspace: active => workspace === active || workspace === 'all',
    };
}

const editor = window(1, 'editor', {wayland: true, wmClass: 'org.gnome.TextEditor'});
const one = window(2, 'one'), two = window(3, 'two'), three = window(4, 'three');
const away = window(5, 'away', {workspace: 1});

{
    const {switcher, activated} = shell([editor, three, away, two, one]);
    check('first jump: the most recently used of the application\'s windows',
        switcher.ActivateOrCycle([2, 3, 4, 5], false), 'activated');
    check('with a timestamp the shell accepts', activated, [['three', 42]]);
}
{
    const {switcher, activated} = shell([editor, away, three], {workspace: 0});
    switcher.ActivateOrCycle([4, 5], false);
    check('first jump prefers this workspace over a more recent window elsewhere', activated[0][0], 'three');
}
{
    const {switcher, activated} = shell([editor, away]);
    switcher.ActivateOrCycle([5], false);
    check('first jump goes to another workspace when that is all there is', activated[0][0], 'away');
}
{
    const {switcher, activated} = shell([three, two, away, one]);
    check('cycling from the focused window', switcher.ActivateOrCycle([2, 3, 4, 5], false), 'cycled');
    check('goes to the least recently used on this workspace', activated[0][0], 'one');
}
{
    const {switcher, activated} = shell([three, two, one, away]);
    switcher.ActivateOrCycle([2, 3, 4, 5], true);
    check('all workspaces: the least recently used anywhere', activated[0][0], 'away');
}
{
    const {switcher, activated} = shell([three, away, editor]);
    check('one window here and all workspaces off: it stays, activated', switcher.ActivateOrCycle([4, 5], false),
        'activated');
    check('the focused window itself', activated[0][0], 'three');
}
{
    const {switcher, activated} = shell([editor, three]);
    check('windows that closed meanwhile: none, so Jumplet launches', switcher.ActivateOrCycle([9], false), 'none');
    check('and nothing is activated', activated, []);
}
{
    const {switcher} = shell([editor, one]);
    check('Windows describes Wayland and X clients, most recently used first', switcher.Windows(), [
        [1, 'org.gnome.TextEditor', '', '', 'org.gnome.TextEditor', 'editor', 101],
        [2, '', 'XTerm', 'xterm', '', 'one', 102],
    ]);
}

if (failures > 0)
    imports.system.exit(1);
