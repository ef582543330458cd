# Shared helpers of the end-to-end checks: a private X server with a window manager, and the program
# started with a fresh HOME. Source it; call e2e_start_x, then e2e_run_vedral ARGS...
set -u
E2E_SHOT_DIR="${E2E_SHOT_DIR:-}" # screenshots go there when it is set

e2e_fail() {
    echo "E2E FAIL: $*" >&2
    # What the window manager was doing: a window it does not manage never becomes active.
    if [ -n "${E2E_WM_PID:-}" ]; then
        kill -0 "$E2E_WM_PID" 2>/dev/null && echo "window manager: running" >&2 || echo "window manager: gone" >&2
        [ -s "$E2E_TMP/openbox.log" ] && tail -5 "$E2E_TMP/openbox.log" >&2
        echo "active: $(xprop -root _NET_ACTIVE_WINDOW 2>&1)" >&2
    fi
    [ -n "${E2E_SHOT_DIR:-}" ] && import -display "$DISPLAY" -window root "$E2E_SHOT_DIR/failure.png" 2>/dev/null
    exit 1
}

e2e_cleanup() {
    [ -n "${E2E_APP_PID:-}" ] && kill "$E2E_APP_PID" 2>/dev/null
    [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null
    [ -n "${E2E_X_PID:-}" ] && kill "$E2E_X_PID" 2>/dev/null
    [ -n "${E2E_TMP:-}" ] && [ -z "${E2E_KEEP:-}" ] && rm -rf "$E2E_TMP"
}

e2e_start_x() {
    E2E_TMP=$(mktemp -d)
    trap e2e_cleanup EXIT
    local n i
    # The server picks a free display itself and names it once it takes connections: two checks starting at
    # once never share one.
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_X_PID=$!
    for i in $(seq 1 100); do
        [ -s "$E2E_TMP/display" ] && break
        kill -0 "$E2E_X_PID" 2>/dev/null || break
        sleep 0.1
    done
    n=$(head -n1 "$E2E_TMP/display" 2>/dev/null)
    if [ -z "$n" ]; then
        kill "$E2E_X_PID" 2>/dev/null
        E2E_X_PID=""
    fi
    export DISPLAY=":$n"
    [ -n "${E2E_X_PID:-}" ] || e2e_fail "no X server"
    openbox >"$E2E_TMP/openbox.log" 2>&1 &
    E2E_WM_PID=$!
    # The window manager is up once it names itself on the root window.
    for n in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || e2e_fail "the window manager did not start"
    export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_DATA_HOME="$E2E_TMP/data" \
        XDG_CACHE_HOME="$E2E_TMP/cache" XDG_RUNTIME_DIR="$E2E_TMP/run"
    mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM
}

# Starts the program in the background: e2e_run_vedral BIN_DIR [ARGS...]
e2e_run_vedral() {
    local bin="$1"
    shift
    "$bin/vedral" "$@" >"$E2E_TMP/vedral.log" 2>&1 &
    E2E_APP_PID=$!
}

# Waits until COUNT visible windows have exactly the name NAME; prints their ids.
e2e_wait_windows() {
    local name="$1" count="$2" tries="${3:-100}" ids
    for _ in $(seq 1 "$tries"); do
        ids=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null)
        if [ "$(printf '%s\n' "$ids" | grep -c .)" -ge "$count" ]; then
            printf '%s\n' "$ids"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

e2e_wait_exit() {
    local tries="${1:-100}"
    for _ in $(seq 1 "$tries"); do
        kill -0 "$E2E_APP_PID" 2>/dev/null || { wait "$E2E_APP_PID"; E2E_APP_RC=$?; E2E_APP_PID=""; return 0; }
        sleep 0.2
    done
    return 1
}

# Window x position (root coordinates).
e2e_window_x() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*\),.*/\1/p'; }

# Waits for windows named exactly NAME and prints the leftmost (the main window, left of the index window).
e2e_leftmost_window() {
    local wins main="" mainx=999999 x w
    wins=$(e2e_wait_windows "$1" 1) || return 1
    for w in $wins; do
        x=$(e2e_window_x "$w")
        if [ "$x" -lt "$mainx" ]; then mainx=$x; main=$w; fi
    done
    printf '%s\n' "$main"
}

