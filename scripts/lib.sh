# Shared by the scripts: install what is missing (apt, only when absent).
set -euo pipefail

TENURA_PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libmimalloc-dev
    libavcodec-dev libavutil-dev liblz4-dev zlib1g-dev liblua5.4-dev
    libsdl2-dev libpng-dev)
# The layer check (scripts/check-layers) and its fixture test.
TENURA_PACKAGES+=(python3)
# tenura-sim writes its --json lines with a JSON library.
TENURA_PACKAGES+=(nlohmann-json3-dev)
# The render-data bridge's benchmark compares with an Eigen array lerp (bench only).
TENURA_PACKAGES+=(libeigen3-dev)
# The UI host's XML documents are parsed by libexpat.
TENURA_PACKAGES+=(libexpat1-dev)
# The console's boot-memory fonts are made from GNU Unifont's hex files.
TENURA_PACKAGES+=(unifont)
# The texture benchmark compares targa decoding with stb_image (bench only).
TENURA_PACKAGES+=(libstb-dev)
# The sound engine decodes Vorbis; the sound-bank writer encodes it.
TENURA_PACKAGES+=(libvorbis-dev)
# The profile benchmark compares its formatting with fmt (bench only).
TENURA_PACKAGES+=(libfmt-dev)

# The packages named that are not installed, one a line. A package counts as
# installed whatever is wanted of it (held, say), and so does a name that only
# an installed package provides (a virtual package, which apt installs as its
# provider); a name may carry its architecture (libfoo-dev:amd64).
tenura_not_installed() {
    local p provided
    provided=$(dpkg-query -W -f='${db:Status-Status} ${Provides}\n' 2>/dev/null |
        sed -n 's/^installed //p' | tr ',' '\n' | sed 's/^ *//; s/[ :].*//')
    for p in "$@"; do
        if ! dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed &&
            ! grep -qxF "${p%%:*}" <<<"$provided"; then
            echo "$p"
        fi
    done
}

# Installs the Debian packages named that are not installed yet. Anything that
# stops it (no dpkg or apt, neither root nor sudo, apt failing, say without a
# network, or a package still missing afterwards) is one line naming the
# packages, and the script stops: it never goes on to build half a tree.
tenura_install() {
    local missing=() still=()
    local script="scripts/${0##*/}"
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "$script: cannot check the Debian packages this needs (no dpkg-query here): $*" >&2
        return 1
    fi
    mapfile -t missing < <(tenura_not_installed "$@")
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "$script: ${missing[*]} not installed, and installing needs root or sudo (neither is here)" >&2
            return 1
        fi
        sudo="sudo"
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "$script: ${missing[*]} not installed, and there is no apt-get to install them" >&2
        return 1
    fi
    # apt's own words go to a log; a failed update (no network) may still leave
    # lists that have the packages, so the install is tried all the same.
    local log
    log=$(mktemp "${TMPDIR:-/tmp}/tenura-install.XXXXXX")
    local updated=1
    $sudo apt-get update -qq >"$log" 2>&1 || updated=0
    if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >>"$log" 2>&1; then
        echo "$script: apt-get could not install ${missing[*]}$([ $updated -eq 1 ] || echo " (its package lists could not be updated either: no network?)"); apt's words are in $log" >&2
        return 1
    fi
    mapfile -t still < <(tenura_not_installed "${missing[@]}")
    if [ ${#still[@]} -ne 0 ]; then
        echo "$script: ${still[*]} still not installed after apt-get; apt's words are in $log" >&2
        return 1
    fi
    rm -f "$log"
}

tenura_jobs() {
    nproc 2>/dev/null || echo 4
}

# ccache (when installed) shares its cache between checkouts: paths inside the
# tree are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_NOHASHDIR=1

# Stages of a long run: each prints a heading when it starts and its elapsed
# time when the next starts; tenura_stages_done prints them all with the total.
tenura_clock() {
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}
TENURA_STAGE=""
TENURA_STAGE_START=$SECONDS
TENURA_RUN_START=$SECONDS
TENURA_STAGE_TIMES=()
tenura_stage_end() {
    if [ -n "$TENURA_STAGE" ]; then
        local took=$((SECONDS - TENURA_STAGE_START))
        echo "== $TENURA_STAGE: $(tenura_clock $took)"
        TENURA_STAGE_TIMES+=("$(printf '  %-40s %s' "$TENURA_STAGE" "$(tenura_clock $took)")")
        TENURA_STAGE=""
    fi
}
tenura_stage() {
    tenura_stage_end
    TENURA_STAGE="$1"
    TENURA_STAGE_START=$SECONDS
    echo "== $1 (at $(tenura_clock $((SECONDS - TENURA_RUN_START))))"
}
tenura_stages_done() {
    tenura_stage_end
    echo "== stages:"
    printf '%s\n' "${TENURA_STAGE_TIMES[@]}"
    echo "  $(printf '%-40s %s' total "$(tenura_clock $((SECONDS - TENURA_RUN_START)))")"
}
