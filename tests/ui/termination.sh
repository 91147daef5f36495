#!/usr/bin/env bash
# The real program ended by SIGTERM, SIGINT and SIGHUP under a private X
# server, once between transfers and once in the middle of a stock transfer.
# Each time it must end within 5 seconds with exit code 0, and the target
# must then hold, committed, exactly what the transfers completed before the
# signal carried (nothing of the one it stopped), in a file that gfix finds
# sound. Then SIGTERM during the lookup of the rows already carried, before
# a large press's backup: the program ends before the backup begins. Then
# SIGTERM during the backup before the first transfer into a large target:
# the program must end as quickly, long before the backup would have,
# leaving no part of it in the backup folder and nothing written into the
# target. The operator's clicks and keys are sent with
# xdotool at the window's fixed control positions.
#
#   termination.sh <Korvat_Devir> <korvat_demo_databases> <korvat_transfer_bench>
set -uo pipefail
program=$1 demo=$2 bench=$3
if [[ -z ${KORVAT_UNDER_XVFB:-} ]]; then
  # The X server and the X tools run under plain case rules, which they need
  # as Firebird's tools do; the program runs under the caller's locale. A
  # server that resets when its last client goes would refuse the next
  # program for a moment: it never resets here.
  # A display number drawn at random: two X servers started one after the
  # other, or beside another run, do not race for the same one.
  KORVAT_UNDER_XVFB=1 KORVAT_CALLER_LANG=${LANG-} KORVAT_CALLER_LC_ALL=${LC_ALL-} LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -noreset" bash "$0" "$@"
fi
work=$(mktemp -d)
pid=""
trap '[[ -n $pid ]] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
home=$work/home
target=$home/Korvat/KORVAT.FDB

fail() { echo "FAIL: $*"; exit 1; }

# One value per line for a select, through the embedded engine. isql reads
# Firebird's configuration with the locale's case rules, so it runs under
# plain ones; the program itself runs under the suite's (Turkish) locale.
sql() {
  printf 'set heading off;\n%s;\n' "$2" |
    LC_ALL=C.UTF-8 isql-fb -q -user SYSDBA -password quietbolt "$1" | tr -d ' ' | sed '/^$/d'
}

