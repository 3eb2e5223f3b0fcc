#!/usr/bin/env bash
# Tyx70.clap in Qtractor's plug-in scanner, the program Qtractor runs on
# every plug-in file it finds: it loads the file, creates an instance with
# a host that offers no extension, and answers one line per plug-in:
#   CLAP|name|audio ins:outs|MIDI ins:outs|controls in:out|flags|file|index|hash
# Tyx70 must show 2 in, 2 out, one MIDI input, its 18 parameters, a panel
# (GUI) and a state (EXT). Skipped (77) where Debian's qtractor is missing.
#   qtractor_scan.sh Tyx70.clap
set -euo pipefail
lib=${1:?usage: qtractor_scan.sh Tyx70.clap}
scanner=
for candidate in /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan /usr/lib/qtractor/qtractor_plugin_scan \
                 /usr/lib64/qtractor/qtractor_plugin_scan; do
  [ -x "$candidate" ] && scanner=$candidate && break
done
[ -n "$scanner" ] || { echo "qtractor_plugin_scan not found (apt-get install qtractor)"; exit 77; }
line=$(echo "CLAP:$lib" | timeout 20 "$scanner")
echo "$line"
IFS='|' read -r kind name audio midi controls flags file index hash <<<"$line"
[ "$kind" = CLAP ] && [ "$name" = Tyx70 ] && [ "$audio" = 2:2 ] && [ "$midi" = 1:0 ] && [ "$controls" = 18:0 ] &&
  [ "$flags" = GUI,EXT,RT ] && [ "$file" = "$lib" ] && [ "$index" = 0 ] ||
  { echo "FAIL: not what Tyx70.clap should show"; exit 1; }
echo "ok: Qtractor's scanner sees Tyx70 with 2 in, 2 out, a MIDI input, 18 controls, a GUI and a state"
