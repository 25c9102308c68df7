#!/usr/bin/env bash
# scripts/check-format with a clang-format that cannot run: a failure with one
# line, never "files follow .clang-format"; with one that runs, the file it
# flags is named.
#   CheckFormatTest.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source="$1" work="$2"
rm -rf "$work" && mkdir -p "$work/repo/scripts" "$work/bin" || exit 1
cp "$source/scripts/check-format" "$source/scripts/lib.sh" "$work/repo/scripts/" || exit 1
printf 'int main() { return 0; }\n' >"$work/repo/a.cpp"
git -C "$work/repo" init -q && git -C "$work/repo" add a.cpp || exit 1
printf '#!/bin/sh\necho installed\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"
fail=0
# Each case: the stand-in's words and status, the status expected, the line.
cases=(
    "echo 'clang-format-14: error while loading shared libraries' >&2; exit 127|1|check-format: clang-format-14 did not check every file: clang-format-14: error while loading shared libraries"
    "echo \"\$2:1:5: warning: code should be clang-formatted [-Wclang-format-violations]\" >&2; exit 0|1|check-format: a.cpp does not follow .clang-format"
    "exit 0|0|check-format: 1 files follow .clang-format"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r body want line <<<"$entry"
    printf '#!/bin/bash\n%s\n' "$body" >"$work/bin/clang-format-14"
    chmod +x "$work/bin/clang-format-14"
    out=$(PATH="$work/bin:$PATH" bash "$work/repo/scripts/check-format" 2>&1)
    status=$?
    if [[ $status -ne $want || "$out" != *"$line"* ]]; then
        echo "with a clang-format that does '$body': status $status (expected $want): $out" >&2
        fail=1
    fi
done
[[ $fail -eq 0 ]] && rm -rf "$work"
exit $fail