# The id of a visible window of the program other than those given.
new_window() {
  local i id
  for i in $(seq 100); do
    for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      [[ " $* " == *" $id "* ]] || { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Types into a dialog and sends Return until the dialog is gone.
answer() {
  local dialog=$1 text=$2 i
  xdotool windowfocus --sync "$dialog" 2>/dev/null
  [[ -n $text ]] && xdotool type --delay 5 "$text"
  for i in 1 2 3; do
    xdotool key Return
    sleep 0.3
    xdotool search --onlyvisible --pid "$pid" 2>/dev/null | grep -qx "$dialog" || return 0
  done
  fail "dialog $dialog did not close"
}

click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

start() {
  HOME=$home LANG=$KORVAT_CALLER_LANG LC_ALL=$KORVAT_CALLER_LC_ALL "$program" >"$work/program.log" 2>&1 &
  pid=$!
  main=$(new_window) || fail "no main window appeared"
  xdotool search --onlyvisible --name '^Korvat Devir Programı' | grep -qx "$main" || fail "unexpected first window"
}

choose() {  # the "?" button's position, the path
  click 658 "$1"
  answer "$(new_window "$main")" "$2"
}

# Sends the signal and checks the program ends within 5 seconds with 0.
end_by() {
  local i code
  kill -s "$1" "$pid"
  for i in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: still running 5 seconds after the signal"
  wait "$pid"; code=$?
  pid=""
  [[ $code -eq 0 ]] || fail "$1: exit code $code"
}

check_sound() {
  local report
  report=$(LC_ALL=C.UTF-8 gfix -v -full -user SYSDBA -password quietbolt "$target" 2>&1) || fail "gfix: $report"
  [[ -z $report ]] || fail "gfix: $report"
}

mkdir -p "$home/Korvat"
"$demo" "$target" "$work/small.fdb" >/dev/null || fail "demo databases"
cp "$target" "$work/empty.fdb"
"$bench" generate 40000 "$work/large.fdb" >/dev/null 2>&1 || fail "source generation"
groups=$(sql "$work/small.fdb" "select count(*) from T_GRUBU")
active=$(sql "$work/large.fdb" "select count(*) from T_STOK where AKTIFLIK = 1")
large_groups=$(sql "$work/large.fdb" "select count(*) from T_GRUBU")
# A target that holds the large source's first card already: a stock press
# into it asks about that card once its lookup has ended.
cp "$work/empty.fdb" "$work/one_card.fdb"
first_code=$(sql "$work/large.fdb" "select first 1 STOK_KODU from T_STOK where AKTIFLIK = 1 order by STOK_ID")
printf "insert into T_STOK (STOK_ID, STOK_KODU, AKTIFLIK) values (1, '%s', 1);\ncommit;\n" "$first_code" |
  LC_ALL=C.UTF-8 isql-fb -q -user SYSDBA -password quietbolt "$work/one_card.fdb" || fail "target with a card"

for signal in TERM INT HUP; do
  # Between transfers: the groups carried before stay.
  cp "$work/empty.fdb" "$target"
  start
  choose 31 "$work/small.fdb"
  choose 59 "$target"
  click 61 94                                   # "Grubu Aktar"
  answer "$(new_window "$main")" ""             # "Devam edilsin mi?": Yes
  answer "$(new_window "$main")" ""             # "Gruplar aktarıldı"
  end_by "$signal"
  [[ $(sql "$target" "select count(*) from T_GRUBU") -eq $groups ]] || fail "$signal: groups lost"
  check_sound

  # In the middle of a stock transfer, after the groups were carried: the
  # groups stay, and nothing of the stopped press does, though the keys its
  # cards drew show that it stopped in the middle.
  cp "$work/one_card.fdb" "$target"
  start
  choose 31 "$work/large.fdb"
  choose 59 "$target"
  click 61 94                                   # "Grubu Aktar"
  answer "$(new_window "$main")" ""
  answer "$(new_window "$main")" ""             # "Gruplar aktarıldı"
  click 30 121                                  # "Stok bakiyesini aktar"
  click 142 94                                  # "Stok Aktar"
  answer "$(new_window "$main")" ""             # "Devam edilsin mi?": Yes; the lookup runs
  # The signal comes once the question about the card already there is
  # seen gone ("Yalnız eksikleri aktar", Enter): the lookup has ended, the
  # cards are walked, a card with its entry takes some tens of
  # microseconds, and the source is large enough for the transfer to be
  # running still.
  answer "$(new_window "$main")" ""
  end_by "$signal"
  drawn=$(sql "$target" "select gen_id(T_STOK_STOK_ID_GEN, 0) from rdb\$database")
  (( drawn > 0 && drawn < active )) || fail "$signal: $drawn of $active keys drawn: not stopped in the middle"
  [[ $(sql "$target" "select count(*) from T_GRUBU") -eq $large_groups ]] || fail "$signal: groups lost"
  [[ $(sql "$target" "select count(*) from T_STOK") -eq 1 &&
     $(sql "$target" "select count(*) from T_STOK_HAREKET") -eq 0 ]] || fail "$signal: rows of the stopped press kept"
  check_sound
  echo "$signal: ended cleanly between transfers and after $drawn of $active cards, which were undone"
done

# During the lookup of the rows already carried, in a press of 120,000
# cards into an empty target: the signal comes once the confirmation is
# gone, while the source is read. The program ends with 0 and without
# having begun the backup that follows the lookup (the backup folder is
# made first thing): the stop was obeyed in the lookup, not after it.
# Nothing is written into the target.
backups=$home/Korvat/Yedek
cp "$work/empty.fdb" "$target"
rm -rf "$backups"
"$bench" generate 120000 "$work/huge.fdb" >/dev/null 2>&1 || fail "large source generation"
start
choose 31 "$work/huge.fdb"
choose 59 "$target"
click 142 94                                    # "Stok Aktar"
answer "$(new_window "$main")" ""               # "Devam edilsin mi?": Yes; the lookup starts
kill -s TERM "$pid"
wait "$pid"; code=$?
pid=""
[[ $code -eq 0 ]] || fail "TERM during the lookup: exit code $code"
[[ ! -e $backups ]] || fail "TERM during the lookup: the backup began, so the lookup was not stopped"
[[ $(sql "$target" "select count(*) from T_STOK") -eq 0 &&
   $(sql "$target" "select gen_id(T_STOK_STOK_ID_GEN, 0) from rdb\$database") -eq 0 ]] ||
  fail "TERM during the lookup: cards written"
check_sound
echo "TERM: ended cleanly during the lookup of the rows already carried, before the backup"

# During the backup that comes before the first transfer into a target: a
# target of five million rows, whose backup takes many seconds here. The
# signal comes once the program has the backup's file open (written under
# no name until whole); the program ends within the same 5 seconds, leaves
# nothing in the backup folder and nothing in the target.
big=$work/big.fdb
cp "$work/empty.fdb" "$big"
LC_ALL=C.UTF-8 gfix -write async -user SYSDBA -password quietbolt "$big" || fail "gfix -write async"
LC_ALL=C.UTF-8 isql-fb -q -user SYSDBA -password quietbolt "$big" <<'SQL' || fail "large target"
create table PAD (ID integer, A integer, B integer, C integer, D integer, E integer, F integer, G integer);
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < 5000000) do begin insert into PAD values (:i, :i, :i, :i, :i, :i, :i, :i); i = i + 1; end
end^
set term ;^
commit;
SQL
rm -rf "$backups"
start
choose 31 "$work/small.fdb"
choose 59 "$big"
click 61 94                                     # "Grubu Aktar"
answer "$(new_window "$main")" ""               # "Devam edilsin mi?": Yes; the backup starts
for i in $(seq 300); do
  ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- "-> $backups/" && break
  sleep 0.1
done
ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- "-> $backups/" || fail "no backup under way"
sleep 1
end_by TERM
leftover=$(find "$backups" -type f)
[[ -z $leftover ]] || fail "TERM during the backup: left in the backup folder: $leftover"
for table in T_GRUBU T_STOK T_CARI T_STOK_HAREKET T_DEKONT_HAREKET; do
  [[ $(sql "$big" "select count(*) from $table") -eq $(sql "$work/empty.fdb" "select count(*) from $table") ]] ||
    fail "TERM during the backup: $table written"
done
echo "TERM: ended cleanly during the backup of a large target, which left nothing"
