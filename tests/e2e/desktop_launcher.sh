#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The desktop shortcut as a user meets it. The setup window's Options > Create desktop
# shortcut > OK writes quorvane.ini beside the program and the link with its launcher on the
# desktop; the launcher's command, run as a desktop runs it, shows the clock at once with the
# settings of that file, and Esc ends the program with exit code 0.
# Usage (under scripts/xvfb_run.sh): desktop_launcher.sh PROGRAM [WALLPAPER_FOLDER]
# The pictures default to the folder wallpaper/ beside PROGRAM, where the build puts them.
set -euo pipefail

program=$1
pictures=${2:-$(dirname "$program")/wallpaper}
[[ -d $pictures ]] || { echo "no picture folder $pictures" >&2; exit 1; }
command -v xdotool >/dev/null && command -v xwininfo >/dev/null || { echo "xdotool and xwininfo are needed" >&2; exit 1; }

# A blank in every path the link and the launcher carry.
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane shortcut.XXXXXX")
install="$work/Quorvane Clock"
pids=()
script_pid=$BASHPID
cleanup() {
    # A forked copy of this shell that is stopped before it runs anything must not clean up.
    [[ $BASHPID == "$script_pid" ]] || return 0
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs "$@" every 0.2 s until it succeeds; fails after $1 seconds.
wait_until() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}

# The first visible window whose name matches the pattern, into $found.
visible_window() {
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n $found ]]
}

# A visible window named by the pattern that is not among the ids in $2, into $found.
new_visible_window() {
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        [[ " $2 " == *" $id "* ]] || { found=$id; return 0; }
    done
    return 1
}

no_visible_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# There is no window manager: give the window the keyboard focus, then type.
keys_to() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key --delay 50 "$@"
}

# Waits up to $2 seconds for the process to end, killing it then; its exit code into $status.
wait_exit() {
    # Short sleeps, so that the watchdog ends soon after it is stopped.
    (
        for ((tick = 0; tick < $2 * 5; tick++)); do sleep 0.2; done
        kill -9 "$1"
    ) 2>/dev/null &
    local watchdog=$!
    status=0
    wait "$1" || status=$?
    kill "$watchdog" 2>/dev/null || true
    wait "$watchdog" 2>/dev/null || true
    ((status != 137)) || fail "process $1 did not end within $2 s"
}

