#!/usr/bin/env bash
# Installs what is missing, builds the program (Release), creates the demo database
# beside the executable when there is none, and starts the program.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$here/build/release"

"$here/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Release -DVESKORA_BUILD_TESTS=OFF

bin="$build_dir/bin"
if [ ! -e "$bin/Veskora.mdb" ]; then
    echo "Creating the demo database $bin/Veskora.mdb"
    QT_QPA_PLATFORM=offscreen "$bin/veskora" --create-database "$bin/Veskora.mdb" --demo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the program under a virtual X server (Xvfb)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/veskora" "$@"
fi
exec "$bin/veskora" "$@"
