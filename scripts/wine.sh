# Sourced: runs Windows programs under Wine in a private prefix.
#   wine_prefix <dir>        makes (or reuses) a 64-bit prefix there, under a
#                            Turkish locale (code page 1254, tr-TR) as the
#                            shops' Windows has
#   wine_run <program> ...   runs a program in it and waits for it
#   wine_end                 ends whatever still runs in the prefix
# Wine's first-run offers to install its .NET and HTML engines would wait
# for an answer nobody gives: they are turned off.
wine_bin=/usr/lib/wine/wine64

wine_prefix() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 "$wine_bin" wineboot -i >/dev/null 2>&1
    /usr/lib/wine/wineserver -w
  fi
}

wine_run() {
  LANG=tr_TR.UTF-8 LC_ALL=tr_TR.UTF-8 "$wine_bin" "$@"
}

wine_end() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
}

# The Unix path of a Windows one in the prefix (C:\Korvat → …/drive_c/Korvat).
wine_unix_path() {
  local path=${1//\\//}
  case ${path:0:2} in
    [Cc]:) echo "$WINEPREFIX/drive_c${path:2}" ;;
    [Zz]:) echo "${path:2}" ;;
    *) echo "$path" ;;
  esac
}
