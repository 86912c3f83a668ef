#!/usr/bin/env bash
# Fails, naming each file, where a C++ source of the project is not laid out as .clang-format
# says (scripts/check-format.sh [folder of the project]; clang-format -i on a file mends it).
set -uo pipefail
project=${1:-$(dirname "$0")/..}
command -v clang-format >/dev/null || { echo "check-format: clang-format is missing (scripts/install-deps.sh test installs it)" >&2; exit 1; }
broken=0
while IFS= read -r -d '' file; do
    clang-format --dry-run -Werror --style=file "$file" >/dev/null 2>&1 || { echo "not formatted: ${file#"$project"/}" >&2; broken=1; }
done < <(find "$project/src" "$project/tests" "$project/bench" "$project/fuzz" "$project/web/engine" \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
exit $broken
