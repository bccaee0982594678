#!/bin/sh
# Runs a command on an X server of its own (1280 x 1024, 24 bits): Xvfb picks a free display itself
# (-displayfd), so runs started together, in one test run or in several, never share a server nor
# lose it when another run ends. -noreset keeps the server up between clients: a test that closes its
# connection and opens another would otherwise meet the server while it resets (refused on a busy machine).
# The command's exit status is the script's.
set -u
fifo=$(mktemp -u "${TMPDIR:-/tmp}/tph-xvfb.XXXXXX") || exit 1
mkfifo -m 600 "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
display=""
read -r display < "$fifo"
rm -f "$fifo"
if [ -z "$display" ]; then
  echo "under-xvfb: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
