#!/usr/bin/env bash
# Tyx70.lv2's state in Ardour 7, headless (ardour7-lua, no GUI): a session
# gets Tyx70 on a track with a preset whose state renames program 0 and binds
# Fbck to controller 33; the session is saved, closed, reopened and saved
# again, so the plug-in saves once more after Ardour restored its state. The
# state files must still hold the name and the binding.
# Not part of CI (Ardour takes seconds to start); run it by hand:
#
#   scripts/lv2-ardour-check.sh [build/release]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ardour/lv2-session.sh
build=${1:-build/release}
uri=https://tyx-auralworks.net/lv2/tyx70
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lv2/tyx70-renamed.lv2" "$work/config" "$work/home"
ln -s "$(cd "$build/Tyx70.lv2" && pwd)" "$work/lv2/Tyx70.lv2"
export LV2_PATH=$work/lv2:/usr/lib/lv2 XDG_CONFIG_HOME=$work/config HOME=$work/home

# The preset: the factory bank with program 0 renamed, the default bindings
# with Fbck (parameter 6) on controller 33.
python3 - "$work/lv2/tyx70-renamed.lv2" presets/factory.tyb "$uri" <<'PY'
import base64, struct, sys
folder, bank_file, uri = sys.argv[1:]
bank = bytearray(open(bank_file, 'rb').read())
bank[5:29] = b'kept by ardour'.ljust(24, b'\0')
controllers = [102, 103, 104, 105, 107, 108, 33, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120]
midi = bank[0:4] + bytes([0x0B]) + b''.join(struct.pack('<i', c) for c in controllers)
def b64(data):
    return base64.b64encode(bytes(data)).decode()
open(f'{folder}/manifest.ttl', 'w').write(f'''@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
<renamed.ttl> a pset:Preset ; lv2:appliesTo <{uri}> ; rdfs:seeAlso <renamed.ttl> .
''')
open(f'{folder}/renamed.ttl', 'w').write(f'''@prefix lv2: <http://lv2plug.in/ns/lv2core#> .
@prefix pset: <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .
<> a pset:Preset ; lv2:appliesTo <{uri}> ; rdfs:label "renamed" ;
  state:state [
    <{uri}#stateVersion> "1"^^xsd:int ;
    <{uri}#bank> "{b64(bank)}"^^xsd:base64Binary ;
    <{uri}#currentProgram> "0"^^xsd:int ;
    <{uri}#midiBindings> "{b64(midi)}"^^xsd:base64Binary
  ] .
''')
PY

session=$work/session
lv2_session_lua "$work/create.lua" "$session" "$uri" renamed
cat >"$work/reopen.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local s = load_session("$session", "tyx")
assert(s, "cannot reopen")
s:save_state("", false, false, false, false, false)
close_session()
LUA
timeout 120 ardour7-lua "$work/create.lua" >"$work/create.log" 2>&1 || { cat "$work/create.log"; exit 1; }
first=$(ls -d "$session"/plugins/*/state* | sort -V | tail -1)
timeout 120 ardour7-lua "$work/reopen.lua" >"$work/reopen.log" 2>&1 || { cat "$work/reopen.log"; exit 1; }
second=$(ls -d "$session"/plugins/*/state* | sort -V | tail -1)
grep -q 'Tyx70\|tyx70' "$session/tyx.ardour" || { echo "FAIL: the reopened session lost the plug-in"; exit 1; }
# Ardour keeps the old state folder when the plug-in's new save equals it
# (a plug-in that lost the name would have saved "*init" into a new one).
[ "$first" != "$second" ] || echo "the reopened plug-in saved a state equal to the first: one folder"

check() {
  python3 - "$1/state.ttl" <<'PY'
import base64, re, struct, sys
text = open(sys.argv[1]).read()
def chunk(key):
    m = re.search(r'#' + key + r'>\s+"""?([A-Za-z0-9+/=\s]+?)"""?\^\^xsd:base64Binary', text)
    if not m:
        sys.exit(f'FAIL: {sys.argv[1]} has no {key}')
    return base64.b64decode(''.join(m.group(1).split()))
bank, midi = chunk('bank'), chunk('midiBindings')
name = bank[5:29].split(b'\0')[0].decode()
fbck = struct.unpack('<i', midi[5 + 4 * 6:5 + 4 * 7])[0]
print(f'{sys.argv[1]}: program 0 "{name}", Fbck on controller {fbck}')
sys.exit(0 if name == 'kept by ardour' and fbck == 33 else 1)
PY
}
check "$first"
check "$second"
echo "ok: Ardour kept the renamed program and the binding across save, reopen and save"
