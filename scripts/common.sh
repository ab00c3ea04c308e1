# Shared by the project's scripts: installs what the build needs on Debian.
set -euo pipefail

MM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian 12 packages the build, the tests and the game need.
MM_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libfmt-dev libpcg-cpp-dev libstb-dev libvorbis-dev zlib1g-dev
  libsdl2-dev fonts-dejavu-core fonttools
)

mm_install_packages() {
  local missing=()
  for p in "${MM_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "These Debian packages are missing and this user cannot install them: ${missing[*]}" >&2
      exit 1
    fi
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# MM_JOBS caps the build's and the tests' parallelism (several builds on one
# machine); by default every core.
mm_jobs() { echo "${MM_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
