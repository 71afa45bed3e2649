#!/bin/sh
# Runs a test program on a virtual X display under a window manager, as on a user's desktop: the
# offscreen platform has no window manager, so maximizing and window frames cannot be seen there.
# Exits 77 (skipped) with the reason when the tools are missing.
set -u
if [ -z "${LODREX_WM_DISPLAY:-}" ]; then
    for tool in xvfb-run xauth Xvfb openbox; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIP: $tool is not installed (tools/install-deps installs it)"
            exit 77
        fi
    done
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env LODREX_WM_DISPLAY=1 sh "$0" "$@"
fi

state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
openbox --sm-disable --startup "touch $state/ready" >"$state/openbox.log" 2>&1 &
wm=$!
# openbox runs the startup command once it manages the screen.
tries=0
while [ ! -e "$state/ready" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 300 ] || ! kill -0 $wm 2>/dev/null; then
        echo "openbox did not start:"
        cat "$state/openbox.log"
        kill $wm 2>/dev/null
        exit 1
    fi
    sleep 0.1
done
QT_QPA_PLATFORM=xcb "$@"
status=$?
kill $wm 2>/dev/null
wait $wm 2>/dev/null
exit $status
