#!/usr/bin/env python3
"""Exits 0 when the values Ardour saved for Tyx70's 36 parameters are those
that Tyx70 held: for each index, the last value Ardour set or Tyx70 told
Ardour (audioMasterAutomate) in the wrapper's log of the saving run."""
import re, sys

session, log = sys.argv[1], sys.argv[2]
held = {}
for line in open(log):
    word = line.split()
    if len(word) == 3 and word[0] in ('set', 'automate'):
        held[int(word[1])] = float(word[2])
text = open(session).read()
start = text.find('name="Quellon Tyx70"')
block = text[start:text.find('</Processor>', start)]
saved = {}
for m in re.finditer(r'<Controllable[^>]*>', block):
    tag = m.group(0)
    p, v = re.search(r'parameter="(\d+)"', tag), re.search(r' value="([^"]+)"', tag)
    if p and v:
        saved[int(p.group(1))] = float(v.group(1))
bad = [(i, saved.get(i), held[i]) for i in sorted(held) if saved.get(i) is None or abs(saved[i] - held[i]) > 1e-6]
for i, s, h in bad:
    print(f'  parameter {i}: Ardour saved {s}, Tyx70 held {h}')
print(f'  DlyTime saved as {saved.get(3)} ({saved.get(3, 0) * 3200:.1f} ms)')
sys.exit(1 if bad or not saved else 0)
