#!/usr/bin/env bash
# Each folder of src/ is a room that may include only the rooms written here (the same rules
# as ARCHITECTURE.md): prints every include that breaks them and fails if there is one.
# ui/main.cpp puts the program together and may include every room.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}
declare -A may=(
    [tone]=""
    [system]=""
    [document]="system perform"
    [perform]="tone"
    [notation]="tone perform"
    [drawing]="tone perform notation"
    [encoding]="tone perform notation"
    [export]="tone perform notation encoding document"
    [piece]="tone perform notation encoding drawing document export"
    [sound]="tone system"
    [midi]="tone sound system"
    [instruments]="tone system"
    [desktop]="tone"
    [ui]="tone perform notation encoding drawing document export piece"
    [render]="tone perform notation encoding drawing document export instruments"
)
broken=0
for room in "${!may[@]}"; do
    # A room's wings (its folders) keep its rules.
    while IFS= read -r file; do
        [ "$file" = "$src/ui/main.cpp" ] && continue
        while IFS= read -r used; do
            [ "$used" = "$room" ] && continue
            case " ${may[$room]} " in *" $used "*) continue ;; esac
            echo "$file includes $used/, which $room/ may not use" >&2
            broken=1
        done < <(grep -oE '^#include "[a-z]+/' "$file" | sed 's/#include "//; s#/##' | sort -u)
    done < <(find "$src/$room" -type f | sort)
done
# The web edition's engine is compiled without Qt: it may use only the rooms that have none.
web=${2:-$(dirname "$0")/../web/engine}
while IFS= read -r used; do
    case " tone perform notation encoding " in *" $used "*) continue ;; esac
    echo "web/engine includes $used/, which the web edition cannot have" >&2
    broken=1
done < <(cat "$web"/* | grep -oE '^#include "[a-z]+/' | sed 's/#include "//; s#/##' | sort -u)
for folder in "$src"/*/; do
    room=$(basename "$folder")
    [ -n "${may[$room]+set}" ] || { echo "src/$room/ is a room without rules" >&2; broken=1; }
done
exit $broken