# The Exec value of a Desktop Entry split into words as a desktop does: the string escapes
# first, then blanks separate outside double quotes, "\" inside them takes the next character
# literally, and "%%" is a literal "%". One word a line into $exec_argv (an array).
parse_exec() {
    local value=$1 text="" i c word="" in_word=0 quoted=0
    for ((i = 0; i < ${#value}; i++)); do
        c=${value:i:1}
        if [[ $c == '\' && $((i + 1)) -lt ${#value} ]]; then
            i=$((i + 1))
            case ${value:i:1} in
            s) text+=' ' ;;
            n) text+=$'\n' ;;
            t) text+=$'\t' ;;
            r) text+=$'\r' ;;
            '\') text+='\' ;;
            *) text+="\\${value:i:1}" ;;
            esac
        else
            text+=$c
        fi
    done
    exec_argv=()
    for ((i = 0; i < ${#text}; i++)); do
        c=${text:i:1}
        if ((quoted)); then
            if [[ $c == '\' && $((i + 1)) -lt ${#text} ]]; then
                i=$((i + 1))
                word+=${text:i:1}
            elif [[ $c == '"' ]]; then
                quoted=0
            else
                word+=$c
            fi
        elif [[ $c == ' ' ]]; then
            ((in_word)) && exec_argv+=("${word//%%/%}")
            word=""
            in_word=0
        else
            in_word=1
            if [[ $c == '"' ]]; then quoted=1; else word+=$c; fi
        fi
    done
    ((in_word)) && exec_argv+=("${word//%%/%}")
    ((quoted == 0)) || fail "unterminated quote in Exec=$value"
}

desktop_value() { sed -n "s/^$1=//p" "$launcher" | head -n 1; }

# ---- An installation of its own, a desktop of its own ------------------------------------
mkdir -p "$install/wallpaper" "$work/home/Desktop" "$work/runtime"
chmod 700 "$work/runtime"
cp "$program" "$install/quorvane"
find "$pictures" -maxdepth 1 -type f -exec cp {} "$install/wallpaper/" \;
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
settings="$install/quorvane.ini"
link="$HOME/Desktop/Quorvane.lnk"
launcher="$HOME/Desktop/Quorvane.desktop"

# A setting that the clock's caption shows: the 24-hour hour. The setup window loads it, and
# the shortcut's save must carry it on. The local hour is put past noon, where the two forms
# differ (13 to 16, whatever the minute).
printf '[TIME]\r\nUse24hour=1\r\n' >"$settings"
hour=$((10#$(date -u +%H)))
east=$(((15 - hour + 24) % 24))
((east > 12)) && east=$((east - 24))
if ((east >= 0)); then export TZ="QRV-$east"; else export TZ="QRV+$((-east))"; fi

# ---- The setup window writes the shortcut --------------------------------------------------
(cd "$install" && exec ./quorvane) &
setup_pid=$!
pids+=("$setup_pid")
wait_until 20 visible_window '^Quorvane$' || fail "the setup window did not show"
setup_window=$found
before=$(xdotool search --onlyvisible --name '^Quorvane$' | tr '\n' ' ')

keys_to "$setup_window" alt+o c
wait_until 10 visible_window '^Desktop Shortcut$' || fail "Options > Create desktop shortcut opened no dialog"
dialog=$found
keys_to "$dialog" Return

wait_until 10 new_visible_window '^Quorvane$' "$before" || fail "no confirmation box after OK"
keys_to "$found" Return
wait_until 10 no_visible_window '^Desktop Shortcut$' || fail "the dialog stayed open after its confirmation"

[[ -f $link ]] || fail "no $link"
[[ -x $launcher ]] || fail "no executable $launcher"
grep -q '^\[FONT\]' "$settings" || fail "quorvane.ini was not saved whole: $(cat "$settings")"
grep -q '^Use24hour=1' "$settings" || fail "quorvane.ini lost the 24-hour setting"

keys_to "$setup_window" alt+f Return
wait_exit "$setup_pid" 10
((status == 0)) || fail "the setup program ended with $status"

# ---- The desktop starts the launcher -------------------------------------------------------
grep -q '^Type=Application$' "$launcher" || fail "launcher is no application entry"
exec_value=$(desktop_value Exec)
parse_exec "$exec_value"
expected=("$install/quorvane" "1:1" "$settings")
[[ ${#exec_argv[@]} -eq 3 && ${exec_argv[0]} == "${expected[0]}" && ${exec_argv[1]} == "${expected[1]}" &&
    ${exec_argv[2]} == "${expected[2]}" ]] ||
    fail "Exec=$exec_value gives [$(printf '<%s>' "${exec_argv[@]}")], expected [$(printf '<%s>' "${expected[@]}")]"
folder=$(desktop_value Path)
[[ $folder == "$install/" ]] || fail "Path=$folder, expected $install/"
# A desktop draws the icon only from an image file (a name would be looked up as a theme icon).
icon=$(desktop_value Icon)
[[ $icon == /* && -r $icon ]] || fail "Icon=$icon names no readable file"
file -b "$icon" | grep -Eq '^(PNG image data|SVG Scalable Vector Graphics image)' ||
    fail "Icon=$icon is no picture: $(file -b "$icon")"

(cd "$folder" && exec "${exec_argv[@]}") &
clock_pid=$!
pids+=("$clock_pid")
wait_until 20 visible_window '^[0-9]{1,2}:[0-9]{1,2}:[0-9]{1,2}$' || fail "the launcher showed no clock"
clock_window=$found
no_visible_window '^Quorvane$' || fail "the setup window showed on a direct start"

geometry=$(xwininfo -id "$clock_window")
read -r x y width height < <(awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2}
    /Width/{w=$2} /Height/{h=$2} END{print x+0, y+0, w+0, h+0}' <<<"$geometry")
[[ "$x $y $width $height" == "0 0 1920 1080" ]] || fail "the clock covers $width x $height at $x,$y"

caption=$(xdotool getwindowname "$clock_window")
caption_hour=$((10#${caption%%:*}))
((caption_hour >= 13 && caption_hour <= 16)) ||
    fail "caption $caption at local hour past noon: the 24-hour setting of quorvane.ini was not used"

keys_to "$clock_window" Escape
wait_exit "$clock_pid" 10
((status == 0)) || fail "Esc ended the clock with exit code $status"
echo "PASS: the launcher started the clock at once ($caption, ${width}x$height) and Esc ended it with 0"
