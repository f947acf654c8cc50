#!/usr/bin/env bash
# A print system of the tests' own: a cupsd that listens only on a socket inside DIR, keeps
# all its state in DIR and prints to files.
#   private_cupsd.sh start DIR    starts it in the background and waits until it answers
#   private_cupsd.sh stop DIR     stops it
set -euo pipefail
action=$1
dir=$2
conf=$dir/conf
sock=$dir/cups.sock

case "$action" in
start)
  command -v cupsd >/dev/null 2>&1 || { echo "cupsd is not installed" >&2; exit 2; }
  mkdir -p "$conf/ppd" "$dir/cache" "$dir/spool/tmp" "$dir/state" "$dir/log"
  chmod 0755 "$dir"
  # As an ordinary user the daemon runs as that user, with the user's group as its system group.
  if [ "$(id -u)" -eq 0 ]; then
    system_group=root
    user_lines=
  else
    system_group=$(id -gn)
    user_lines="User $(id -un)
Group $(id -gn)"
  fi
  cat >"$conf/cupsd.conf" <<CONF
Listen $sock
Browsing No
LogLevel warn
MaxLogSize 0
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
  cat >"$conf/cups-files.conf" <<CONF
FileDevice Yes
ServerRoot $conf
StateDir $dir/state
CacheDir $dir/cache
RequestRoot $dir/spool
TempDir $dir/spool/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup $system_group
$user_lines
CONF
  cupsd -f -c "$conf/cupsd.conf" -s "$conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid.bg"
  for _ in $(seq 1 100); do
    if [ -S "$sock" ] && lpstat -h "$sock" -r >/dev/null 2>&1; then exit 0; fi
    kill -0 "$(cat "$dir/cupsd.pid.bg")" 2>/dev/null || break
    sleep 0.1
  done
  echo "cupsd did not start:" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  exit 1
  ;;
stop)
  if [ -f "$dir/cupsd.pid.bg" ]; then
    pid=$(cat "$dir/cupsd.pid.bg")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || exit 0; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR" >&2
  exit 2
  ;;
esac
