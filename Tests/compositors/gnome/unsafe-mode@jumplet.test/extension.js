// The session test reads the focused window and drives the top bar through org.gnome.Shell.Eval, which the
// shell answers only in unsafe mode.
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {
            global.context.unsafe_mode = false;
        },
    };
}
