# Shared by the compositor sessions: a private sandbox (home, XDG folders, runtime folder, session bus), the
# desktop entries and bindings the cases jump to, Jumplet itself, and ending every process started by PID.
# Sourced; expects $jumplet (the binary under test). Skips (77) when a program it needs is missing.

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done

sandbox=$(mktemp -d /tmp/jumplet-session.XXXXXX)
chmod 755 "$sandbox"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$sandbox"
}
trap cleanup EXIT

# Compositors refuse to run as root (sway) or need a user of their own: as root, everything runs as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || skip "setpriv is not installed"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

mkdir -p "$sandbox"/{home,config,share/applications,run,local/bindings,bin}
chmod 700 "$sandbox/run"
# Jumplet runs from inside the sandbox, so the unprivileged user reaches it wherever the build lies.
cp "$jumplet" "$sandbox/bin/jumplet"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/share"
export XDG_DATA_DIRS="$sandbox/share" XDG_RUNTIME_DIR="$sandbox/run" JUMPLET_LOCAL_DIR="$sandbox/local"
# A desktop session is UTF-8 whatever locale the suite runs in: under LC_ALL=C, gdbus prints "…" as "?".
export XDG_CONFIG_DIRS="$sandbox/config" LANG=C.UTF-8 LC_ALL=C.UTF-8
# Terminals run $SHELL or else the user's login shell, which for nobody is nologin: foot would close at once.
export SHELL=/bin/sh
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK I3SOCK XDG_SESSION_TYPE XDG_CURRENT_DESKTOP DBUS_SESSION_BUS_ADDRESS

entry() { # id name exec [StartupWMClass]
    {
        printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$2" "$3"
        [ -z "${4:-}" ] || printf 'StartupWMClass=%s\n' "$4"
    } >"$sandbox/share/applications/$1.desktop"
}
binding() { # key-code caption desktop-id
    printf '{"id":"%s","key":{"keyCode":%d,"label":"%s"},"bundleIdentifier":"%s","appName":"%s","createdAt":"2026-01-02T03:04:05Z","jumps":0}\n' \
        "$(cat /proc/sys/kernel/random/uuid)" "$1" "$2" "$3" "$3" >"$sandbox/local/bindings/$1.json"
}

# Three entries that run xterm, two under a class of their own, and a native Wayland client.
entry xterm "XTerm" "xterm"
entry epsilon-term "Epsilon" "xterm -class EpsilonTerm" EpsilonTerm
entry delta-term "Delta" "xterm -class DeltaTerm" DeltaTerm
entry foot "Foot" "foot"
binding 7 X xterm          # X
binding 14 E epsilon-term  # E
binding 2 D delta-term     # D
binding 3 F foot           # F
chown -R 65534:65534 "$sandbox" 2>/dev/null || true

start_bus() {
    local address
    address=$("${as_user[@]}" dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$sandbox/bus.pid")
    pids+=("$(cat "$sandbox/bus.pid")")
    export DBUS_SESSION_BUS_ADDRESS=$address
}

# Starts Jumplet in the session and waits until it answers.
start_jumplet() {
    # Times in the log let the benchmark measure a jump inside Jumplet, from the request to the outcome.
    QT_MESSAGE_PATTERN='%{time process} %{category}: %{message}' QT_QPA_PLATFORM=offscreen \
        "${as_user[@]}" "$sandbox/bin/jumplet" $(root_option) >>"$sandbox/jumplet.log" 2>&1 &
    jumplet_pid=$!
    pids+=($jumplet_pid)
    # Asking before its socket is there would make the asking command the running instance.
    for _ in $(seq 100); do
        if compgen -G "$XDG_RUNTIME_DIR/jumplet*.socket" >/dev/null; then
            jumplet_command --list >/dev/null 2>&1 && return 0
        fi
        sleep 0.1
    done
    cat "$sandbox/jumplet.log" >&2
    fail "Jumplet did not start"
}

# Stops Jumplet, writes its preferences, and starts it again.
restart_jumplet() { # preferences-json
    kill "$jumplet_pid"
    wait "$jumplet_pid" 2>/dev/null || true
    echo "$1" >"$sandbox/local/preferences.json"
    # Jumplet reads only its own user's files.
    chown --reference="$sandbox/local" "$sandbox/local/preferences.json"
    start_jumplet
}

# Jumplet refuses root, also for --jump and --list, unless told; the sessions that keep root tell it.
root_option() { if [ -z "${as_user[*]}" ] && [ "$(id -u)" -eq 0 ]; then echo --allow-root; fi; }
jumplet_command() { QT_QPA_PLATFORM=offscreen "${as_user[@]}" "$sandbox/bin/jumplet" $(root_option) "$@"; }
jump() { jumplet_command --jump "$1" >/dev/null || fail "jumplet --jump $1 failed"; }

# Waits until the command prints the expected text: up to expect_tries tenths of a second (50 unless set).
expect() { # description expected command...
    local description=$1 expected=$2 seen=""
    shift 2
    for _ in $(seq "${expect_tries:-50}"); do
        seen=$("$@" 2>/dev/null || true)
        [ "$seen" = "$expected" ] && { echo "ok: $description"; return 0; }
        sleep 0.1
    done
    echo "--- jumplet log:" >&2
    tail -20 "$sandbox/jumplet.log" >&2
    fail "$description: expected '$expected', saw '$seen'"
}

# With BENCH_JUMPS set: that many jumps to the key inside Jumplet, from the request's arrival to its outcome as
# its log times them, beside the same number of runs of a reference command that focuses a window directly.
bench() { # name key reference-description reference-command...
    [ -n "${BENCH_JUMPS:-}" ] || return 0
    local name=$1 key=$2 description=$3 start outcomes
    shift 3
    start=$(wc -l <"$sandbox/jumplet.log")
    for _ in $(seq "$BENCH_JUMPS"); do
        outcomes=$(grep -c "AppModel: " "$sandbox/jumplet.log" || true)
        jump "$key"
        for _ in $(seq 400); do
            [ "$(grep -c "AppModel: " "$sandbox/jumplet.log" || true)" -gt "$outcomes" ] && break
            sleep 0.005
        done
    done
    : >"$sandbox/reference.times"
    for _ in $(seq "$BENCH_JUMPS"); do
        local before after
        before=$(date +%s%N)
        "$@" >/dev/null 2>&1
        after=$(date +%s%N)
        echo $(((after - before) / 1000)) >>"$sandbox/reference.times"
    done
    tail -n +"$((start + 1))" "$sandbox/jumplet.log" | python3 -c '
import statistics, sys
name, description, reference = sys.argv[1], sys.argv[2], sys.argv[3]
def summary(values):
    values = sorted(values)
    return f"median {statistics.median(values):6.1f} ms  p90 {values[int(0.9 * (len(values) - 1))]:6.1f} ms  (n={len(values)})"
jumps, asked = [], None
for line in sys.stdin:
    parts = line.strip().split(" ", 1)
    if len(parts) < 2:
        continue
    try:
        at = float(parts[0]) * 1000
    except ValueError:
        continue
    if "command received: jump" in parts[1]:
        asked = at
    elif parts[1].startswith("AppModel: ") and asked is not None:
        jumps.append(at - asked)
        asked = None
references = [int(value) / 1000 for value in open(reference)]
if not jumps:
    sys.exit(f"bench: {name}: no timed jump in the log")
print(f"bench: {name:5} jump inside Jumplet      {summary(jumps)}")
print(f"bench: {name:5} reference, {description:14}{summary(references)}")
' "$name" "$description" "$sandbox/reference.times"
}
