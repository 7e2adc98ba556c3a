#!/usr/bin/env bash
# Makes sure the Debian packages a make target needs are installed.
#   tools/dependencias.sh run|test|bench
# As root it installs what is missing with apt-get; otherwise it prints the command and fails.
set -euo pipefail

# The viewer, and for a machine with no display the private X server and the screenshot
# tool (Xlib, libpng); Mesa's DRI package brings the software renderer.
pacotes=(g++ cmake freeglut3-dev libgl1-mesa-dev libgl1-mesa-dri xvfb libx11-dev libpng-dev)
case "${1:-}" in
  run) ;;
  test) pacotes+=(libgtest-dev valgrind) ;;
  bench) pacotes+=(libbenchmark-dev) ;;
  *) echo "usage: $0 run|test|bench" >&2; exit 2 ;;
esac

faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing Debian packages: ${faltam[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${faltam[@]}"
else
  echo "Missing Debian packages: ${faltam[*]}" >&2
  echo "Install them, then run make again:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${faltam[*]}" >&2
  exit 1
fi
