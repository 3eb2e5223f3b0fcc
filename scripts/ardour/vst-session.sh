# Sourced by the VST 2.4 scripts that drive Ardour 7 headless on JACK's
# dummy driver. Before sourcing: `build` (the build folder), `label` (the
# script's short name, for the server and the scratch folder) and `tools`
# (the commands it needs besides ardour7-lua, jackd and jack_wait).
#
# Sets `work` (a scratch folder, removed at exit unless TYX_KEEP is set),
# a home of the run's own for Ardour's and Tyx70's settings, LXVST_PATH
# holding Tyx70 behind the logging wrapper (scripts/ardour/LoggingWrapper.cpp,
# which records the order in which Ardour calls it, in $work/calls.log), and
# a JACK server of the run's own, killed at exit.
for tool in ardour7-lua jackd jack_wait $tools; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh --hosts)" >&2; exit 2; }
done
[ -f "$build/Tyx70.so" ] || { echo "build $build first" >&2; exit 2; }

work=$(mktemp -d "/tmp/tyx70-$label-XXXXXX")
server=tyx70-$label-$$
jack_pid=
cleanup() {
  [ -n "$jack_pid" ] && kill "$jack_pid" 2>/dev/null && wait "$jack_pid" 2>/dev/null || true
  [ -n "${TYX_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache XDG_CONFIG_HOME=$work/home/.config
export JACK_DEFAULT_SERVER=$server LXVST_PATH=$work/vst
mkdir -p "$HOME" "$work/vst" "$work/real"
cp "$build/Tyx70.so" "$work/real/Tyx70.so"
g++ -std=c++20 -O1 -shared -fPIC -fvisibility=hidden -Iplatform/vst scripts/ardour/LoggingWrapper.cpp \
    -o "$work/vst/Tyx70.so" -ldl
export TYX_WRAPPED=$work/real/Tyx70.so TYX_WRAPPER_LOG=$work/calls.log

jackd -n "$server" -d dummy -r 48000 -p 1024 >"$work/jackd.log" 2>&1 &
jack_pid=$!
jack_wait -s "$server" -w -t 10 >/dev/null || { cat "$work/jackd.log" >&2; exit 1; }

fail=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}
