#!/usr/bin/env bash
# The package step of the scripts (tenura_install in scripts/lib.sh) on a
# machine that lacks things, with stand-ins for dpkg-query, apt-get, sudo and
# id on a PATH of their own: whatever stops the install is one line naming the
# packages and a failing status, never an install reported as done; and
# scripts/play stops there, before it builds anything.
#   InstallTest.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source="$1" work="$2"
rm -rf "$work" && mkdir -p "$work/stubs" "$work/tools" "$work/state" "$work/repo/scripts" || exit 1
cp "$source/scripts/lib.sh" "$source/scripts/play" "$source/scripts/person-input" "$work/repo/scripts/" || exit 1
# The few host tools the step and the script use, and nothing else (no sudo,
# no apt): each case adds its stand-ins.
for tool in bash grep mktemp rm dirname cat sed touch tr; do
    ln -s "$(command -v "$tool")" "$work/tools/$tool" || exit 1
done
# A package is installed while a file of its name is in the state folder; the
# file holds the names it provides. Without a name, every installed package. PKGS
# lists the packages asked for, parted by commas.
cat >"$work/stubs/dpkg-query" <<'STUB'
#!/bin/bash
if [[ $# -eq 2 ]]; then
    for f in "$STATE"/pkg-*; do echo "installed $(cat "$f")"; done
    exit 0
fi
name=${!#}
[[ -e "$STATE/${name%%:*}" ]] && echo installed || exit 1
STUB
# APT_UPDATE: the update's status; APT_INSTALL: ok (installs), fail (no
# network), noop (says it did and installs nothing).
cat >"$work/stubs/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$STATE/calls"
if [[ $1 == update ]]; then
    [[ ${APT_UPDATE:-0} == 0 ]] || { echo "W: Failed to fetch http://deb.example/dists" >&2; exit 100; }
    exit 0
fi
case ${APT_INSTALL:-ok} in
    fail) echo "E: Unable to locate package" >&2; exit 100 ;;
    noop) echo "0 upgraded, 0 newly installed"; exit 0 ;;
esac
for p in "$@"; do [[ $p == -* || $p == install ]] || touch "$STATE/$p"; done
STUB
printf '#!/bin/bash\necho "${FAKE_UID:-0}"\n' >"$work/stubs/id"
printf '#!/bin/bash\necho sudo >>"$STATE/calls"\nexec "$@"\n' >"$work/stubs/sudo"
printf '#!/bin/bash\necho "cmake $*" >>"$STATE/calls"\n' >"$work/stubs/cmake"
chmod +x "$work/stubs/"*
fail=0

# Each case: a name; the stand-ins on the PATH; the settings; the status; a
# text its output must hold (empty: none at all); the calls apt-get and sudo
# must have had (a pattern).
cases=(
    "all installed|dpkg-query id|PKGS=pkg-a|0||^$"
    "virtual and with its architecture|dpkg-query id|PKGS=pkg-a:amd64,virt-b|0||^$"
    "root installs|dpkg-query id apt-get||0|installing: pkg-b|^apt-get update -qq apt-get install -y -qq pkg-b $"
    "sudo installs|dpkg-query id apt-get sudo|FAKE_UID=1000|0|installing: pkg-b|^sudo apt-get update -qq sudo apt-get install"
    "no sudo|dpkg-query id apt-get|FAKE_UID=1000|1|scripts/installer: pkg-b not installed, and installing needs root or sudo|^$"
    "no network|dpkg-query id apt-get|APT_UPDATE=100 APT_INSTALL=fail|1|apt-get could not install pkg-b (its package lists could not be updated either: no network?); apt's words are in|install"
    "still missing|dpkg-query id apt-get|APT_INSTALL=noop|1|scripts/installer: pkg-b still not installed after apt-get|install"
    "no apt|dpkg-query id||1|pkg-b not installed, and there is no apt-get to install them|^$"
    "no dpkg|id apt-get||1|cannot check the Debian packages this needs (no dpkg-query here): pkg-a pkg-b|^$"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name stubs settings want text calls <<<"$entry"
    rm -rf "$work/bin" "$work/state" && mkdir -p "$work/bin" "$work/state" && touch "$work/state/calls" &&
        echo "virt-b (= 1.0), virt-c" >"$work/state/pkg-a"
    for stub in $stubs; do ln -s "$work/stubs/$stub" "$work/bin/$stub"; done
    # The line names the script that runs the step.
    printf '#!/bin/bash\nsource "%s"\npackages=${PKGS:-pkg-a,pkg-b}\ntenura_install ${packages//,/ }\n' "$work/repo/scripts/lib.sh" >"$work/repo/scripts/installer"
    out=$(env -i PATH="$work/bin:$work/tools" STATE="$work/state" TMPDIR="$work" $settings \
        bash "$work/repo/scripts/installer" 2>&1)
    status=$?
    made=$(tr '\n' ' ' <"$work/state/calls")
    if [[ $status -ne $want ]] || { [[ -z "$text" ]] && [[ -n "$out" ]]; } || [[ "$out" != *"$text"* ]] ||
        ! [[ "$made" =~ $calls ]]; then
        echo "$name: status $status (expected $want), said: $out; calls: $made" >&2
        fail=1
    fi
    # A failing step leaves apt's words where its line says; one that installed leaves nothing.
    if [[ $want -eq 0 ]] && compgen -G "$work/tenura-install.*" >/dev/null; then
        echo "$name: a done install left its log" >&2
        fail=1
    fi
    if [[ "$out" == *"apt's words are in "* ]]; then
        log=${out##*apt\'s words are in }
        [[ -s "$log" ]] || { echo "$name: the log it names ($log) holds nothing" >&2; fail=1; }
    fi
    rm -f "$work"/tenura-install.*
done

# scripts/play with a package it cannot install stops there: nothing is built.
rm -rf "$work/bin" "$work/state" && mkdir -p "$work/bin" "$work/state" && touch "$work/state/calls"
for stub in dpkg-query id apt-get cmake; do ln -s "$work/stubs/$stub" "$work/bin/$stub"; done
out=$(env -i PATH="$work/bin:$work/tools" STATE="$work/state" TMPDIR="$work" APT_UPDATE=100 APT_INSTALL=fail \
    bash "$work/repo/scripts/play" 2>&1)
status=$?
if [[ $status -eq 0 || "$out" != *"scripts/play: apt-get could not install cmake ninja-build"* ]] ||
    grep -q '^cmake' "$work/state/calls"; then
    echo "scripts/play went on past a failed install (status $status): $out; calls: $(cat "$work/state/calls")" >&2
    fail=1
fi
[[ $fail -eq 0 ]] && rm -rf "$work"
exit $fail
