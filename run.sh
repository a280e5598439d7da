#!/usr/bin/env bash
# Installs what is needed, builds Orbel and starts it on its embedded
# database with demo data.
#
#   ./run.sh [--dir PATH]
#
# PATH is the application folder (default: demo/ in the repository). On the
# first run it is created with a demo company; the demo login is printed
# once and kept in PATH/demo-login.txt.
set -euo pipefail

ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd -P)

die() {
  echo "error: $*" >&2
  exit 1
}

usage() {
  echo "usage: $0 [--dir PATH]"
}

appdir=$ROOT/demo
while (($# > 0)); do
  case $1 in
    --dir)
      if (($# < 2)) || [[ -z $2 ]]; then
        die "--dir needs a folder"
      fi
      appdir=$2
      shift 2
      ;;
    --dir=*)
      appdir=${1#--dir=}
      [[ -n $appdir ]] || die "--dir needs a folder"
      shift
      ;;
    -h | --help)
      usage
      exit 0
      ;;
    *)
      die "unknown argument '$1' ($(usage))"
      ;;
  esac
done
# Relative to where the script was started from, not to the repository.
[[ $appdir == /* ]] || appdir=$PWD/$appdir

# shellcheck source=scripts/packages.sh
source "$ROOT/scripts/packages.sh"
ensure_packages "${RUN_PACKAGES[@]}" || die "could not install the needed packages"

# Let ccache reuse objects built from another clone of the repository, and
# objects built with the precompiled Qt headers; it takes the headers a file
# read from the compiler's own list (depend mode), so a file not in the
# cache costs no extra preprocessor run.
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true CCACHE_DEPEND=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

cmake -S "$ROOT" -B "$ROOT/build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release \
  -DORBEL_BUILD_TESTS=OFF || die "cmake could not configure build/"
cmake --build "$ROOT/build" || die "the build failed"
find_exe() {
  [[ -x $ROOT/build/$1 ]] || die "the build did not produce build/$1"
  echo "$ROOT/build/$1"
}
orbel=$(find_exe orbel)
orbel_admin=$(find_exe orbel-admin)

if [[ -e $appdir && ! -d $appdir ]]; then
  die "$appdir exists and is not a folder"
fi
if [[ ! -f $appdir/link.txt ]]; then
  echo "Creating the demo application folder $appdir" >&2
  "$orbel_admin" demo --dir "$appdir" || die "could not create the demo data in $appdir"
  [[ -f $appdir/link.txt ]] || die "orbel-admin did not create $appdir/link.txt"
elif [[ -f $appdir/demo-login.txt ]]; then
  echo "The demo login is kept in $appdir/demo-login.txt"
fi

# Pictures, reports and documents shipped with the repository; files already
# in the application folder are kept.
for sub in pic rep srep doc; do
  if [[ -d $ROOT/$sub ]]; then
    cp -rn -- "$ROOT/$sub" "$appdir/" || die "could not copy $sub/ into $appdir"
  fi
done
mkdir -p -- "$appdir/temp" "$appdir/image" || die "could not create temp/ and image/ in $appdir"

cd -- "$appdir"
exec "$orbel"
