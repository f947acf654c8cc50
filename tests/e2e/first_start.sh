# A first start in a fresh installation: the configuration screen asks for the two
# directories, KAVEL.CFG is written with them, and with no packets there the run says so.
set -u
BIN_DIR="$1"
. "$(dirname "$0")/lib.sh"

INSTALL=$(e2e_install "$BIN_DIR")
# Short paths: an answer holds at most 30 characters.
DOWNLOADS=$(mktemp -d /tmp/d.XXXX)
UPLOADS=$(mktemp -d /tmp/u.XXXX)
cleanup() { e2e_kill; rm -rf "$INSTALL" "$DOWNLOADS" "$UPLOADS"; }
trap cleanup EXIT

e2e_start_keeping_status "$INSTALL" "$INSTALL/tallyroom"
e2e_wait_for "Enter Directory To Find WGR Downloads : " || e2e_fail "no download question"
e2e_type "$DOWNLOADS"
e2e_keys Enter
e2e_wait_for "Enter Directory To Place WGR Uploads : " || e2e_fail "no upload question"
e2e_type "$UPLOADS"
e2e_keys Enter
e2e_wait_for "Cannot Locate Offline Download Packet" || e2e_fail "no missing-packet message"

[ -f "$INSTALL/KAVEL.CFG" ] || e2e_fail "KAVEL.CFG not written"
expected=$(printf '%s\r\n%s\r\n' "$DOWNLOADS" "$UPLOADS" | od -c)
actual=$(od -c <"$INSTALL/KAVEL.CFG")
[ "$actual" = "$expected" ] || e2e_fail "KAVEL.CFG holds: $actual"

e2e_keys Enter
status=$(e2e_exit_status 10) || e2e_fail "the program did not end after the message"
# A run with nothing to do ends through its message, as a failure.
[ "$status" = 1 ] || e2e_fail "exit status $status after the missing-packet message (1 expected)"
echo "first start passed"
