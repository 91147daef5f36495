#!/usr/bin/env bash
# A restore killed at every rename and removal it makes beside the target,
# then Korvat_Kontrol started on that target as the operator would: the
# target is there, sound (gfix), the old file or the restored one (and the
# Turkish line says which), and nothing of the restore is left beside it.
# Once where the file system swaps two names in one step, once where it
# refuses (renameat2 answering EINVAL, as a file system without it does).
#   restore_interrupted.sh <korvat_restore_once> <Korvat_Kontrol> <korvat_demo_databases>
set -euo pipefail
restore_once=$1 kontrol=$2 demo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ISC_USER=SYSDBA ISC_PASSWORD=masterkey
firebird_tool() { LC_ALL=C.UTF-8 "$@"; }

# The old target holds no group; its backup, taken when it held the demo's, does.
"$demo" "$work/EMPTY.FDB" "$work/KAYNAK.FDB" >/dev/null
target=$work/hedef/KORVAT.FDB
mkdir "$work/hedef"
cp "$work/KAYNAK.FDB" "$target"
backup=$("$restore_once" backup "$target" "$work/Yedek")
cp "$work/EMPTY.FDB" "$work/old.FDB"

groups() {
  firebird_tool isql-fb -q "$1" <<<'set heading off; select count(*) from T_GRUBU;' | tr -d '[:space:]'
}
restored_groups=$(groups "$work/KAYNAK.FDB")
old_groups=$(groups "$work/old.FDB")
[[ $restored_groups != "$old_groups" ]] || { echo "FAIL: the two files cannot be told apart"; exit 1; }

beside=("$target.geri-yukleme" "$target.geri-yukleme-oncesi" "$target.geri-yukleme-gunlugu")
paths=(-P "$target")
for file in "${beside[@]}"; do paths+=(-P "$file"); done

failed=0
fail() { echo "FAIL ($1): $2"; failed=1; }

# Korvat_Kontrol started on the target after the kill; then what it left.
check_after() {
  local case=$1 said groups_now
  said=$("$kontrol" "$work/KAYNAK.FDB" "$target" 2>&1 >/dev/null || true)
  [[ -f $target ]] || { fail "$case" "no target after the next start"; return; }
  firebird_tool gfix -v -full "$target" >"$work/gfix.out" 2>&1 || fail "$case" "gfix: $(cat "$work/gfix.out")"
  groups_now=$(groups "$target")
  case $said in
    *"Yarıda kalmış bir geri yükleme bulundu ve tamamlandı"*)
      [[ $groups_now == "$restored_groups" ]] || fail "$case" "said finished, holds $groups_now groups" ;;
    *"Yarıda kalmış bir geri yükleme bulundu ve geri alındı"*)
      [[ $groups_now == "$old_groups" ]] || fail "$case" "said undone, holds $groups_now groups" ;;
    *)
      [[ $groups_now == "$old_groups" ]] || fail "$case" "said nothing, holds $groups_now groups" ;;
  esac
  for file in "${beside[@]}"; do
    [[ ! -e $file ]] || fail "$case" "left $(basename "$file") beside the target"
  done
}

kills=0
# Killed while the restore service writes the new file, at its first write
# and further on: the part made beside the target goes at the next start.
for n in 1 40; do
  rm -f "$target" "${beside[@]}"
  cp "$work/old.FDB" "$target"
  rc=0
  strace -f -qq -o /dev/null -P "$target.geri-yukleme" -e "inject=pwrite64:signal=KILL:when=$n" \
    "$restore_once" restore "$target" "$backup" >"$work/out" 2>&1 || rc=$?
  ((rc == 137)) || { fail "restore service, write #$n" "not killed ($rc): $(cat "$work/out")"; continue; }
  kills=$((kills + 1))
  check_after "restore service, write #$n"
done
for mode in exchange two-renames; do
  refuse=()
  calls=(renameat2 rename renameat unlink unlinkat)
  if [[ $mode == two-renames ]]; then
    refuse=(-e inject=renameat2:error=EINVAL)
    calls=(rename renameat unlink unlinkat)
  fi
  for call in "${calls[@]}"; do
    for ((n = 1; ; n++)); do
      case="$mode, $call #$n"
      rm -f "$target" "${beside[@]}"
      cp "$work/old.FDB" "$target"
      rc=0
      strace -f -qq -o /dev/null "${paths[@]}" "${refuse[@]}" -e "inject=$call:signal=KILL:when=$n" \
        "$restore_once" restore "$target" "$backup" >"$work/out" 2>&1 || rc=$?
      if ((rc == 0)); then
        # Not killed: this call has no more invocations; the restore is whole.
        [[ $(groups "$target") == "$restored_groups" ]] || fail "$case" "the restore that ran to its end did not restore"
        for file in "${beside[@]}"; do
          [[ ! -e $file ]] || fail "$case" "a whole restore left $(basename "$file")"
        done
        break
      fi
      ((rc == 137)) || { fail "$case" "ended with $rc: $(cat "$work/out")"; break; }
      kills=$((kills + 1))
      check_after "$case"
      ((n < 20)) || { fail "$case" "still killed after 20 calls"; break; }
    done
  done
done
echo "$kills kills"
((kills >= 8)) || fail all "only $kills kills: the restore's steps were not reached"
((failed == 0)) && echo passed
exit $failed
