# A first start in a fresh installation: the configuration screen asks for the two
# directories, KAVEL.CFG is written with them, and with no packets there the run says so. The
# download answer is a path longer than the row has room for, typed in one burst; the upload
# answer is relative to the folder the program was started in and is stored as the absolute
# path it names, so that a second start from another folder finds it.
set -u
BIN_DIR="$1"
. "$(dirname "$0")/lib.sh"

INSTALL=$(e2e_install "$BIN_DIR")
WORK=$(mktemp -d /tmp/tallyroom-first-start.XXXXXX)
DOWNLOADS="$WORK/a-folder-with-a-rather-long-name/and-another-one-below-it/download"
START="$WORK/started-here"
mkdir -p "$DOWNLOADS" "$START/up"
cleanup() { e2e_kill; rm -rf "$INSTALL" "$WORK"; }
trap cleanup EXIT

e2e_start_keeping_status "$START" "$INSTALL/tallyroom"
e2e_wait_for "Enter Directory To Find WGR Downloads : " || e2e_fail "no download question"
e2e_type "$DOWNLOADS"
# The field scrolls within columns 41-80: the end of the path stands before the cursor.
tail="${DOWNLOADS: -39}"
waited=0
until [ "$(e2e_screen | sed -n 8p)" = "Enter Directory To Find WGR Downloads : $tail" ]; do
  [ "$waited" -lt 50 ] || e2e_fail "row 8 does not show the end of the typed path"
  sleep 0.1
  waited=$((waited + 1))
done
e2e_screen | sed -n 9p | grep -q . && e2e_fail "the long answer spilled into the next question"
e2e_keys Enter
e2e_wait_for "Enter Directory To Place WGR Uploads : " || e2e_fail "no upload question"
e2e_type "up"
e2e_keys Enter
e2e_wait_for "Cannot Locate Offline Download Packet" || e2e_fail "no missing-packet message"

[ -f "$INSTALL/KAVEL.CFG" ] || e2e_fail "KAVEL.CFG not written"
expected=$(printf '%s\r\n%s\r\n' "$DOWNLOADS" "$START/up" | od -c)
actual=$(od -c <"$INSTALL/KAVEL.CFG")
[ "$actual" = "$expected" ] || e2e_fail "KAVEL.CFG holds: $actual"

e2e_keys Enter
status=$(e2e_exit_status 10) || e2e_fail "the program did not end after the message"
# A run with nothing to do ends through its message, as a failure.
[ "$status" = 1 ] || e2e_fail "exit status $status after the missing-packet message (1 expected)"

# A second start from elsewhere reads the file and finds both directories.
e2e_kill
e2e_start_keeping_status / "$INSTALL/tallyroom"
e2e_wait_for "Cannot Locate Offline Download Packet" ||
  e2e_fail "the second start did not find the directories"
e2e_keys Enter
e2e_exit_status 10 >/dev/null || e2e_fail "the second start did not end"
echo "first start passed"