# The program's visible windows (its menus and boxes included), one id a line, sorted.
e2e_app_windows() { xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | sort; }

# Waits until a visible window of the program appears that is not in BEFORE (a list from e2e_app_windows)
# and whose _NET_WM_WINDOW_TYPE contains TYPE (default: any but a tooltip); prints its id.
e2e_wait_new_window() {
    local before="$1" type="${2:-}" tries="${3:-100}" id kind
    for _ in $(seq 1 "$tries"); do
        for id in $(comm -13 <(printf '%s\n' "$before" | grep .) <(e2e_app_windows | grep .)); do
            kind=$(xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null)
            case "$kind" in *TOOLTIP*) continue ;; esac
            [ -n "$type" ] && case "$kind" in *"$type"*) ;; *) continue ;; esac
            printf '%s\n' "$id"
            return 0
        done
        sleep 0.1
    done
    return 1
}

# Clicks the middle of WINDOW's title bar (the frame's strip above the client area).
e2e_click_title() {
    local geo x y w
    geo=$(xdotool getwindowgeometry "$1" 2>/dev/null) || return 1
    x=$(printf '%s\n' "$geo" | sed -n 's/.*Position: \([0-9-]*\),.*/\1/p')
    y=$(printf '%s\n' "$geo" | sed -n 's/.*Position: [0-9-]*,\([0-9-]*\).*/\1/p')
    w=$(printf '%s\n' "$geo" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    [ -n "$x" ] && [ -n "$y" ] && [ -n "$w" ] || return 1
    xdotool mousemove $((x + w / 2)) $((y - 8)) click 1
}

# Waits until WINDOW is the active window and its place and size have stopped changing (the window manager
# and the program's own start-up both move windows after they are mapped).
e2e_settle() {
    local win="$1" last="" cur same=0 tries=0
    for _ in $(seq 1 100); do
        cur="$(xdotool getactivewindow 2>/dev/null) $(xdotool getwindowgeometry "$win" 2>/dev/null | tr '\n' ' ')"
        if [ "$cur" = "$last" ] && [ "${cur%% *}" = "$win" ]; then
            same=$((same + 1))
            [ "$same" -ge 3 ] && return 0
        else
            same=0
            if [ "${cur%% *}" != "$win" ]; then
                tries=$((tries + 1))
                # A request the window manager lets pass may go unanswered under load; a click on the
                # title bar, as a user would, is never refused.
                if [ $((tries % 10)) -eq 0 ]; then
                    e2e_click_title "$win"
                else
                    xdotool windowactivate "$win" 2>/dev/null
                fi
            fi
        fi
        last="$cur"
        sleep 0.1
    done
    echo "window $win did not settle: active window and geometry last: $cur" >&2
    return 1
}

# Writes the program's settings: [UserDef] with English chosen (no language window) and the LINEs given,
# one a line ("Path=...", or further sections).
e2e_settings() {
    mkdir -p "$XDG_CONFIG_HOME/Vedral"
    { printf '[UserDef]\nLanguage=EN\n'; [ $# -gt 0 ] && printf '%s\n' "$@"; } >"$XDG_CONFIG_HOME/Vedral/Vedral.ini"
}

# Waits for a visible window named exactly NAME, as e2e_wait_windows does; prints the first one's id.
e2e_wait_window() {
    local ids
    ids=$(e2e_wait_windows "$1" 1 "${2:-100}") || return 1
    printf '%s\n' "$ids" | head -n1
}

# Keeps a screenshot of the screen as E2E_SHOT_DIR/NAME (".png" added to a NAME without it) when it is set.
e2e_shot() {
    [ -n "$E2E_SHOT_DIR" ] || return 0
    local name="$1"
    case "$name" in *.png) ;; *) name="$name.png" ;; esac
    mkdir -p "$E2E_SHOT_DIR"
    import -display "$DISPLAY" -window root "$E2E_SHOT_DIR/$name"
}

# Fails when the program has ended, with the end of its output.
e2e_alive() { kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "the program ended: $(tail -5 "$E2E_TMP/vedral.log")"; }
