# Shared by the scripts: moves to the top of the tree, installs what is missing, builds a preset.

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The Debian packages that each preset is built and tested with.
HOST='g++ libgtest-dev libgmock-dev'
QT='qt6-base-dev qt6-qpa-plugins fonts-dejavu-core fonts-wqy-microhei' # for cardbench; the last has its Chinese
declare -A PACKAGES=(
  [release]="$HOST $QT libbenchmark-dev"
  [asan]="$HOST $QT"
  [tsan]="$HOST"
  [win64]='g++-mingw-w64-x86-64-posix googletest wine wine64'
  [win32]='g++-mingw-w64-i686-posix googletest'
  [linux32]='g++-multilib googletest qemu-user'
)

# need_packages <Debian package>...
need_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "This is not Debian; make sure that the equivalents of these packages are installed: $*" >&2
    return
  fi
  local package missing=() sudo=()
  for package; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || sudo=(sudo)
  echo "Installing ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure <preset>
configure() {
  need_packages cmake ninja-build ${PACKAGES[$1]:-}
  cmake --preset "$1" --log-level=WARNING >/dev/null
}

# build <preset> [<target>]
build() {
  configure "$1"
  cmake --build --preset "$1" ${2:+--target "$2"}
}
