# Shared by the scripts: moves to the top of the tree, installs what is missing, builds a preset.

cd "$(dirname "${BASH_SOURCE[0]}")/.."

HOST_PACKAGES=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev)
HOST_PACKAGES+=(qt6-base-dev qt6-qpa-plugins fonts-dejavu-core fonts-wqy-microhei) # cardbench; the last has its Chinese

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

# build <preset> [<target>]
build() {
  cmake --preset "$1" --log-level=WARNING >/dev/null
  cmake --build --preset "$1" ${2:+--target "$2"}
}
