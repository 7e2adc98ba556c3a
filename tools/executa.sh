#!/usr/bin/env bash
# make run: the viewer in a window on $DISPLAY, or, with no DISPLAY, the headless run that
# saves screenshots instead.   tools/executa.sh BUILD_DIR
set -uo pipefail
build="$1"

if [ -z "${DISPLAY:-}" ]; then
  exec "$build/tools/capturas" "$build/revolucao_final" "$build/screenshots"
fi

# freeglut's own message comes first; then what to do about it.
erros="$(mktemp)"
trap 'rm -f "$erros"' EXIT
"$build/revolucao_final" 2> >(tee "$erros" >&2)
estado=$?
wait
if [ $estado -ne 0 ] && grep -q "failed to open display" "$erros"; then
  echo "make run: no X server answers on DISPLAY=$DISPLAY. Start one, or fix DISPLAY (ssh -X, or Xwayland on Wayland)," >&2
  echo "or run headless, which saves screenshots instead:  env -u DISPLAY make run" >&2
fi
exit $estado
