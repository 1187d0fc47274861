#!/usr/bin/env bash
# The web as a new user meets it, by hand and not part of the suite: a fresh
# program folder with a SQLite database, QM under Xvfb with a window manager
# releasing the web through its Web service dialog (数据 > Web服务) into a temporary
# folder, the host started with the one command, users, groups and a folder tree
# added to the database, and headless Chromium logging in.
# Screenshots go to OUT_DIR: release dialog, its answer, the login page, a failed
# login and the main page.
# Usage: tests/web/e2e/run.sh BUILD_DIR OUT_DIR   (needs xvfb, openbox, xdotool, netpbm,
# sqlite3, chromium, chromium-driver and python3-selenium)
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mkdir -p "$2" && cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

# A fresh program folder with one SQLite alias.
prog=$work/program
mkdir -p "$prog" "$work/publish"
for d in Web XML SysData Help Sample; do cp -r "$build/bin/$d" "$prog/"; done
cp "$build/bin/"*.ini "$prog/"
printf '[WEBDB]\nDriver=SQLITE\nPath=%s\n' "$work/web.sqlite" >>"$prog/Engine.ini"
export QM_PROGRAM_DIR=$prog

# QM on a private display, the release through its dialog.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)
"$build/bin/QM" >"$work/qm.log" 2>&1 &
pids+=($!)
wait_window() {
  local _ id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.2
  done
  echo "e2e: no window \"$1\"" >&2
  return 1
}
shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png"; }
main=$(wait_window Quillmere)
sleep 3
xdotool windowactivate "$main" 2>/dev/null || true
# 数据(&D) > Web服务(&V)...
for _ in 1 2 3; do
  xdotool key --window "$main" alt+d
  sleep 1
  xdotool key v
  dialog=$(wait_window "Web服务") && break
done
xdotool windowactivate "$dialog" 2>/dev/null || true
sleep 1
# The database box has the focus: the served database by its name.
xdotool type --delay 50 WEBDB
xdotool key Tab Tab Tab
xdotool type --delay 20 "$work/publish"
# A loaded machine paints late.
sleep 4
shot 1-release-dialog
xdotool key Tab Tab space
for _ in $(seq 100); do [[ -f $work/publish/qmweb/qmweb.so ]] && break; sleep 0.2; done
sleep 4
shot 2-release-answer
xdotool key Return
sleep 0.5
xdotool key Escape
[[ -f $work/publish/qmweb/qmweb.so ]] || { echo "e2e: the release wrote no extension" >&2; cat "$work/qm.log" >&2; exit 1; }

# The host, started the one way the release tells.
"$build/bin/qmweb-host" "$work/publish" --listen 127.0.0.1:0 >"$work/host.log" 2>&1 &
pids+=($!)
port=
for _ in $(seq 100); do
  port=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/host.log" | grep -o '[0-9]*/$' | tr -d / || true)
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { cat "$work/host.log" >&2; exit 1; }
# The first request makes the tables.
first=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$port/qmweb/qmmain")
[[ $first == 200 ]] || { echo "e2e: the first request answered $first" >&2; cat "$work/host.log" >&2; exit 1; }

# Users, a group and a tree, as the desktop program's system-table manager leaves
# them (张伟's password still in the clear, as an older program kept it).
tree=$(printf '1/公共资料|738000/1000*销售部\r\n2/月报|738000/2000*\r\n1/财务|738000/3000*|管理员\r\n1/人事|738000/4000*人事部\r\n' | iconv -f UTF-8 -t GBK | xxd -p | tr -d '\n')
sqlite3 "$work/web.sqlite" <<SQL
insert into QM__USER (A1, A2, A3) values ('张伟', 'mima123', '用户');
insert into QM__GROUP (A1, A2) values ('销售部', '李娜;张伟');
insert into QM__ORGAN (A1, A2) values ('QM__ORDER', X'$tree');
SQL

/usr/bin/python3 "$here/browse.py" "http://127.0.0.1:$port" "$out"
echo "log: $(sqlite3 "$work/web.sqlite" "select A2 || ' ' || A3 || ' ' || A4 from QM__LOG")"
echo "password now: $(sqlite3 "$work/web.sqlite" "select substr(A2, 1, 10) from QM__USER")"
echo "screenshots in $out"
