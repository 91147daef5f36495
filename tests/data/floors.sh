#!/usr/bin/env bash
# The data layer's floors: a file includes only its own floor's files and
# those of the floors below it (values, client, sets, domain, from the bottom).
#   floors.sh <repository root>
set -uo pipefail
root=$1
floors=(values client sets domain)
failed=0
for ((i = 0; i < ${#floors[@]}; i++)); do
  floor=${floors[i]}
  allowed=("${floors[@]:0:i+1}")
  for file in "$root"/data/"$floor"/*; do
    while IFS= read -r included; do
      target=${included#data/}
      target=${target%%/*}
      if [[ " ${allowed[*]} " != *" $target "* ]]; then
        echo "FAIL: ${file#"$root"/} includes $included, a floor above $floor"
        failed=1
      fi
    done < <(grep -o '#include "data/[^"]*"' "$file" | sed 's/#include "//; s/"$//')
  done
done
# Nothing of the data layer lies outside its floors.
for file in "$root"/data/*.h "$root"/data/*.cpp; do
  [[ -e $file ]] || continue
  echo "FAIL: ${file#"$root"/} is on no floor"
  failed=1
done
((failed == 0)) && echo "passed"
exit $failed
